/*
 * Plans and drives one traffic car in two halves that meet in AiDriverState. trafficStep copies
 * its inputs under the lock, walks the lane cursors ahead without it, and stores the plan under it
 * again. The frame's update copies that plan out, feeds back the car's advance, position and probe
 * settings, and turns the result of targetSpeed into steering and pedals. probeObstacle casts
 * along the path the plan predicted, and its result is kept between probes. onEnable draws the
 * temperament before it fills the shared state and registers it, while placeOnLane starts a new
 * placement that voids plans still in progress.
 */
#include "vehicles/traffic/AiDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/runtime/GameUtils.h"
#include "core/runtime/MapOrigin.h"
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Perlin.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "roads/TrafficPointRef.h"
#include "vehicles/traffic/SimpleWheelVehicle.h"
#include "vehicles/traffic/TrafficAgent.h"
#include "vehicles/traffic/TrafficObstacleVolume.h"
#include "vehicles/traffic/TrafficPath.h"
#include "vehicles/traffic/TrafficSpawner.h"

using namespace engine;

namespace {
// What the probe sees: walls and every vehicle body (traffic cars, the player's vehicle and trailers).
int32_t probeMask() { return LayerMask::getMask({"Wall", "Extern", "Vehicle", "Trailer"}); }
// Comparisons with NaN are false, so one could slip through std::min or clamp depending on
// argument order; inputs are therefore filtered before they are compared.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void AiDriverState::trafficStep() {
    auto a = agent.lock();
    if (!a) return;
    LanePosition copy;
    float adv, look, offset, react, curve, areaDistance;
    int placed;
    {
        // The lock is held only to copy the inputs. The road walk below works on local values, so
        // the frame thread is not kept waiting for it.
        std::lock_guard<std::mutex> guard(lock);
        placed = placement;
        copy = lane;
        adv = advance;
        look = lookAhead;
        offset = probeOffset;
        react = reactDistance;
        curve = curveOffsetFactor;
        areaDistance = maxAreaDistanceToBrake;
    }
    const VehicleKindFlags* k = a->kinds();
    const int n = a->vehicleID();
    // The new lane cursor is the old one moved by the advance update measured; the target is then
    // taken from the moved cursor, so the look-ahead counts from there.
    const LanePosition l = copy.moveAlong(adv, k, n);
    const LanePosition t = l.moveAlong(look, k, n);
    // The stretch checked for bends grows with speed, so a faster car sees a curve from further
    // off.
    const float b = l.curvatureAhead(curve * speed.load(), k, n).angleSum;
    const LanePosition::PointAhead ahead = l.trafficPointAhead(areaDistance, k, n);
    const int turn = l.turnAhead(25.0f, k, n);
    std::vector<Vector3> path;
    Vector3 p;
    Quaternion q;
    a->poseOnRoad(p, q, &path);
    a->advanceOnRoad(offset, p, q, nullptr);
    a->advanceOnRoad(react, p, q, &path);
    const bool lost = l.isInvalid();
    std::lock_guard<std::mutex> guard(lock);
    if (placed != placement) return;
    lane = l;
    target = t;
    laneLost = lost;
    bend = b;
    pointAhead = ahead.point;
    pointDistance = ahead.distance;
    turnSignal = turn;
    predictedPath = std::move(path);
    // Stored together with the lane, this is the fixed point update measures the next advance
    // from.
    recordedMap = currentMap;
}

// The shared state, component references, seed and probe results are left out, so a copy builds
// its own. base_ and baseTaken_ are copied: a copy of a driver already scaled must still scale
// from the configured values, not from the scaled ones.
AiDriver::AiDriver(const AiDriver& other)
    : Cloneable<AiDriver>(other),
      minTargetOffset(other.minTargetOffset),
      targetOffsetFactor(other.targetOffsetFactor),
      reactDistanceFactor(other.reactDistanceFactor),
      minDistanceToStop(other.minDistanceToStop),
      curveOffsetFactor(other.curveOffsetFactor),
      curveSpeedReduction(other.curveSpeedReduction),
      minCurveSpeed(other.minCurveSpeed),
      maxSteerSpeed(other.maxSteerSpeed),
      rageFactor(other.rageFactor),
      drunkLevel(other.drunkLevel),
      drunkCrazyLevel(other.drunkCrazyLevel),
      accelSensitivity(other.accelSensitivity),
      brakeSensitivity(other.brakeSensitivity),
      steerSensitivity(other.steerSensitivity),
      normalSpeed(other.normalSpeed),
      maxAreaDistanceToBrake(other.maxAreaDistanceToBrake),
      minAreaDistanceToBrake(other.minAreaDistanceToBrake),
      minAreaTimeToBrake(other.minAreaTimeToBrake),
      areaMinPassSize(other.areaMinPassSize),
      areaMaxPassSize(other.areaMaxPassSize),
      areaYellowTolerance(other.areaYellowTolerance),
      box(other.box),
      aiBox(other.aiBox),
      safeBox(other.safeBox),
      aiObject(other.aiObject),
      id(other.id),
      base_(other.base_),
      baseTaken_(other.baseTaken_) {}

// Created on first use, so placeOnLane works even before onEnable has run.
const std::shared_ptr<AiDriverState>& AiDriver::state() {
    if (!state_) state_ = std::make_shared<AiDriverState>();
    return state_;
}

const AIPointRule& AiDriver::fallbackRule() {
    // A slow roll: a car that meets a point without its rule never parks there for good.
    static const AIPointRule rule{2.0f, false, 0};
    return rule;
}

void AiDriver::applyTemperament(float r) {
    // The configured values are saved once. Each later draw starts from them, so repeated enabling
    // does not multiply the factors together.
    if (!baseTaken_) {
        base_ = {normalSpeed, minCurveSpeed, curveSpeedReduction, maxAreaDistanceToBrake, reactDistanceFactor,
                 minDistanceToStop, minAreaDistanceToBrake, areaYellowTolerance};
        baseTaken_ = true;
    }
    // A rage factor of zero or less becomes 1, which avoids the division by zero and leaves the
    // values unscaled.
    const float R = rageFactor > 0.0f ? rageFactor : 1.0f;
    // With r = 0.5 and R = 2, faster is 1.5 and calmer is 0.75: a normalSpeed of 70 becomes 105
    // and a minDistanceToStop of 2 becomes 1.5. With r = 0 both are 1.
    const float faster = (1.0f - r) + r * R, calmer = (1.0f - r) + r / R;
    normalSpeed = base_.normalSpeed * faster;
    minCurveSpeed = base_.minCurveSpeed * faster;
    curveSpeedReduction = base_.curveSpeedReduction * calmer;
    maxAreaDistanceToBrake = base_.maxAreaDistanceToBrake * calmer;
    reactDistanceFactor = base_.reactDistanceFactor * calmer;
    minDistanceToStop = base_.minDistanceToStop * calmer;
    minAreaDistanceToBrake = base_.minAreaDistanceToBrake * calmer;
    areaYellowTolerance = base_.areaYellowTolerance * calmer;
}

void AiDriver::onEnable() {
    agent_ = getComponent<TrafficAgent>();
    body_ = getComponent<Rigidbody>();
    vehicle_ = getComponent<SimpleWheelVehicle>();
    if (!aiObject && aiBox) {
        GameObject* g = aiBox->gameObject();
        TrafficObstacleVolume* v = g->getComponent<TrafficObstacleVolume>();
        aiObject = v ? v : g->addComponent<TrafficObstacleVolume>();
    }
    // Must come before the shared state is filled, since maxAreaDistanceToBrake is one of the
    // scaled values copied there.
    applyTemperament(Random::value());
    seed_ = Random::value() * 100.0f;
    AiDriverState& s = *state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Clears what the last plan left behind; a laneLost still set would send the car back to
        // its pool on the next update. The lane and target stay as placeOnLane set them.
        s.laneLost = false;
        s.bend = 0.0f;
        s.pointAhead = nullptr;
        s.pointDistance = 0.0f;
        s.turnSignal = 0;
        s.predictedPath.clear();
        s.curveOffsetFactor = curveOffsetFactor;
        s.maxAreaDistanceToBrake = maxAreaDistanceToBrake;
        if (TrafficAgent* a = agent_.get()) s.agent = a->state();
    }
    area_ = {};
    // Zero reads as an overlap, so the car holds still until a probe has replaced it.
    probeDistance_ = 0.0f;
    probeBody_ = nullptr;
    if (TrafficSimulation* hub = TrafficSimulation::instance) hub->addDriver(state_);
}

void AiDriver::onDisable() {
    if (TrafficSimulation* hub = TrafficSimulation::instance) hub->removeDriver(state());
}

void AiDriver::start() {}

void AiDriver::placeOnLane(const LanePosition& lane, int modelIndex) {
    id = modelIndex;
    const Vector3 p = lane.position(), d = lane.direction();
    AiDriverState& s = *state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        ++s.placement;
        s.lane = s.target = lane;
        // Until the first plan arrives the car aims 5 m ahead along its lane.
        s.target.localPosition = lane.localPosition + lane.localDirection * 5.0f;
        // An advance left from the previous drive would push the new lane cursor off its starting
        // place.
        s.advance = 0.0f;
        // Both points sit on the lane start, so update measures no advance and no sideways offset
        // until a plan is stored.
        s.recordedMap = s.currentMap = MapOrigin::localToWorld(p);
    }
    transform()->setPositionAndRotation(p + Vector3::up(), Quaternion::lookRotation(d, Vector3::up()));
    // A pooled car starts at rest, whatever it was doing when it went back to its pool.
    if (Rigidbody* rb = getComponent<Rigidbody>()) {
        rb->setPosition(p + Vector3::up());
        rb->setRotation(Quaternion::lookRotation(d, Vector3::up()));
        rb->setVelocity(Vector3::zero());
        rb->setAngularVelocity(Vector3::zero());
    }
    // Looked up here instead of through vehicle_, which onEnable fills and which may still be
    // empty at this point.
    if (SimpleWheelVehicle* car = getComponent<SimpleWheelVehicle>()) car->yawRate = 0.0f;
    s.speed.store(0.0f);
}

// Starts from normalSpeed and applies the limits for bends, stop areas and obstacles in turn.
// Although const, it changes the caller's area, which has to be the same object from frame to
// frame for the passed distance to add up.
float AiDriver::targetSpeed(const Situation& in, StopArea& area) const {
    const float v = std::max(0.0f, finiteOr(in.speed, 0.0f));
    float s = normalSpeed;
    // Bends; a car right of its lane runs at half the bend speed.
    const float bendSpeed = std::max(minCurveSpeed, normalSpeed - finiteOr(in.bend, 0.0f) * curveSpeedReduction) *
                            (0.5f + 0.5f * Mathf::clamp01(1.0f - finiteOr(in.lateral, 0.0f)));
    // With normalSpeed 20, curveSpeedReduction 0.1 and a bend of 90 the limit is 20 - 9 = 11, if
    // minCurveSpeed is lower. Half a metre right of the lane scales it by 0.75 to 8.25.
    s = std::min(s, bendSpeed);

    // Stop areas. A new point starts its own count of the distance driven past it.
    if (in.pointAhead) {
        if (area.current != in.pointAhead) area.passed = 0.0f;
        area.current = in.pointAhead;
    }
    if (area.current) {
        // The plan reports no point once it lies behind, so the distance past it is summed here
        // from speed and frame time.
        if (!in.pointAhead) area.passed += v * std::max(0.0f, in.frameTime);
        const AIPointRule* found = area.current->getRule();
        if (!found) {
            // Shared by all drivers, so the warning is logged once per run and names only the
            // first point met.
            static std::atomic<bool> told{false};
            if (!told.exchange(true))
                Log::warning("Traffic point rule '", area.current->ruleName, "' is missing: drivers use a slow default");
        }
        const AIPointRule& rule = found ? *found : fallbackRule();
        const float ruleSpeed = std::max(0.0f, rule.speed);
        const float pass = rule.totalPass ? areaMaxPassSize : areaMinPassSize;
        if (area.passed >= pass) {
            area = {};
        } else {
            const float dP = finiteOr(in.pointDistance, 0.0f);
            // Time to the point; at rest it is 0 at the point and unbounded before it.
            float t;
            // At 10 m/s, 21 m before the point and with minAreaDistanceToBrake 1, t is 2 seconds.
            if (v > 1e-4f) t = std::max(0.0f, (dP - minAreaDistanceToBrake) / v);
            else t = dP <= minAreaDistanceToBrake ? 0.0f : std::numeric_limits<float>::infinity();
            const int state = area.current->signalState;
            // State 2 stops only a car that would arrive too late. With t = 2 and a tolerance of
            // 1, 2.5 seconds left means stopping (2 > 1.5), while 4 seconds left lets it drive on.
            const bool mustStop = state == 0 || (state == 2 && t > area.current->signalTimeLeft - areaYellowTolerance);
            if (mustStop) {
                // A car already past the point takes the rule's speed until it clears the area,
                // instead of braking for something behind it.
                if (area.passed > 0.0f) {
                    s = ruleSpeed;
                } else if (t < minAreaTimeToBrake) {
                    // From v = 10 to a rule speed of 0 with t = 2 and a frame of 0.02 s, the
                    // target is 10 - 1 = 9, just enough below v for update to brake. The cases
                    // after it handle t near zero, where this division would blow up.
                    if (t > 1e-4f) s = std::min(s, v + (ruleSpeed - v) / t * 10.0f * std::max(0.0f, in.frameTime));
                    else if (v > ruleSpeed + 1e-3f) s = std::min(s, 0.0f);  // at the point and too fast: full brake
                    else if (v >= ruleSpeed - 1e-3f) s = std::min(s, ruleSpeed);
                }
            }
        }
    }

    // Obstacles along the probed path.
    if (in.probeDistance > 0.0f) {
        const float reach = v * reactDistanceFactor;
        const float room = in.probeDistance - minDistanceToStop;
        // Fades from the obstacle's speed to the car's own limit. With a reach of 20 and room of
        // 10, f is 0.5, so an obstacle at 4 and a limit of 10 give 7. Without room the car matches
        // the obstacle.
        const float f = reach > 1e-4f ? Mathf::clamp01(room / reach) : (room > 0.0f ? 1.0f : 0.0f);
        s = std::min(s, Mathf::lerp(std::max(0.0f, finiteOr(in.obstacleSpeed, 0.0f)), s, f));
    } else if (in.probeDistance == 0.0f) {
        s = 0.0f;
    }
    return finiteOr(s, 0.0f);
}

// Tests for an overlap just ahead first, and only if that is free sweeps the box along the
// predicted path, segment by segment, up to the first one with a hit.
std::pair<float, Rigidbody*> AiDriver::probeObstacle() {
    BoxCollider* b = box.get();
    PhysicsWorld* world = PhysicsWorld::find();
    if (!b || !world) return {-1.0f, nullptr};
    GameObject* g = b->gameObject();
    const int layer = g->layer();
    // Takes the box out of the probed layers so that it does not find itself. The layer is put
    // back at the end, so a return added in between would have to restore it too.
    g->setLayer(LayerMask::nameToLayer("Temp"));
    Rigidbody* own = body_.get();
    const int32_t mask = probeMask();
    Transform* t = b->transform();
    const Vector3 half = Vector3::scale(b->size(), t->lossyScale()) * 0.5f;
    const Vector3 centre = t->transformPoint(b->center());
    std::pair<float, Rigidbody*> result{-1.0f, nullptr};
    bool overlap = false;
    for (Collider* c : world->overlapBox(centre + t->forward(), half, t->rotation(), mask, QueryTriggerInteraction::Collide))
        if (c->attachedRigidbody() != own || !own) overlap = true;
    if (overlap) {
        result = {0.0f, nullptr};
    } else {
        std::vector<Vector3> path;
        if (AiDriverState* s = state_.get()) {
            // Copied under the lock, so the traffic thread can store a new path while the casts
            // run.
            std::lock_guard<std::mutex> guard(s->lock);
            path = s->predictedPath;
        }
        path = TrafficPath::simplify(path, 1.0f);
        float run = 0.0f;
        for (std::size_t i = 1; i < path.size() && result.first < 0.0f; ++i) {
            const Vector3 a = path[i - 1], e = path[i];
            const float len = Vector3::distance(a, e);
            // Points that nearly coincide give no usable direction, and the division below needs a
            // length above zero.
            if (len <= 0.001f) continue;
            const Vector3 dir = (e - a) / len;
            float best = Mathf::Infinity;
            Rigidbody* hitBody = nullptr;
            for (const RaycastHit& hit : world->boxCastAll(a + dir, half, dir, Quaternion::lookRotation(dir, Vector3::up()),
                                                           len, mask, QueryTriggerInteraction::Collide)) {
                // The car's other colliders may lie in the probed layers, so hits on its own body
                // are skipped.
                if (own && hit.rigidbody == own) continue;
                if (hit.distance < best) best = hit.distance, hitBody = hit.rigidbody;
            }
            // The small minimum keeps a hit at distance 0 on the first segment from reading as an
            // overlap. A hit 3.5 into a segment that starts 12 along the path gives 15.5.
            if (best < Mathf::Infinity) result = {run + std::max(best, 1e-3f), hitBody};
            run += len;
        }
    }
    g->setLayer(layer);
    return result;
}

void AiDriver::update() {
    AiDriverState& st = *state();
    Rigidbody* rb = body_.get();
    const Vector3 velocity = rb ? rb->velocity() : Vector3::zero();
    const float v = finiteOr(velocity.magnitude(), 0.0f);
    st.speed.store(v);
    LanePosition L, T;
    bool lost;
    Situation in;
    Vector3D m;
    int turn;
    {
        // One consistent copy of the plan is taken, so lane, target and stop point belong to the
        // same traffic step.
        std::lock_guard<std::mutex> guard(st.lock);
        L = st.lane;
        T = st.target;
        lost = st.laneLost;
        in.bend = st.bend;
        in.pointAhead = st.pointAhead;
        in.pointDistance = st.pointDistance;
        turn = st.turnSignal;
        m = st.recordedMap;
    }
    in.speed = v;
    in.frameTime = Time::deltaTime();
    Transform* self = transform();
    Vector3 aim = self->forward();
    float s = 0.0f;
    bool behind = false;
    // Without a lane and target the speed stays 0, so the car steers straight and brakes.
    if (L.graph && T.graph) {
        // The position is kept in map coordinates and converted here, so it follows a shift of the
        // map origin.
        const Vector3 q = MapOrigin::worldToLocal(m);
        const Vector3 U = q - L.position();
        {
            std::lock_guard<std::mutex> guard(st.lock);
            // Lane and recorded position change only with a new plan or placement, so frames in
            // between store the same advance instead of adding to it.
            st.advance = Vector3::dot(U, L.direction());
            st.lookAhead = minTargetOffset + targetOffsetFactor * v;
            st.currentMap = MapOrigin::localToWorld(self->position());
        }
        in.lateral = Vector3::dot(U, L.right());
        const Vector3 p = self->position();
        // Sampled by position, so a standing car keeps a steady aim. With drunkLevel 0.5, a noise
        // value of 0.8 shifts the aim 0.3 to the right.
        const float noise = Perlin::noise(p.x * drunkCrazyLevel + seed_, p.z * drunkCrazyLevel + seed_);
        const float wander = drunkLevel * (2.0f * noise - 1.0f);
        aim = (T.position() - q) + T.right() * wander;
        // The plan has fallen behind the car (frames outrunning the traffic thread): rather than turn
        // round towards a target it has passed, the car keeps its lane's heading and waits for a plan.
        behind = Vector3::dot(T.position() - p, self->forward()) < 0.5f;
        if (behind) aim = L.direction();

        {
            std::lock_guard<std::mutex> guard(st.lock);
            st.probeOffset = box ? box->center().z : 0.0f;
            st.reactDistance = v * reactDistanceFactor + minDistanceToStop;
        }
        // Box casts are costly, so the last result serves for the frames between probes.
        if (GameUtils::everyNthFrame(probePhase_, 5)) {
            auto [d, body] = probeObstacle();
            probeDistance_ = d;
            probeBody_ = body;
        }
        in.probeDistance = probeDistance_;
        if (probeDistance_ > 0.0f) {
            const Rigidbody* other = probeBody_.get();
            // At rest there is no heading; the zero vector makes the obstacle's speed 0 and avoids
            // dividing by zero.
            const Vector3 heading = v > 1e-4f ? velocity / v : Vector3::zero();
            in.obstacleSpeed = other ? Vector3::dot(other->velocity(), heading) : 0.0f;
        }
        s = behind ? 0.0f : targetSpeed(in, area_);
    }
    targetSpeed_ = s;

    const Vector3 local = self->inverseTransformDirection(aim);
    const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    // The steering limit shrinks with the square of speed: for maxSteerSpeed 100 it is 1 at 10 m/s
    // and 0.25 at 20. The floor of 1 keeps the division valid at rest.
    const float k = maxSteerSpeed / std::max(v * v, 1.0f);
    const float steer = Mathf::clamp(angle * steerSensitivity, -k, k);
    float throttle = 0.0f, brake = 0.0f;
    // A target of zero brakes fully rather than in proportion, since a car at rest has no speed
    // difference left to hold it.
    if (s <= 0.0f) {
        brake = 1.0f;
    } else {
        const float delta = s - v;
        if (delta > 0.1f) throttle = delta * accelSensitivity;
        else brake = -delta * brakeSensitivity;
    }
    if (SimpleWheelVehicle* car = vehicle_.get()) car->drive(steer, throttle, brake, 0.0f, turn);

    Camera* cam = Camera::main();
    const bool far = cam && Vector3::distance(cam->transform()->position(), self->position()) > 300.0f;
    // Kept as the last step, so nothing here touches the car once it is handed to the spawner.
    // Without a main camera only a lost lane sends it back.
    if (lost || far)
        if (TrafficSpawner* spawner = TrafficSpawner::instance) spawner->returnCarToPool(this);
}
