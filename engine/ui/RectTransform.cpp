#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
bool sameXY(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

RectTransform* ensureRectTransform(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->getComponent<RectTransform>()) return rt;
    return go->addComponent<RectTransform>();
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* t = transform();
    Transform* p = t ? t->parent() : nullptr;
    return p ? p->gameObject()->getComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    if (auto* p = parentRectTransform()) return p->rect();
    return {};
}

Rect RectTransform::rect() const {
    Vector2 parentSize = parentRect().size();
    Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchorReference(const Rect& parent) const {
    Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {parent.x + parent.width * a.x, parent.y + parent.height * a.y};
}

Vector2 RectTransform::anchoredPosition() const {
    Transform* t = transform();
    if (!t) return anchoredPosition_;
    Vector3 lp = t->localPosition();
    if (!placed_) return Vector2(lp.x, lp.y) - anchorReference(parentRect());
    return anchoredPosition_ + Vector2(lp.x - lastLocal_.x, lp.y - lastLocal_.y);
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, transform() ? transform()->localPosition().z : 0.0f};
}

void RectTransform::pull() {
    Transform* t = transform();
    if (!t) return;
    anchoredPosition_ = anchoredPosition();
    lastLocal_ = t->localPosition();
    placed_ = true;
}

void RectTransform::push() {
    Transform* t = transform();
    if (!t) return;
    Vector2 p = anchorReference(parentRect()) + anchoredPosition_;
    Vector3 lp = t->localPosition();
    Vector3 want{p.x, p.y, lp.z};
    if (!sameXY(lp, want)) t->setLocalPosition(want);
    lastLocal_ = want;
    placed_ = true;
}

void RectTransform::pushChildren() {
    Transform* t = transform();
    if (!t) return;
    for (Transform* c : t->children()) {
        if (auto* rt = c->gameObject()->getComponent<RectTransform>()) {
            rt->pull();
            rt->push();
            rt->pushChildren();
        }
    }
}

void RectTransform::changed(bool sizeChanged) {
    push();
    if (sizeChanged) pushChildren();
    markLayoutChanged();
}

void RectTransform::setAnchorMin(Vector2 v) {
    pull();
    anchorMin_ = v;
    changed(true);
}

void RectTransform::setAnchorMax(Vector2 v) {
    pull();
    anchorMax_ = v;
    changed(true);
}

void RectTransform::setAnchors(Vector2 min, Vector2 max) {
    pull();
    anchorMin_ = min;
    anchorMax_ = max;
    changed(true);
}

void RectTransform::setPivot(Vector2 v) {
    pull();
    pivot_ = v;
    changed(true);
}

void RectTransform::setSizeDelta(Vector2 v) {
    if (sizeDelta_.x == v.x && sizeDelta_.y == v.y) return;
    pull();
    sizeDelta_ = v;
    changed(true);
}

void RectTransform::setAnchoredPosition(Vector2 v) {
    pull();
    anchoredPosition_ = v;
    changed(false);
}

void RectTransform::setAnchoredPosition3D(Vector3 v) {
    pull();
    anchoredPosition_ = {v.x, v.y};
    push();
    if (Transform* t = transform()) {
        Vector3 lp = t->localPosition();
        if (lp.z != v.z) t->setLocalPosition({lp.x, lp.y, v.z});
        lastLocal_ = t->localPosition();
    }
    markLayoutChanged();
}

Vector2 RectTransform::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + sizeDelta_.x * (1.0f - pivot_.x), a.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

void RectTransform::setOffsetMin(Vector2 v) {
    pull();
    Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += Vector2(d.x * (1.0f - pivot_.x), d.y * (1.0f - pivot_.y));
    changed(true);
}

void RectTransform::setOffsetMax(Vector2 v) {
    pull();
    Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += Vector2(d.x * pivot_.x, d.y * pivot_.y);
    changed(true);
}

void RectTransform::stretchToParent() {
    pull();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    changed(true);
}

std::array<Vector3, 4> RectTransform::getLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::getWorldCorners() const {
    auto c = getLocalCorners();
    if (Transform* t = transform())
        for (auto& p : c) p = t->transformPoint(p);
    return c;
}

void RectTransform::getWorldCorners(Vector3 out[4]) const {
    auto c = getWorldCorners();
    for (int i = 0; i < 4; ++i) out[i] = c[size_t(i)];
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    int i = int(axis);
    Vector2 parentSize = parentRect().size();
    Vector2 sd = sizeDelta_;
    sd[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(sd);
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    pull();
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.0f : 0.0f;
    anchorMin_[axis] = a;
    anchorMax_[axis] = a;
    sizeDelta_[axis] = size;
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    changed(true);
}

void RectTransform::setInsetFromParentEdge(Edge edge, float inset) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    float size = rect().size()[axis];
    setInsetAndSizeFromParentEdge(edge, inset, size);
}

void RectTransform::onTransformParentChanged() {
    Transform* t = transform();
    if (!t) return;
    if (placed_ && sameXY(t->localPosition(), lastLocal_)) {
        // Local pose kept (re-parented without keeping the world pose): keep the anchored position.
        push();
    } else {
        Vector3 lp = t->localPosition();
        anchoredPosition_ = Vector2(lp.x, lp.y) - anchorReference(parentRect());
        lastLocal_ = lp;
        placed_ = true;
    }
    pushChildren();
    markLayoutChanged();
}

}  // namespace engine
