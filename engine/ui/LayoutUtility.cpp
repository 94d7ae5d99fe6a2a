#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
bool usable(const Component* c) {
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->enabled();
    return true;
}

template <class F>
float property(const RectTransform* rect, F&& get, float fallback) {
    if (!rect || !rect->gameObject()) return fallback;
    float value = fallback;
    int priority = -1 << 30;
    for (auto& c : rect->gameObject()->components()) {
        auto* src = dynamic_cast<LayoutElementSource*>(c.get());
        if (!src || !usable(c.get())) continue;
        float v = get(*src);
        if (v < 0) continue;
        int p = src->layoutPriority();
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

// Self controllers (size fitters) before the groups that place children.
void setLayout(GameObject* go, bool horizontal) {
    std::vector<std::pair<Ref<Component>, LayoutController*>> selfs, groups;
    for (auto& c : go->components()) {
        auto* lc = dynamic_cast<LayoutController*>(c.get());
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!lc || (b && !b->enabled())) continue;
        (dynamic_cast<LayoutElementSource*>(c.get()) ? groups : selfs).emplace_back(c.get(), lc);
    }
    for (auto* list : {&selfs, &groups})
        for (auto& [ref, lc] : *list)
            if (ref) horizontal ? lc->setLayoutHorizontal() : lc->setLayoutVertical();
}

void calcLayout(GameObject* go, bool horizontal) {
    for (auto& c : go->components()) {
        auto* src = dynamic_cast<LayoutElementSource*>(c.get());
        if (!src || !usable(c.get())) continue;
        horizontal ? src->calculateLayoutInputHorizontal() : src->calculateLayoutInputVertical();
    }
}
}  // namespace

float LayoutUtility::getMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? property(rect, [](LayoutElementSource& s) { return s.minWidth(); }, 0.0f)
                     : property(rect, [](LayoutElementSource& s) { return s.minHeight(); }, 0.0f);
}

float LayoutUtility::getPreferredSize(const RectTransform* rect, int axis) {
    float pref = axis == 0 ? property(rect, [](LayoutElementSource& s) { return s.preferredWidth(); }, 0.0f)
                           : property(rect, [](LayoutElementSource& s) { return s.preferredHeight(); }, 0.0f);
    return std::max(getMinSize(rect, axis), pref);
}

float LayoutUtility::getFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? property(rect, [](LayoutElementSource& s) { return s.flexibleWidth(); }, 0.0f)
                     : property(rect, [](LayoutElementSource& s) { return s.flexibleHeight(); }, 0.0f);
}

bool LayoutUtility::ignoresLayout(const GameObject* go) {
    for (auto& c : go->components())
        if (auto* ig = dynamic_cast<LayoutIgnorer*>(c.get()); ig && usable(c.get()) && ig->ignoreLayout()) return true;
    return false;
}

void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->gameObject()) return;
    GameObject* go = root->gameObject();
    auto calcH = [](GameObject* g) { calcLayout(g, true); };
    auto setH = [](GameObject* g) { setLayout(g, true); };
    auto calcV = [](GameObject* g) { calcLayout(g, false); };
    auto setV = [](GameObject* g) { setLayout(g, false); };
    postOrder(go, calcH);
    preOrder(go, setH);
    postOrder(go, calcV);
    preOrder(go, setV);
}

}  // namespace engine
