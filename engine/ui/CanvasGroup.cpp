/*
 * Combines the groups found from an object up through its parent rects: opacities multiply, while
 * either input check ends at the first enabled group that refuses.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void CanvasGroup::setAlpha(float a) { alpha_ = Mathf::clamp01(a); }

namespace {
// Groups sit on UI nodes: the walk follows the rects up to the canvas.
template <class F>
void walkGroups(const GameObject* go, F&& f) {
    const RectTransform* rt = go ? RectTransform::of(go) : nullptr;
    for (; rt; rt = rt->parentRectTransform()) {
        bool stop = false;
        for (CanvasGroup* group : rt->components().groups) {
            if (!group->enabled()) continue;
            if (!f(*group)) return;
            // The flag takes effect after the whole node: other groups on the same object still
            // count, and only those on parents are cut off.
            stop |= group->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::alphaOf(const GameObject* go) {
    float a = 1.0f;
    walkGroups(go, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::allowsInteraction(const GameObject* go) {
    bool ok = true;
    // The assignment is also the return value, so the first false both sets the answer and ends
    // the walk.
    walkGroups(go, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::allowsRaycasts(const GameObject* go) {
    bool ok = true;
    walkGroups(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
