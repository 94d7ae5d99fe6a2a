#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class ObjectIconRenderer;
class SkinPartSelector;

// The screen where the player dresses the walking character: one part selector per skin slot of the
// player and a rendered picture of the character. While it is open the character shows all its skins
// (also the hair the first-person view hides).
class PreviewScreen : public engine::Cloneable<PreviewScreen> {
public:
    static inline PreviewScreen* instance = nullptr;
    const char* typeName() const override { return "PreviewScreen"; }

    engine::Ref<engine::GameObject> screen;
    // The template of one selector (kept inactive).
    engine::Ref<SkinPartSelector> baseItem;
    // The parent of the selectors.
    engine::Ref<engine::Transform> view;
    engine::Ref<ObjectIconRenderer> bakeImage;

    void show();
    void hide();
    // Has the picture rendered again; the selectors call it after a change.
    void invalidatePreview();

    void awake() override;
    void onDestroy() override;
};
