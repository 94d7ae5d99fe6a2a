/*
 * Carries a vehicle's pose, velocity and kinds from the frame thread to the traffic thread, and
 * the lane found there back. The component pushes its pose each update and its velocity each fixed
 * update into a shared state object, which the hub steps while the component is enabled. Pose has
 * one lock, velocity and lane another, and no method holds both at once.
 */
#include "vehicles/traffic/TrafficAgent.h"

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "roads/NavGraph.h"

using namespace engine;

TrafficAgentState::TrafficAgentState(const VehicleKindFlags* kinds, float maxRoadDistance)
    : maxRoadDistance_(maxRoadDistance) {
    // The flags are copied, so the traffic thread reads these and not the component.
    if (kinds) {
        kinds_.car = kinds->car;
        kinds_.truck = kinds->truck;
        hasKinds_ = true;
    }
}

void TrafficAgentState::setPose(Vector3 position, Quaternion rotation) {
    std::lock_guard<std::mutex> guard(snapshotLock_);
    position_ = position;
    rotation_ = rotation;
}

void TrafficAgentState::setVelocity(Vector3 velocity) {
    std::lock_guard<std::mutex> guard(agentLock_);
    velocity_ = velocity;
}

Vector3 TrafficAgentState::velocity() const {
    std::lock_guard<std::mutex> guard(agentLock_);
    return velocity_;
}

LanePosition TrafficAgentState::lane() const {
    std::lock_guard<std::mutex> guard(agentLock_);
    return lane_;
}

void TrafficAgentState::poseOnRoad(Vector3& position, Quaternion& rotation, std::vector<Vector3>* points) const {
    {
        std::lock_guard<std::mutex> guard(snapshotLock_);
        position = position_;
        rotation = rotation_;
    }
    if (points) {
        points->clear();
        points->push_back(position);
    }
}

void TrafficAgentState::advanceOnRoad(float distance, Vector3& position, Quaternion&, std::vector<Vector3>* points) const {
    const Vector3 v = velocity();
    // The caller's position is the starting point, so poseOnRoad() has to fill it first. With
    // velocity (0, 0, 10) and distance 30 it moves 30 along z, whatever the speed.
    if (v.sqrMagnitude() > 1e-8f) position = position + v.normalized() * distance;
    if (points) points->push_back(position);
}

void TrafficAgentState::trafficStep() {
    // Without a road graph the previous lane stays in place.
    NavGraph* g = NavGraph::graphOfKind(NavGraphKind::Road);
    if (!g) return;
    Vector3 p;
    {
        std::lock_guard<std::mutex> guard(snapshotLock_);
        p = position_;
    }
    // The search runs outside both locks, so the frame thread can go on writing pose and velocity
    // meanwhile.
    const LanePosition lane = g->nearestLanePosition(p, maxRoadDistance_);
    std::lock_guard<std::mutex> guard(agentLock_);
    lane_ = lane;
}

// state_ is left out on purpose: a copied state would make two vehicles write their poses into the
// same object.
TrafficAgent::TrafficAgent(const TrafficAgent& other)
    : Cloneable<TrafficAgent>(other),
      user(other.user),
      type(other.type),
      maxRoadDistance(other.maxRoadDistance),
      maxRoadAngle(other.maxRoadAngle) {}

const std::shared_ptr<TrafficAgentState>& TrafficAgent::state() {
    // The kinds and maxRoadDistance are read once, here; changing them later does not reach an
    // existing state.
    if (!state_) {
        if (!type) type = getComponent<VehicleKindFlags>();
        state_ = std::make_shared<TrafficAgentState>(type.get(), maxRoadDistance);
    }
    return state_;
}

void TrafficAgent::onEnable() {
    body_ = getComponent<Rigidbody>();
    // A pooled car gets a new number at every spawn, so its route choices change.
    vehicleID = user ? -1 : Random::range(0, 99999);
    state()->setVehicleID(vehicleID);
    // The pose is written before the state joins the hub, so its first step does not search for a
    // lane at the default position.
    snapshotTransform();
    if (TrafficSimulation* hub = TrafficSimulation::instance) hub->addAgent(state_);
}

void TrafficAgent::onDisable() {
    if (TrafficSimulation* hub = TrafficSimulation::instance) hub->removeAgent(state_);
}

void TrafficAgent::update() { snapshotTransform(); }

void TrafficAgent::fixedUpdate() {
    Rigidbody* rb = body_.get();
    state()->setVelocity(rb ? rb->velocity() : Vector3::zero());
}

void TrafficAgent::snapshotTransform() { state()->setPose(transform()->position(), transform()->rotation()); }
