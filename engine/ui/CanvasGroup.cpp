#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace engine {

void CanvasGroup::setAlpha(float a) { alpha_ = Mathf::clamp01(a); }

namespace {
template <class F>
void walkGroups(const GameObject* go, F&& f) {
    for (const GameObject* g = go; g; g = g->parentObject()) {
        bool stop = false;
        for (auto& c : g->components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (!group || !group->enabled()) continue;
            if (!f(*group)) return;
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
    walkGroups(go, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::allowsRaycasts(const GameObject* go) {
    bool ok = true;
    walkGroups(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
