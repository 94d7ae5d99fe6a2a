#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of a GameObject relative to its parent, with ordered children.
// World values are derived and cached; a change marks the subtree for recomputation.
class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    std::unique_ptr<Component> clone() const override { return std::make_unique<Transform>(*this); }
    const char* typeName() const override { return "Transform"; }

    // Local pose
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vector3 s);
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::euler(e)); }
    void setLocalPositionAndRotation(Vector3 p, Quaternion q);

    // World pose
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::euler(e)); }
    void setPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::lookRotation(f)); }
    void setUp(Vector3 u) { setRotation(Quaternion::fromToRotation(Vector3::up(), u)); }
    void setRight(Vector3 r) { setRotation(Quaternion::fromToRotation(Vector3::right(), r)); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 transformPoint(Vector3 p) const { return localToWorldMatrix().multiplyPoint3x4(p); }
    Vector3 transformVector(Vector3 v) const { return localToWorldMatrix().multiplyVector(v); }
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 inverseTransformPoint(Vector3 p) const;
    Vector3 inverseTransformVector(Vector3 v) const;
    Vector3 inverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }

    void translate(Vector3 t, Space relativeTo = Space::Self);
    void rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float degrees);
    void lookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void lookAt(const Transform* target, Vector3 worldUp = Vector3::up()) { lookAt(target->position(), worldUp); }

    // Hierarchy
    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Moves this object under `parent` (null: to the root of its scene). With worldPositionStays the
    // world pose is kept, otherwise the local pose is.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* getChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    bool isChildOf(const Transform* other) const;
    // Finds a descendant by a '/'-separated path of child names.
    Transform* find(std::string_view path) const;
    void detachChildren();

    // Grows whenever this transform's world pose may have changed (its own or an ancestor's change).
    // A reader compares it with the value it saw last, then reads the pose.
    uint64_t changeVersion() const { return version_; }
    // Grows whenever any transform changes; lets physics skip polling its transforms when nothing moved.
    static uint64_t globalChangeVersion() { return globalVersion_; }

private:
    friend class GameObject;
    friend class Runtime;
    void markDirty();
    void attachChild(Transform* child, int index = -1);
    void detachChild(Transform* child);

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 localToWorld_;
    mutable Quaternion worldRotation_;
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
    static inline uint64_t globalVersion_ = 1;
};

}  // namespace engine
