/*
 * Keeps local poses and the ordered child lists of the hierarchy, and derives world poses from
 * them on demand. Each pose setter ends in markDirty, which invalidates the subtree; the next
 * world read walks up through the parents and refills the caches on the way back. World setters
 * convert their argument into the parent's space and go through the local setters. Changes of
 * parent are handed to the GameObject, while the list edits here also bump a global hierarchy
 * counter.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/HierarchyChanges.h"

namespace engine {

// Copies the local pose alone: the copy starts without parent or children and with dirty_ set, so
// its world cache is computed on first read.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::markDirty() {
    ++version_;
    ++globalVersion_;
    // Safe to stop here because reading a child's pose cleans its ancestors first, so no clean
    // child sits under a dirty parent. Descendant versions therefore grow again only after the
    // chain has been read, which is why a reader must fetch the pose once it sees a new version.
    if (dirty_) return;  // a dirty transform's children are dirty already
    dirty_ = true;
    for (auto* c : children_) c->markDirty();
}

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    markDirty();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    markDirty();
}

void Transform::setLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    markDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (parent_) {
            localToWorld_ = parent_->localToWorldMatrix() * local;
            // Rotation is composed separately from the matrix, so scale cannot distort it.
            worldRotation_ = (parent_->rotation() * localRotation_).normalized();
        } else {
            localToWorld_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return localToWorld_;
}

Vector3 Transform::position() const { return localToWorldMatrix().position(); }

Quaternion Transform::rotation() const {
    localToWorldMatrix();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::scale(s, p->localScale_);
    return s;
}

void Transform::setPosition(Vector3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quaternion q) {
    // world = parent * local, hence local = inverse(parent) * world.
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
    if (parent_) setLocalPositionAndRotation(parent_->inverseTransformPoint(p), parent_->rotation().inverse() * q);
    else setLocalPositionAndRotation(p, q);
}

Vector3 Transform::inverseTransformPoint(Vector3 p) const {
    return localToWorldMatrix().inverse().multiplyPoint3x4(p);
}

Vector3 Transform::inverseTransformVector(Vector3 v) const { return localToWorldMatrix().inverse().multiplyVector(v); }

void Transform::translate(Vector3 t, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? transformDirection(t) : t));
}

void Transform::rotate(Vector3 eulers, Space relativeTo) {
    Quaternion q = Quaternion::euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    if (relativeTo == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotate(Vector3 axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) setLocalRotation(localRotation_ * Quaternion::angleAxis(degrees, axis));
    else setRotation(Quaternion::angleAxis(degrees, axis) * rotation());
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::angleAxis(degrees, axis);
    // Rotates the offset from the pivot: around the origin, 180 degrees about y takes (1,0,0) to
    // (-1,0,0). The same turn is then applied to the orientation.
    Vector3 p = point + q * (position() - point);
    setPositionAndRotation(p, q * rotation());
}

void Transform::lookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 d = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(d, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::siblingIndex() const {
    if (parent_) {
        auto& c = parent_->children_;
        return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
    }
    return gameObject() ? gameObject()->rootIndex() : 0;
}

namespace {
std::atomic<std::uint64_t> gHierarchyChanges{1};
void hierarchyChanged() { gHierarchyChanges.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

std::uint64_t hierarchyChanges() { return gHierarchyChanges.load(std::memory_order_relaxed); }

void Transform::setSiblingIndex(int index) {
    hierarchyChanged();
    if (!parent_) {
        if (gameObject()) gameObject()->setRootIndex(index);
        return;
    }
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
    // The index counts positions after removal: moving A to 2 in [A,B,C] leaves [B,C], then gives
    // [B,C,A]. Larger values, such as the 1 << 30 of setAsLastSibling, clamp to the end.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" equals "a/b", and an empty path returns this
        // transform. Among equal names the first child wins, without trying the others later.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::attachChild(Transform* child, int index) {
    hierarchyChanged();
    if (index < 0 || index > childCount()) children_.push_back(child);
    else children_.insert(children_.begin() + index, child);
}

void Transform::detachChild(Transform* child) {
    hierarchyChanged();
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (gameObject()) gameObject()->reparent(newParent, worldPositionStays);
}

void Transform::detachChildren() {
    // Iterates over a copy because reparenting a child can change children_ during the loop.
    auto copy = children_;
    for (auto* c : copy) c->setParent(nullptr, true);
}

}  // namespace engine
