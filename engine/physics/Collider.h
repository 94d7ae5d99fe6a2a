#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of every collider. A collider on an object with an enabled Rigidbody in its parents becomes
// part of that body (a child of its compound shape); one without a body is static. Triggers and
// concave meshes on a body are separate objects that follow the body, so the body's solid shape
// stays convex. Subclasses give the geometry; the world owns when it is (re)built.
class Collider : public Behaviour {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    const PhysicMaterial& material() const { return material_; }
    void setMaterial(const PhysicMaterial& material);

    // The enabled body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box (the object's pose when the collider is not in the world).
    Bounds bounds() const;
    // The point of the collider nearest to `position` (the position itself when inside). Meshes and
    // height fields answer with their bounding box.
    Vector3 closestPoint(Vector3 position) const;
    // A ray against this collider alone.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    int layer() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onLayerChanged() override;
    void onTransformParentChanged() override;

protected:
    // The geometry for this world scale, around the collider's local centre. Null for no geometry.
    virtual std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const = 0;
    // Offset of the geometry from the object's origin, in the object's unscaled frame.
    virtual Vector3 localCenter(Vector3 /*scale*/) const { return {}; }
    // Volume of the geometry, for the automatic centre of mass.
    virtual float volume(Vector3 scale) const;
    // Closest point in the collider's unscaled frame; the default clamps to the local bounds.
    virtual Vector3 closestPointLocal(Vector3 localPoint, Vector3 scale) const;
    // A concave shape (triangle mesh, height field) never joins a body's compound.
    virtual bool isConcave() const { return false; }
    // Whether the world keeps this collider as its own moving object (character controller).
    virtual bool isKinematicShape() const { return false; }
    // Geometry settings changed: the shape is rebuilt before the next step or query.
    void geometryChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend struct PhysicsAccess;

    bool isTrigger_ = false;
    PhysicMaterial material_;

    // Engine state, never copied.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object (static, trigger, concave, controller)
    Rigidbody* body_ = nullptr;                   // compound or satellite owner
    int childIndex_ = -1;                         // index in the body's compound
    uint64_t serial_ = 0;                         // registration order: the world's stable key
    uint64_t seenVersion_ = 0;
    Vector3 shapeScale_;
    Vector3 lastPos_;
    Quaternion lastRot_;
    bool shapeDirty_ = true;
    bool inCompound_ = false;
    int cachedLayer_ = 0;
};

}  // namespace engine
