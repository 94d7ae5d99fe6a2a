#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

// The selection drawn in the view: an outline round each selected element (the bounds of what it
// draws, else of its colliders) and a small one round a selected landmark point. The lines keep about
// the same thickness on screen whatever the distance. Editor only.
class EditorSelectionHighlight : public engine::Cloneable<EditorSelectionHighlight> {
public:
    const char* typeName() const override { return "EditorSelectionHighlight"; }

    engine::Color colour{0.95f, 0.63f, 0.12f, 1.0f};
    // The outline's width per metre of distance from the camera.
    float widthPerMetre = 0.004f;
    // How far the outline stands off the element's bounds.
    float margin = 0.25f;

    // The bounds an element's outline is drawn round; false when it has nothing to show.
    static bool outlineBounds(const engine::Component& element, engine::Bounds& out);
    // One line through all twelve edges of the box (some edges run twice).
    static std::vector<engine::Vector3> boxPath(const engine::Bounds& box);
    // The outlines shown this frame.
    int shownCount() const { return shown_; }
    const std::vector<engine::Ref<engine::GameObject>>& lines() const { return lines_; }

    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::GameObject* line(int index);
    std::vector<engine::Ref<engine::GameObject>> lines_;
    int shown_ = 0;
};
