/*
 * Connects a collider to the physics world and answers geometric questions about it. Enabling
 * registers it and disabling or destroying removes it, while changes to trigger state, parent or
 * geometry are reported to the world through structureChanged(). Bounds and closest points are
 * computed from the transform and so work without a world, whereas raycast() and
 * attachedRigidbody() need one. Subclasses take part through makeShape(), localCenter() and
 * closestPointLocal().
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Transform* RaycastHit::transform() const {
    if (rigidbody) return rigidbody->transform();
    return collider ? collider->transform() : nullptr;
}

// Copies settings only. The world pointer, shape, Bullet object and body keep their defaults, so a
// copy starts unregistered.
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger_(other.isTrigger_), material_(other.material_) {}

Collider::Collider() = default;
// Defined here because the unique_ptr members need complete Bullet types, which the header only
// forward-declares.
Collider::~Collider() = default;

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (world_) world_->structureChanged();
}

void Collider::setMaterial(const PhysicMaterial& material) {
    material_ = material;
    // Only a collider with its own Bullet object is updated directly; otherwise just the stored
    // material changes.
    if (object_) {
        object_->setFriction(material.dynamicFriction);
        object_->setRestitution(material.bounciness);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_) {
        // Sync before reading body_, so that the answer reflects the synced state.
        world_->syncTransforms();
        return body_;
    }
    return nullptr;
}

int Collider::layer() const { return gameObject() ? gameObject()->layer() : 0; }

void Collider::awake() { cachedLayer_ = layer(); }

void Collider::onEnable() {
    cachedLayer_ = layer();
    PhysicsWorld::get().addCollider(this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(this);
}

void Collider::onDestroy() {
    if (world_) world_->removeCollider(this);
}

void Collider::onLayerChanged() {
    cachedLayer_ = layer();
    if (world_) world_->colliderLayerChanged(this);
}

void Collider::onTransformParentChanged() {
    if (world_) world_->structureChanged();
}

void Collider::geometryChanged() {
    shapeDirty_ = true;
    if (world_) world_->structureChanged();
}

// Fallback weight for shapes without a volume formula: each counts as 1 at whatever scale.
float Collider::volume(Vector3 /*scale*/) const { return 1.0f; }

// Builds a temporary shape on every call and clamps to its box. With bounds -1..1 and centre (2,
// 0, 0), the point (5, 0, 0) becomes 3 relative to the centre, clamps to 1 and returns x = 3.
Vector3 Collider::closestPointLocal(Vector3 localPoint, Vector3 scale) const {
    auto shape = makeShape(scale);
    if (!shape) return localPoint;
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    Vector3 c = localCenter(scale);
    Vector3 p = localPoint - c;
    return c + Vector3::max(fromBt(mn), Vector3::min(fromBt(mx), p));
}

Bounds Collider::bounds() const {
    Transform* t = transform();
    if (!t) return {};
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    Vector3 scale = t->lossyScale();
    scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    std::unique_ptr<btCollisionShape> temp;
    const btCollisionShape* shape = shape_.get();
    // The cached shape fits only the exact scale it was built for; otherwise a temporary one is
    // made, owned by temp until the function returns.
    if (!shape || !shapeScale_.equalsExactly(scale)) {
        temp = makeShape(scale);
        shape = temp.get();
    }
    // No geometry still yields a box, of zero size at the object's position.
    if (!shape) return Bounds(pos, Vector3::zero());
    btVector3 mn, mx;
    shape->getAabb(toBt(pos + rot * localCenter(scale), rot), mn, mx);
    Bounds b;
    b.setMinMax(fromBt(mn), fromBt(mx));
    return b;
}

Vector3 Collider::closestPoint(Vector3 position) const {
    Transform* t = transform();
    if (!t) return position;
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    Vector3 scale = t->lossyScale();
    scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // Undoes translation and rotation but not scale, so local lengths equal world lengths and the
    // scale is passed along separately.
    Vector3 local = rot.inverse() * (position - pos);
    return pos + rot * closestPointLocal(local, scale);
}

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!world_) return false;
    world_->syncTransforms();
    std::vector<RaycastHit> hits;
    world_->rayQuery(ray.origin, ray.direction, maxDistance, PhysicsWorld::AllLayers,
                     QueryTriggerInteraction::Collide, hits, true, nullptr);
    // The query covers the world, so hits on other colliders are skipped. hit is written only on
    // success.
    for (auto& h : hits)
        if (h.collider == this) {
            hit = h;
            return true;
        }
    return false;
}

}  // namespace engine
