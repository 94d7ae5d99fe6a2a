#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleCollider.h"
#include "roads/LanePosition.h"

namespace engine {
class BoxCollider;
class CapsuleCollider;
class Collider;
struct Collision;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine
class NavGraph;
class ParkingArea;

// The body of a person on foot: turns towards the heading it is given, walks at its speed factor
// and keeps to the ground; a heavy body hitting it knocks it down: the jointed parts under
// `skeleton` (kinematic and without collisions while it walks) fall loose as a ragdoll.
class Pedestrian : public engine::Cloneable<Pedestrian> {
public:
    float speed = 1.0f;
    // Holds the ragdoll's bodies; without one a knocked-down person tips over where it stands.
    engine::Ref<engine::GameObject> skeleton;
    // Goes when the person falls (what only a walking person needs).
    engine::Ref<engine::GameObject> destroyRagdoll;
    // Set by the walker: below 0.25 the person stands.
    float speedFactor = 0.0f;
    engine::Vector3 forward{0, 0, 1};
    bool dead = false;
    // No gravity and no walking in the step.
    bool manual = false;

    Pedestrian() = default;
    Pedestrian(const Pedestrian& other)
        : Cloneable<Pedestrian>(other), speed(other.speed), skeleton(other.skeleton), destroyRagdoll(other.destroyRagdoll) {}
    const char* typeName() const override { return "Pedestrian"; }

    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // Puts the person at the point, facing the heading, on the ground within 2 m below.
    void placeAt(engine::Vector3 position, engine::Vector3 heading);
    void walk() { speedFactor = 1.0f; }
    void halt() { speedFactor = 0.0f; }
    // Knocked down by a body of `mass` hitting with `impulse`: true when it falls.
    bool hitBy(float mass, bool kinematic, float impulse);
    float smoothedWalk() const { return walk_; }
    engine::CapsuleCollider* capsule() const { return collider_.get(); }

private:
    // The nearest ground within 2 m below `from` that is not this person; with `normal` and
    // `collider` (may be null) of what was hit.
    bool groundBelow(engine::Vector3 from, engine::Vector3& hitPoint, engine::Vector3* normal = nullptr,
                     engine::Collider** collider = nullptr) const;
    // The same for the walk's step: a person who has not gone far from its last test, over the same
    // collider that has not moved, stands on the plane found there; every few steps it looks again
    // (the ground may have changed under it without moving).
    bool groundForStep(engine::Vector3 from, engine::Vector3& hitPoint);
    // The skeleton's bodies take over; false when it has none.
    bool becomeRagdoll();
    engine::Ref<engine::CapsuleCollider> collider_;
    float speedScale_ = 1.0f;
    float walk_ = 0.0f;
    float footOffset_ = 0.0f;
    engine::Vector3 ground_;
    bool started_ = false;
    // The step's last ground test (see groundForStep).
    struct GroundCache {
        bool valid = false;
        bool found = false;
        engine::Vector3 from, point, normal;
        engine::Ref<engine::Collider> collider;
        std::uint64_t colliderPose = 0;
        int age = 0;
    } groundCache_;
};

// Walks a pedestrian along the pedestrian graph, crossing to the other side where a lane runs beside
// it, and steering around walls and vehicles' paths.
class PedestrianWalker : public engine::Cloneable<PedestrianWalker> {
public:
    float targetOffsetDistance = 2.0f;
    float testOffset = 2.0f;

    const char* typeName() const override { return "PedestrianWalker"; }
    void awake() override;
    void fixedUpdate() override;

    void startOnLane(const LanePosition& lane);
    bool inCrossing() const { return crossing_; }
    bool recentlyCrossed() const { return recentlyCrossed_; }
    const LanePosition& lane() const { return lane_; }
    int crossings() const { return crossings_; }

private:
    engine::Ref<Pedestrian> person_;
    LanePosition lane_, target_;
    float lateral_ = 0.0f;
    float heading_ = 1.0f;
    int number_ = 0;
    bool crossing_ = false;
    engine::Vector3 crossStart_, crossEnd_;
    bool recentlyCrossed_ = false;
    float crossedTimer_ = 0.0f;
    int steps_ = 0;
    int phase_ = 0;
    int crossings_ = 0;
};

// Puts pedestrians on the pedestrian graph on a circle around the camera, a few at a time.
class PedestrianSpawner : public engine::Cloneable<PedestrianSpawner>, public engine::SingleInstance<PedestrianSpawner> {
public:
    std::vector<engine::Ref<Pedestrian>> baseHuman;
    int maxCars = 10;
    float distance = 40.0f;
    float minDelay = 2.0f;
    float maxDelay = 5.0f;

    PedestrianSpawner() = default;
    PedestrianSpawner(const PedestrianSpawner& other);
    const char* typeName() const override { return "PedestrianSpawner"; }
    void awake() override;
    void update() override;
    void onDestroy() override { releaseInstance(); }

    std::vector<Pedestrian*> alive() const;

private:
    std::vector<engine::Ref<Pedestrian>> alive_;
    float timer_ = 0.0f;
    float delay_ = 0.0f;
};

// Takes a person through waypoints, along graphs where one is given, keeping `space` to others; at
// the first waypoint it waits for an action.
class WaypointWalker : public engine::Cloneable<WaypointWalker> {
public:
    float space = 0.25f;
    int mode = 0;
    bool arrived = false;
    bool stopped = false;

    const char* typeName() const override { return "WaypointWalker"; }
    void start() override;
    void update() override;

    // Graphs may be null (walk straight to that waypoint).
    void setRoute(std::vector<NavGraph*> graphs, std::vector<engine::Ref<engine::Transform>> waypoints);
    // An action for the person: one waiting at its first waypoint walks on.
    void onInteract(int action, int index);
    bool waiting() const { return waiting_; }
    float priority() const { return priority_; }
    engine::Collider* blocking() const { return blocking_.get(); }
    bool onGraph() const { return onGraph_; }

private:
    engine::Ref<Pedestrian> person_;
    std::vector<engine::Ref<engine::Transform>> waypoints_;
    std::vector<NavGraph*> graphs_;
    LanePosition lane_;
    bool onGraph_ = false;
    bool waiting_ = false;
    float priority_ = 0.0f;
    engine::Ref<engine::Collider> blocking_;
    int steps_ = 0;
    int phase_ = 0;
};

// On a vehicle: the path along which passengers board it.
class PathTestPoints : public engine::Cloneable<PathTestPoints> {
public:
    engine::Ref<NavGraph> graph;
    engine::Ref<engine::Transform> start;
    engine::Ref<engine::Transform> end;
    const char* typeName() const override { return "PathTestPoints"; }
};

// People waiting at a stop who board the player's vehicle once it stands in the stop's area.
class PassengerCrowd : public engine::Cloneable<PassengerCrowd> {
public:
    engine::Ref<Pedestrian> humanBase;
    engine::Ref<engine::BoxCollider> box;
    std::vector<engine::Ref<NavGraph>> graphs;
    std::vector<engine::Ref<engine::Transform>> destinations;
    engine::Ref<engine::Transform> lookTarget;
    engine::Ref<ParkingArea> vehicleArea;
    int total = 5;

    const char* typeName() const override { return "PassengerCrowd"; }
    void onEnable() override;
    void onDisable() override;
    void update() override;

    std::vector<WaypointWalker*> walkers() const;
    bool boarding() const { return boarding_.get() != nullptr; }

private:
    std::vector<engine::Ref<WaypointWalker>> walkers_;
    engine::Ref<PathTestPoints> boarding_;
};
