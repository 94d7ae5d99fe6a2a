#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// Makes a control or a scene object known to the step tutorial under a name: registers it with the
// tutorial, reports its clicks and its enabling and disabling as events (name + "Click", "Enable",
// "Disable"), covers it with an invisible layer that swallows the pointer while the current step
// blocks it, and places the tutorial's arrow at its edge.
//
// The cover ("TutorialBlock", a transparent image stretched over the object, the last child so it
// lies over everything else of the object) is made for user-interface objects only: a scene object
// has no rectangle to cover, so what makes it clickable asks `isFree` instead.
class TutorialHighlight : public engine::Cloneable<TutorialHighlight> {
public:
    TutorialHighlight() = default;
    // A copy registers and listens on its own.
    TutorialHighlight(const TutorialHighlight& other);
    const char* typeName() const override { return "TutorialHighlight"; }

    // The name the tutorial knows it by; empty: the object's own name (filled when it starts).
    std::string highlightName;

    // True when no step is active or the active step does not block this highlight.
    bool isFreeInStep() const;
    // False while the tutorial runs, the active step blocks this highlight and does not wait on it.
    bool isFree() const;

    // Puts the arrow at the target's edge: a user-interface target's bounding box centre plus
    // direction times half its size; a scene object's screen position through the main camera
    // ((9999, 9999, 9999) when it lies behind the camera or no camera exists). The arrow's up
    // direction becomes the normalised direction.
    void placePointer(engine::RectTransform* pointer, engine::Vector2 direction) const;

    // The blocking cover; null until the tutorial first needed it.
    engine::GameObject* blockLayer() const;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

private:
    const std::string& effectiveName() const;
    void ensureBlockLayer();

    engine::Ref<engine::GameObject> block_;
    // Identifies this highlight's click listener: a listener copied along with the button belongs
    // to the original and stays quiet.
    int clickToken_ = 0;
};
