/*
 * Answers what size an object asks for and runs the layout passes over a subtree. The size queries
 * go through property(), which picks one value from the object's enabled layout sources. The
 * rebuild walks the tree four times, alternating between collecting sizes from the leaves up and
 * setting rects from the root down. Each walk relies on what the one before it stored in the
 * components.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Priority beats size: 50 at priority 0 loses to 20 at priority 1, and a further 30 at priority 1
// then wins. Negative values are skipped before their priority counts, so they can't block a lower
// one. If no source has an opinion, the fallback is returned.
template <class F>
float property(const RectTransform* rect, F&& get, float fallback) {
    if (!rect || !rect->gameObject()) return fallback;
    float value = fallback;
    int priority = -1 << 30;
    for (auto& e : rect->components().sources) {
        if (!e.usable()) continue;
        float v = get(*e.item);
        if (v < 0) continue;
        int p = e.item->layoutPriority();
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority && v > value) {
            value = v;
        }
    }
    return value;
}

template <class F>
void postOrder(GameObject* go, F& f) {
    // An inactive object cuts off its whole subtree.
    if (!go->activeInHierarchy()) return;
    for (Transform* c : go->transform()->children()) postOrder(c->gameObject(), f);
    f(go);
}

template <class F>
void preOrder(GameObject* go, F& f) {
    if (!go->activeInHierarchy()) return;
    f(go);
    for (Transform* c : go->transform()->children()) preOrder(c->gameObject(), f);
}

// Self controllers (size fitters) before the groups that place children. (Layout controllers only
// set rects; they add or remove no components.)
void setLayout(GameObject* go, bool horizontal) {
    auto* rt = RectTransform::of(go);
    if (!rt) return;
    const UINodeComponents& n = rt->components();
    for (auto* list : {&n.selfControllers, &n.groupControllers})
        for (auto& e : *list)
            if (e.usable()) horizontal ? e.item->setLayoutHorizontal() : e.item->setLayoutVertical();
}

void calcLayout(GameObject* go, bool horizontal) {
    auto* rt = RectTransform::of(go);
    if (!rt) return;
    for (auto& e : rt->components().sources)
        if (e.usable()) horizontal ? e.item->calculateLayoutInputHorizontal() : e.item->calculateLayoutInputVertical();
}
}  // namespace

float LayoutUtility::getMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? property(rect, [](LayoutElementSource& s) { return s.minWidth(); }, 0.0f)
                     : property(rect, [](LayoutElementSource& s) { return s.minHeight(); }, 0.0f);
}

float LayoutUtility::getPreferredSize(const RectTransform* rect, int axis) {
    float pref = axis == 0 ? property(rect, [](LayoutElementSource& s) { return s.preferredWidth(); }, 0.0f)
                           : property(rect, [](LayoutElementSource& s) { return s.preferredHeight(); }, 0.0f);
    // Keeps preferred from falling below min: min 80 with preferred 50 answers 80.
    return std::max(getMinSize(rect, axis), pref);
}

float LayoutUtility::getFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? property(rect, [](LayoutElementSource& s) { return s.flexibleWidth(); }, 0.0f)
                     : property(rect, [](LayoutElementSource& s) { return s.flexibleHeight(); }, 0.0f);
}

bool LayoutUtility::ignoresLayout(const GameObject* go) {
    auto* rt = RectTransform::of(go);
    if (!rt) return false;
    for (auto& e : rt->components().ignorers)
        if (e.usable() && e.item->ignoreLayout()) return true;
    return false;
}

void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->gameObject()) return;
    GameObject* go = root->gameObject();
    auto calcH = [](GameObject* g) { calcLayout(g, true); };
    auto setH = [](GameObject* g) { setLayout(g, true); };
    auto calcV = [](GameObject* g) { calcLayout(g, false); };
    auto setV = [](GameObject* g) { setLayout(g, false); };
    // The order matters: this walk also refreshes each group's child list, which the other three
    // use. The heights are collected only once the widths are set.
    postOrder(go, calcH);
    preOrder(go, setH);
    postOrder(go, calcV);
    preOrder(go, setV);
}

}  // namespace engine
