/*
 * Registers setters under string names such as "RectTransform.sizeDelta.x", so that an animation
 * can drive UI values one float at a time. A setter looks its component up on the target object at
 * every call and does nothing when it is absent.
 */
#include "engine/anim/AnimationBindings.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void registerUIAnimationProperties() {
    // The constructor of UISystem calls this, so the flag stops a second UISystem from registering
    // the names again.
    static bool done = false;
    if (done) return;
    done = true;
    // Both numbers are captured by value because the setter outlives the loop that makes it.
    auto rect = [](int which, int axis) {
        return [which, axis](GameObject& go, float v) {
            auto* rt = go.getComponent<RectTransform>();
            if (!rt) return;
            if (which == 0) {
                // Reads the whole vector and replaces one component, so separate curves on x and y
                // don't overwrite each other.
                Vector2 p = rt->anchoredPosition();
                p[axis] = v;
                rt->setAnchoredPosition(p);
            } else if (which == 1) {
                Vector2 s = rt->sizeDelta();
                s[axis] = v;
                rt->setSizeDelta(s);
            } else {
                Vector3 s = go.transform()->localScale();
                s[axis] = v;
                go.transform()->setLocalScale(s);
            }
        };
    };
    const char* axes[] = {"x", "y", "z"};
    for (int a = 0; a < 2; ++a) {
        AnimationBindings::registerProperty(std::string("RectTransform.anchoredPosition.") + axes[a], rect(0, a));
        AnimationBindings::registerProperty(std::string("RectTransform.sizeDelta.") + axes[a], rect(1, a));
    }
    for (int a = 0; a < 3; ++a) AnimationBindings::registerProperty(std::string("RectTransform.localScale.") + axes[a], rect(2, a));
    const char* channels[] = {"r", "g", "b", "a"};
    for (int ch = 0; ch < 4; ++ch)
        AnimationBindings::registerProperty(std::string("Graphic.color.") + channels[ch], [ch](GameObject& go, float v) {
            auto* g = go.getComponent<Graphic>();
            if (!g) return;
            // For ch 2 the conditional chain yields c.b itself, so the assignment changes blue and
            // leaves the rest.
            Color c = g->color();
            (ch == 0 ? c.r : ch == 1 ? c.g : ch == 2 ? c.b : c.a) = v;
            g->setColor(c);
        });
    AnimationBindings::registerProperty("Image.fillAmount", [](GameObject& go, float v) {
        if (auto* i = go.getComponent<Image>()) i->setFillAmount(v);
    });
    AnimationBindings::registerProperty("CanvasGroup.alpha", [](GameObject& go, float v) {
        if (auto* g = go.getComponent<CanvasGroup>()) g->setAlpha(v);
    });
}

}  // namespace engine
