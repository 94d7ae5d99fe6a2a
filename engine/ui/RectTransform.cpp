/*
 * Turns anchors, pivot, size delta and anchored position into a rect and a local position, and
 * keeps them in step with a Transform that other code may move directly. Most setters call pull()
 * to take in such moves, change their fields, then call changed(), which marks cached rects stale
 * and pushes the new position, followed by the children's if the rect changed. Rects, the parent
 * lookup and the component lists are cached, and each is checked for staleness when read.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Mask.h"

namespace engine {

namespace {
bool sameXY(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

RectTransform* ensureRectTransform(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = RectTransform::of(go)) return rt;
    return go->addComponent<RectTransform>();
}

const char* const RectTransform::kTypeName = "RectTransform";

RectTransform* RectTransform::of(const GameObject* go) {
    if (!go) return nullptr;
    // Compares the pointer, not the text, so a RectTransform's typeName() has to return kTypeName
    // itself.
    for (auto& c : go->components())
        if (c->typeName() == kTypeName) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

// A rect appearing or going changes its children's parent rect.
RectTransform::RectTransform() {
    ++generation_;
    markLayoutChanged();
}

// The caches are not copied, since they point at the original's parent and components.
RectTransform::RectTransform(const RectTransform& other)
    : Cloneable(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      anchoredPosition_(other.anchoredPosition_),
      lastLocal_(other.lastLocal_),
      placed_(other.placed_),
      driven_(other.driven_) {
    ++generation_;
    markLayoutChanged();
}

RectTransform::~RectTransform() {
    ++generation_;
    markLayoutChanged();
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* t = transform();
    Transform* p = t ? t->parent() : nullptr;
    // The pointer check catches a new parent; the generation catches the same parent gaining or
    // losing its RectTransform.
    if (p != cachedParent_ || cachedParentGeneration_ != generation_) {
        cachedParent_ = p;
        cachedParentRect_ = p ? of(p->gameObject()) : nullptr;
        cachedParentGeneration_ = generation_;
    }
    return cachedParentRect_;
}

template <class T>
bool UINodeComponents::Entry<T>::usable() const {
    return !behaviour || behaviour->enabled();
}
// The body of usable() is only in this file, so other files need these instantiations to link.
template struct UINodeComponents::Entry<LayoutElementSource>;
template struct UINodeComponents::Entry<LayoutController>;
template struct UINodeComponents::Entry<LayoutIgnorer>;

const UINodeComponents& RectTransform::components() const {
    GameObject* go = gameObject();
    if (!go) return components_;
    const auto& list = go->components();
    // Compares the components by address and order on each call, so no one has to report an added
    // or removed one. The lists are refilled in place: a loop over them must not change the
    // object's components and call this again.
    bool same = list.size() == componentSnapshot_.size();
    for (size_t i = 0; same && i < list.size(); ++i) same = list[i].get() == componentSnapshot_[i];
    if (same) return components_;
    componentSnapshot_.clear();
    components_ = {};
    for (auto& up : list) {
        Component* c = up.get();
        componentSnapshot_.push_back(c);
        auto* b = c->asBehaviour();
        auto* src = dynamic_cast<LayoutElementSource*>(c);
        if (src) components_.sources.push_back({src, c, b});
        // A controller that also reports sizes is taken for a group that places children, any
        // other for one that sizes itself.
        if (auto* lc = dynamic_cast<LayoutController*>(c)) (src ? components_.groupControllers : components_.selfControllers).push_back({lc, c, b});
        if (auto* ig = dynamic_cast<LayoutIgnorer*>(c)) components_.ignorers.push_back({ig, c, b});
        if (auto* g = dynamic_cast<Graphic*>(c)) components_.graphics.push_back(g);
        if (auto* g = dynamic_cast<CanvasGroup*>(c)) components_.groups.push_back(g);
        if (auto* cv = dynamic_cast<Canvas*>(c); cv && !components_.canvas) components_.canvas = cv;
        if (auto* m = dynamic_cast<Mask*>(c); m && !components_.mask) components_.mask = m;
        if (auto* m = dynamic_cast<RectMask2D*>(c); m && !components_.rectMask) components_.rectMask = m;
    }
    return components_;
}

Rect RectTransform::parentRect() const {
    if (auto* p = parentRectTransform()) return p->rect();
    return {};
}

// The rect is relative to the pivot. With a parent width of 400, anchors at 0.25 and 0.75 and a
// size delta of -20, the width is 200 - 20 = 180, and a pivot of 0.5 puts x at -90. Without a
// parent rect the size delta alone is the size.
Rect RectTransform::rect() const {
    if (cachedVersion_ == version_) return cachedRect_;
    Vector2 parentSize = parentRect().size();
    Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    cachedRect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    cachedVersion_ = version_;
    return cachedRect_;
}

// The point in the parent's space that the anchored position is measured from: the pivot's
// fraction of the way between the anchors.
Vector2 RectTransform::anchorReference(const Rect& parent) const {
    Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {parent.x + parent.width * a.x, parent.y + parent.height * a.y};
}

Vector2 RectTransform::anchoredPosition() const {
    Transform* t = transform();
    if (!t) return anchoredPosition_;
    Vector3 lp = t->localPosition();
    // Before the first placement the position is worked out from the Transform. Later, any move
    // since lastLocal_ is added: 10 stored, with the Transform gone from 50 to 55, gives 15.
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
    // Skips the write when the position already matches; z always stays as it was.
    if (!sameXY(lp, want)) t->setLocalPosition(want);
    lastLocal_ = want;
    placed_ = true;
}

void RectTransform::pushChildren() {
    Transform* t = transform();
    if (!t) return;
    for (Transform* c : t->children()) {
        if (auto* rt = of(c->gameObject())) {
            // Takes in direct moves of the child before push() writes over them. The descent stops
            // at a child without a RectTransform.
            rt->pull();
            rt->push();
            rt->pushChildren();
        }
    }
}

void RectTransform::changed(bool sizeChanged) {
    // First: the rects cached below this one are stale from here on.
    markLayoutChanged();
    push();
    // Children are placed relative to this rect, so a plain move leaves their local positions
    // valid.
    if (sizeChanged) pushChildren();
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
    // The pivot shifts the rect around the local origin even at the same size, so the children
    // have to be placed again.
    changed(true);
}

void RectTransform::setSizeDelta(Vector2 v) {
    // An unchanged size leaves the cached rects valid and the children alone.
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
    markLayoutChanged();
    push();
    if (Transform* t = transform()) {
        Vector3 lp = t->localPosition();
        // Comes after push(), which keeps the old z. lastLocal_ is then read again so the move
        // doesn't count as an outside one.
        if (lp.z != v.z) t->setLocalPosition({lp.x, lp.y, v.z});
        lastLocal_ = t->localPosition();
    }
}

Vector2 RectTransform::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + sizeDelta_.x * (1.0f - pivot_.x), a.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

// Moves the lower left corner and keeps the upper right one. With position 10, size delta 100 and
// pivot 0.5, the offsets are -40 and 60. Setting -20 gives d = 20, size delta 80 and position 20,
// so the offsets become -20 and 60.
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
    // Takes off what the anchors already span: a size of 300 in a parent of 400, anchored 0 to 1,
    // needs a size delta of -100.
    sd[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(sd);
}

// Both anchors go to the edge, so the size delta becomes the size itself. An inset of 10 with size
// 40 and pivot 0.5 gives 10 + 20 = 30 from the left, or -10 - 20 = -30 from the top. The other
// axis keeps its values.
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
    // Read before the anchors collapse, while a stretched rect still gets part of its size from
    // the parent.
    float size = rect().size()[axis];
    setInsetAndSizeFromParentEdge(edge, inset, size);
}

void RectTransform::onTransformParentChanged() {
    // Has to come first, or parentRect() below could answer from a stale cache.
    markLayoutChanged();
    Transform* t = transform();
    if (!t) return;
    if (placed_ && sameXY(t->localPosition(), lastLocal_)) {
        // Local pose kept (re-parented without keeping the world pose): keep the anchored position.
        push();
    } else {
        // The local position has changed or was never placed, so the object stays where it is and
        // the anchored position is worked out from the new parent.
        Vector3 lp = t->localPosition();
        anchoredPosition_ = Vector2(lp.x, lp.y) - anchorReference(parentRect());
        lastLocal_ = lp;
        placed_ = true;
    }
    pushChildren();
}

}  // namespace engine
