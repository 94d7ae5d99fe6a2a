#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class WheelBase;

// The scene's physics: one Bullet world, stepped at Time::fixedDeltaTime after the behaviours'
// fixedUpdate, never while the time scale is 0. Everything is kept in registration order so that the
// same sequence of steps gives bit-identical poses. Queries first bring moved transforms into the
// world, so they see what game code did earlier in the frame.
class PhysicsWorld final : public EngineSystem {
public:
    // Every layer but "Ignore Raycast".
    static constexpr int32_t DefaultRaycastLayers = ~(1 << 2);
    static constexpr int32_t AllLayers = -1;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current runtime's world (created on first use).
    static PhysicsWorld& get();
    static PhysicsWorld* find();

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 g);
    // What QueryTriggerInteraction::UseGlobal means.
    bool queriesHitTriggers = true;

    // The layer collision matrix (symmetric; everything collides by default).
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;
    bool layersCollide(int layerA, int layerB) const;
    // Layers that collide with `layer` by the matrix, as a mask.
    int32_t collisionMaskOf(int layer) const { return static_cast<int32_t>(layerMatrix_[layer & 31]); }

    // --- queries ---
    bool raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                 int32_t layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                 int32_t layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                 int32_t layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                       int32_t layerMask = DefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int raycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit* results, int capacity,
                        float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Shape casts. A collider the shape overlaps at the start is reported at distance 0 with the
    // cast's origin as point and -direction as normal.
    bool sphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                    float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<RaycastHit> sphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                          float maxDistance = Mathf::Infinity,
                                          int32_t layerMask = DefaultRaycastLayers,
                                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int sphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit* results, int capacity,
                           float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool boxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                 Quaternion orientation = Quaternion::identity(), float maxDistance = Mathf::Infinity,
                 int32_t layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<RaycastHit> boxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                       Quaternion orientation = Quaternion::identity(),
                                       float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool capsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                     float maxDistance = Mathf::Infinity, int32_t layerMask = DefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // What a sphere cast or ray may hit beyond its layer mask (the camera's probes): only the colliders
    // of the given bodies (the sweep is then cut to where their bounds are; distances still count from
    // the origin), no height fields, or height fields only.
    struct CastFilter {
        const Rigidbody* const* onlyBodies = nullptr;
        int onlyBodyCount = 0;
        bool skipHeightfields = false;
        bool onlyHeightfields = false;
    };
    int sphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit* results, int capacity,
                           float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers,
                           const CastFilter& filter);
    bool raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                 QueryTriggerInteraction triggers, const CastFilter& filter);

    // Overlap tests.
    bool checkSphere(Vector3 position, float radius, int32_t layerMask = DefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool checkBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
                  int32_t layerMask = DefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool checkCapsule(Vector3 point1, Vector3 point2, float radius, int32_t layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> overlapSphere(Vector3 position, float radius, int32_t layerMask = AllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int overlapSphereNonAlloc(Vector3 position, float radius, Collider** results, int capacity,
                              int32_t layerMask = AllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> overlapBox(Vector3 center, Vector3 halfExtents,
                                      Quaternion orientation = Quaternion::identity(), int32_t layerMask = AllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int overlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider** results, int capacity,
                           Quaternion orientation = Quaternion::identity(), int32_t layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Brings transforms moved by game code into the world (queries and steps do this themselves).
    void syncTransforms();
    // Floating origin: moves every body, collider and character controller by `offset`, keeping
    // velocities. Game code moves the root transforms itself, before or after this call but with no
    // query in between; a transform that then matches its shifted body is not treated as a teleport.
    void shiftOrigin(Vector3 offset);
    // One step of dt seconds; the runtime calls it through fixedStep.
    void simulate(float dt);
    int stepCount() const { return stepCount_; }

    // EngineSystem
    void beginFrame() override;
    void fixedStep(float dt) override;
    void sceneUnloading(Scene& scene) override;
    void shutdown() override;

    // Internal (components and their helpers).
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    friend class WheelBase;
    friend class CharacterController;
    friend struct PhysicsAccess;

    void addCollider(Collider* c);
    void removeCollider(Collider* c);
    void addBody(Rigidbody* b);
    void removeBody(Rigidbody* b);
    void addJoint(Joint* j);
    void removeJoint(Joint* j);
    void addWheel(WheelBase* w);
    void removeWheel(WheelBase* w);
    void structureChanged() { structureDirty_ = true; }
    void colliderLayerChanged(Collider* c);

    void rebuildStructure();
    void rebuildCompound(Rigidbody* b);
    void buildColliderShape(Collider* c);
    void placeOwnObject(Collider* c);
    void writeBodyTransforms(bool interpolate, float alpha);
    void stepVehicles(float dt);
    void dispatchContacts();
    void endPairsOf(Collider* c);

    bool castShape(const btConvexShape& shape, Vector3 origin, Quaternion rotation, Vector3 direction,
                   float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers,
                   std::vector<RaycastHit>& out, bool all, const Rigidbody* ignoreBody,
                   const Collider* ignoreCollider = nullptr, const CastFilter* extra = nullptr);
    void overlapShape(const btCollisionShape& shape, Vector3 position, Quaternion rotation, int32_t layerMask,
                      QueryTriggerInteraction triggers, std::vector<Collider*>& out, bool firstOnly,
                      const Rigidbody* ignoreBody);
    bool rayQuery(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                  QueryTriggerInteraction triggers, std::vector<RaycastHit>& out, bool all,
                  const Rigidbody* ignoreBody, const Collider* ignoreCollider = nullptr);
    // The nearest hit only, written into `hit` (untouched when nothing is hit); allocates nothing.
    bool rayClosest(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                    QueryTriggerInteraction triggers, RaycastHit& hit, const Rigidbody* ignoreBody,
                    const Collider* ignoreCollider = nullptr, const CastFilter* extra = nullptr);

    bool hitsTriggers(QueryTriggerInteraction q) const;

    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0, -9.81f, 0};
    uint32_t layerMatrix_[32];
    std::vector<Collider*> colliders_;    // registration order
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    std::vector<WheelBase*> wheels_;
    uint64_t nextSerial_ = 1;
    uint64_t seenGlobalVersion_ = 0;
    bool structureDirty_ = true;
    bool syncing_ = false;
    int stepCount_ = 0;
    float lastDt_ = 0.02f;

    struct PairState {
        Ref<Collider> a, b;
        bool trigger = false;
        int seenStep = 0;
    };
    std::map<std::pair<uint64_t, uint64_t>, PairState> pairs_;
};

}  // namespace engine
