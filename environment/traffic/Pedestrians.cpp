/*
 * Moves people on foot, keeping the body apart from the choice of where it goes.
 * Pedestrian::fixedUpdate() turns the heading in `forward` and the pace in `speedFactor` into a
 * step over the ground, and the walkers steer by writing those two. PedestrianWalker follows the
 * lanes of the human graph by itself, while WaypointWalker works through a route given to
 * setRoute(). PedestrianSpawner and PassengerCrowd copy a template, add the matching walker and
 * keep references that turn empty once a person is destroyed. After `dead` is set the body takes
 * no more steps and the walkers leave its heading alone.
 */
#include "environment/traffic/Pedestrians.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "roads/NavGraph.h"
#include "vehicles/areas/ParkingArea.h"
#include "vehicles/unit/DrivableVehicle.h"

using namespace engine;

namespace {
Vector3 flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
// Graph points are in the graph's own frame and must pass through here before they are compared
// with transform positions; without a graph the point is returned as it is.
Vector3 toScene(NavGraph* g, Vector3 graphPoint) { return g ? g->sceneFrame().transformPoint(graphPoint) : graphPoint; }
}  // namespace

// ---- Pedestrian ----

void Pedestrian::start() {
    speedScale_ = Random::range(0.5f, 1.0f);
    collider_ = getComponent<CapsuleCollider>();
    if (CapsuleCollider* c = collider_.get()) {
        // Height of the capsule's bottom relative to the transform's origin, negative when it
        // reaches below. With the origin at the middle of a 1.8 m capsule it is -0.9, and ground
        // height minus this offset is where the origin belongs.
        const Bounds b = c->bounds();
        footOffset_ = (b.center.y - b.extents.y) - transform()->position().y;
    }
    ground_ = transform()->position();
    // fixedUpdate() waits for this, as it needs the foot offset and the starting ground.
    started_ = true;
}

bool Pedestrian::groundBelow(Vector3 from, Vector3& hitPoint, Vector3* normal, Collider** collider) const {
    PhysicsWorld* world = PhysicsWorld::find();
    if (!world) return false;
    const Collider* own = collider_.get();
    // The first hit that is not the person counts as the ground, which relies on the hits coming
    // nearest first.
    for (const RaycastHit& hit : world->raycastAll(from, Vector3::down(), 2.0f, PhysicsWorld::DefaultRaycastLayers,
                                                   QueryTriggerInteraction::Ignore)) {
        if (hit.collider == own) continue;
        // Catches the person's other colliders, such as ragdoll parts, and the capsule too while
        // collider_ is not yet set by start().
        if (hit.collider && hit.collider->getComponentInParent<Pedestrian>(true) == this) continue;
        hitPoint = hit.point;
        if (normal) *normal = hit.normal;
        if (collider) *collider = hit.collider;
        return true;
    }
    return false;
}

// Saves ray casts by reusing the last real test. The distance is measured from where that test was
// made, not from the previous step, so small moves add up until a new cast is due.
bool Pedestrian::groundForStep(Vector3 from, Vector3& hitPoint) {
    // Far enough for a walk to reach a kerb or a change of slope; few enough steps that a ground
    // changed in place (a height edited, something set down) is found within a fraction of a second.
    constexpr float kReach = 0.25f;
    // The age is raised before it is compared, so after a cast up to seven calls reuse it and the
    // eighth casts again.
    constexpr int kMaxAge = 8;
    GroundCache& c = groundCache_;
    const Vector3 moved = from - c.from;
    bool reuse = c.valid && ++c.age < kMaxAge && moved.x * moved.x + moved.z * moved.z < kReach * kReach &&
                 std::fabs(moved.y) < kReach;
    if (reuse && c.found) {
        // The reference is empty when the collider was destroyed, and the version differs once it
        // has moved; either way the stored plane no longer holds. The limit on normal.y keeps the
        // division below away from near-vertical faces.
        const Collider* hit = c.collider.get();
        reuse = hit && hit->isActiveAndEnabled() && hit->transform()->changeVersion() == c.colliderPose &&
                c.normal.y > 0.2f;
    }
    if (reuse) {
        // Finding nothing is remembered as well, so a person in mid-air does not cast at each
        // step; hitPoint is left untouched.
        if (!c.found) return false;
        // On the plane found last time, under the point asked about now.
        const Vector3 d = from - c.point;
        // Solves the plane for the height under `from`. With normal (0.6, 0.8, 0) and a move of
        // 0.2 along x, the ground is 0.6 * 0.2 / 0.8 = 0.15 lower.
        hitPoint = {from.x, c.point.y - (c.normal.x * d.x + c.normal.z * d.z) / c.normal.y, from.z};
        return true;
    }
    Collider* hit = nullptr;
    Vector3 point, normal = Vector3::up();
    c.found = groundBelow(from, point, &normal, &hit);
    c.valid = true;
    c.age = 0;
    c.from = from;
    c.point = point;
    c.normal = normal;
    c.collider = hit;
    c.colliderPose = hit ? hit->transform()->changeVersion() : 0;
    if (c.found) hitPoint = point;
    return c.found;
}

void Pedestrian::placeAt(Vector3 position, Vector3 heading) {
    transform()->setPosition(position);
    forward = heading;
    // A heading that is zero or straight up has no direction on the ground, so the old rotation
    // stays.
    if (flat(heading).sqrMagnitude() > 1e-6f) transform()->setRotation(Quaternion::lookRotation(flat(heading), Vector3::up()));
    Vector3 hit;
    // The person may have jumped far from the last test, so the next step has to cast afresh.
    groundCache_.valid = false;
    // With no ground within reach the person stays at the height asked for.
    if (groundBelow(position + Vector3::up() * footOffset_, hit)) {
        transform()->setPosition({position.x, hit.y - footOffset_, position.z});
        ground_ = transform()->position();
    }
    if (Rigidbody* rb = getComponent<Rigidbody>()) rb->setPosition(transform()->position());
}

// Our person templates have no walking animation to carry them, so the step moves them along their
// heading at the pace of the walk value as well as keeping them on the ground.
void Pedestrian::fixedUpdate() {
    if (dead || !started_) return;
    const float dt = Time::fixedDeltaTime();
    const bool standing = speedFactor < 0.25f;
    const float target = standing ? 0.0f : speedFactor * speedScale_;
    // Eases the pace by a quarter of the difference per step: from 0 towards 0.8 it goes 0.2,
    // 0.35, 0.46, so starts and stops are soft.
    walk_ += (target - walk_) * 0.25f;
    Vector3 p = transform()->position();
    Vector3 gravity = PhysicsWorld::find() ? PhysicsWorld::find()->gravity() : Vector3(0, -9.81f, 0);
    // Gravity is used as a steady velocity, not an acceleration: with a 0.02 s step the person
    // sinks about 0.2 m, and the ground limit below lifts it back. Where no ground is found it
    // keeps sinking at that rate.
    Vector3 next = manual ? p : p + (gravity + flat(forward).normalized() * (walk_ * speed)) * dt;
    // Turns a tenth of the way per step. The heading is not normalized here, so a longer one pulls
    // the person round faster.
    const Vector3 f = Vector3::lerpUnclamped(transform()->forward(), flat(forward), 0.1f);
    if (flat(f).sqrMagnitude() > 1e-6f) transform()->setRotation(Quaternion::lookRotation(flat(f), Vector3::up()));
    Vector3 hit;
    // The ray starts 1 m above the feet and is 2 m long, so it finds ground from 1 m above them to
    // 1 m below.
    if (groundForStep(p + Vector3::up() * (footOffset_ + 1.0f), hit)) {
        // Follows the ground by a third per step, so a kerb of 0.15 m raises the person 0.05 m at
        // first instead of all at once.
        ground_ = ground_ + (hit - ground_) / 3.0f;
        next.y = std::max(next.y, ground_.y - footOffset_);
    }
    transform()->setPosition(next);
    if (Rigidbody* rb = getComponent<Rigidbody>()) rb->movePosition(next);
}

// Bodies that are kinematic, lighter than 10 or hitting with an impulse under 1 do nothing. A
// person falls only once, since `dead` is set before anything else changes.
bool Pedestrian::hitBy(float mass, bool kinematic, float impulse) {
    if (dead || kinematic || mass < 10.0f || impulse < 1.0f) return false;
    dead = true;
    if (becomeRagdoll()) return true;
    // No ragdoll: the person falls over where it stands and stops being an obstacle.
    if (CapsuleCollider* c = collider_.get()) c->setEnabled(false);
    transform()->rotate(Vector3::right(), 90.0f, Space::Self);
    return true;
}

// Returns false before touching anything when there are no bodies, so that hitBy() can tip the
// intact person over instead.
bool Pedestrian::becomeRagdoll() {
    GameObject* bones = skeleton.get();
    if (!bones) return false;
    std::vector<Rigidbody*> bodies = bones->getComponentsInChildren<Rigidbody>(true);
    if (bodies.empty()) return false;
    for (Rigidbody* rb : bodies) {
        rb->setMass(0.1f);
        rb->setIsKinematic(false);
        rb->setDetectCollisions(true);
        if (Collider* c = rb->getComponent<Collider>()) c->setEnabled(true);
    }
    // What walked goes; the parts keep the pose they had and fall from it.
    if (Animator* a = getComponent<Animator>()) destroy(a);
    // The walking body and its capsule would otherwise go on colliding with the loose parts.
    if (Rigidbody* rb = getComponent<Rigidbody>()) destroy(rb);
    if (CapsuleCollider* c = collider_.get()) destroy(c);
    // capsule() now returns null, which the walkers check before using it.
    collider_ = nullptr;
    if (GameObject* g = destroyRagdoll.get()) destroy(g);
    return true;
}

void Pedestrian::onCollisionEnter(const Collision& collision) {
    // Only things with a rigidbody can knock a person down; walking into a fixed wall has no
    // effect.
    Rigidbody* other = collision.rigidbody;
    if (dead || !other) return;
    hitBy(other->mass(), other->isKinematic(), collision.impulse.magnitude());
}

// ---- PedestrianWalker ----

void PedestrianWalker::awake() {
    person_ = getComponent<Pedestrian>();
    number_ = Random::range(0, 99999);
    // The upper bound is exclusive, giving 0 to 3. It picks the one step in four on which this
    // person probes ahead, which spreads the casts of a crowd over the steps.
    phase_ = Random::range(0, 4);
}

// Uses person_, so awake() must have run. The person is put 1 m above the lane and placeAt()
// lowers it to the ground.
void PedestrianWalker::startOnLane(const LanePosition& lane) {
    lane_ = target_ = lane;
    lateral_ = float(Random::range(-1, 1));  // -1 or 0: never right of the lane
    heading_ = Random::value() > 0.5f ? 1.0f : -1.0f;
    if (Pedestrian* p = person_.get()) p->placeAt(lane.position() + Vector3::up() + lane.right() * lateral_, lane.direction() * heading_);
}

void PedestrianWalker::fixedUpdate() {
    Pedestrian* person = person_.get();
    if (!person) return;
    if (!person->dead) {
        const Vector3 pos = transform()->position();
        Vector3 aim = transform()->forward();
        if (crossing_) {
            // Bends the heading a little towards the far side each step, so the crossing begins as
            // a curve and not a sharp turn.
            aim = Vector3::lerpUnclamped(transform()->forward(), crossEnd_ - pos, 0.05f);
            if (Vector3::distance(flat(pos), flat(crossEnd_)) < 1.0f) {
                NavGraph* g = NavGraph::graphOfKind(NavGraphKind::Human);
                // Rejoins the nearest lane within 1 m of the spot. If there is none, lane_ becomes
                // invalid and the check at the end removes the person.
                lane_ = target_ = g ? g->nearestLanePosition(pos, 1.0f) : LanePosition::invalid();
                // The new lane may run the other way, so the person keeps walking in the direction
                // it already faces.
                heading_ = Vector3::dot(lane_.direction(), transform()->forward()) >= 0.0f ? 1.0f : -1.0f;
                crossing_ = false;
                recentlyCrossed_ = true;
                crossedTimer_ = 0.0f;
                ++crossings_;
            }
        } else if (!lane_.isInvalid()) {
            // Moves the lane position by the distance really walked, measured along the lane. It
            // is negative for someone walking against the lane, which takes the position
            // backwards.
            lane_ = lane_.moveAlong(Vector3::dot(pos - lane_.position(), lane_.direction()), nullptr, number_);
            lateral_ = Mathf::clamp(Vector3::dot(pos - lane_.position(), lane_.right()), -0.5f, 0.5f);
            target_ = lane_.moveAlong(targetOffsetDistance * heading_, nullptr, number_);
            // Aims at a point ahead, shifted sideways by the person's own offset, so that it keeps
            // beside the lane line and is not drawn onto it.
            aim = (target_.position() - pos) + target_.right() * lateral_;
            if (!recentlyCrossed_) {
                const LanePosition::SideLane side = lane_.findSideLaneAhead(heading_ * 3.0f, nullptr, number_);
                if (side.found) {
                    crossing_ = true;
                    crossStart_ = toScene(lane_.graph, side.nodePoint);
                    crossEnd_ = toScene(lane_.graph, side.lanePoint);
                }
            }
        }
        // For 10 seconds after a crossing no new one is looked for, or the person would turn
        // straight back over the lane it just left.
        if (recentlyCrossed_ && (crossedTimer_ += Time::fixedDeltaTime()) > 10.0f) recentlyCrossed_ = false;
        person->walk();
        if (steps_++ % 4 == phase_) {
            CapsuleCollider* c = person->capsule();
            PhysicsWorld* world = PhysicsWorld::find();
            if (c && world) {
                GameObject* g = c->gameObject();
                const int layer = g->layer();
                // Changes the layer during the cast so that the person does not find its own
                // capsule; the old layer has to be put back before leaving this block.
                g->setLayer(LayerMask::nameToLayer("Temp"));
                RaycastHit hit;
                const Vector3 fwd = transform()->forward();
                if (world->sphereCast(c->bounds().center, std::max(0.05f, c->radius() - 0.01f), fwd, hit, testOffset,
                                      LayerMask::getMask({"Wall", "AIObject"}), QueryTriggerInteraction::Collide)) {
                    const Vector3 right = transform()->right();
                    const float nr = Vector3::dot(hit.normal, right);
                    // Steers to the side the surface faces, hardest when it is met head-on: a
                    // sideways part of 0 gives a push of 5 to the right, 0.6 gives 2 to the right,
                    // -0.6 gives 2 to the left, and 1 gives none.
                    aim = aim + right * ((nr >= 0.0f ? 1.0f : -1.0f) - nr) * 5.0f;
                }
                g->setLayer(layer);
            }
        }
        person->forward = flat(aim);
    }
    // Whoever has run out of graph is removed. During a crossing the lane is not followed, so it
    // does not count then.
    if (lane_.isInvalid() && !crossing_) destroy(gameObject());
}

// ---- PedestrianSpawner ----

PedestrianSpawner::PedestrianSpawner(const PedestrianSpawner& other)
    : Cloneable<PedestrianSpawner>(other),
      baseHuman(other.baseHuman),
      maxCars(other.maxCars),
      distance(other.distance),
      minDelay(other.minDelay),
      maxDelay(other.maxDelay) {}

void PedestrianSpawner::awake() {
    claimInstance();
    delay_ = Random::range(minDelay, maxDelay);
}

void PedestrianSpawner::update() {
    timer_ += Time::deltaTime();
    // Destroyed people are dropped first to free their places under maxCars. Those knocked down
    // still count for as long as their object exists.
    std::erase_if(alive_, [](const Ref<Pedestrian>& p) { return !p; });
    NavGraph* g = NavGraph::graphOfKind(NavGraphKind::Human);
    Camera* cam = Camera::main();
    // The timer keeps running while the limit is reached, so a freed place can be filled at once
    // if the delay has already passed.
    if (timer_ <= delay_ || int(alive_.size()) >= maxCars || !g || !cam || baseHuman.empty()) return;
    const std::vector<LanePosition> places = g->segmentsNear(cam->transform()->position(), distance);
    if (places.empty()) return;  // the query repeats next frame
    const LanePosition& lane = places[std::size_t(Random::range(0, int(places.size())))];
    Pedestrian* tpl = baseHuman[std::size_t(Random::range(0, int(baseHuman.size())))].get();
    if (!tpl) return;
    GameObject* copy = instantiate(tpl->gameObject());
    copy->setActive(true);
    auto* walker = copy->addComponent<PedestrianWalker>();
    Pedestrian* person = copy->getComponent<Pedestrian>();
    walker->startOnLane(lane);
    alive_.emplace_back(person);
    timer_ = 0.0f;
    delay_ = Random::range(minDelay, maxDelay);
}

std::vector<Pedestrian*> PedestrianSpawner::alive() const {
    std::vector<Pedestrian*> out;
    for (const auto& p : alive_)
        if (Pedestrian* q = p.get()) out.push_back(q);
    return out;
}

// ---- WaypointWalker ----

void WaypointWalker::start() {
    person_ = getComponent<Pedestrian>();
    phase_ = Random::range(0, 4);
}

// Graph i leads to waypoint i, and a missing or null graph means a straight walk. The graphs are
// held as plain pointers and must outlive the route.
void WaypointWalker::setRoute(std::vector<NavGraph*> graphs, std::vector<Ref<Transform>> waypoints) {
    graphs_ = std::move(graphs);
    waypoints_ = std::move(waypoints);
    mode = 0;
    lane_ = LanePosition::invalid();
}

void WaypointWalker::onInteract(int, int) {
    if (!waiting_) return;
    waiting_ = false;
    ++mode;
}

void WaypointWalker::update() {
    Pedestrian* person = person_.get();
    if (!person) return;
    // Without a route the person simply stands, as the people of a crowd do until they board.
    if (waypoints_.empty() || mode >= int(waypoints_.size()) || stopped || person->dead || (mode == 0 && waiting_)) {
        person->halt();
        return;
    }
    Transform* w = waypoints_[std::size_t(mode)].get();
    NavGraph* g = std::size_t(mode) < graphs_.size() ? graphs_[std::size_t(mode)] : nullptr;
    onGraph_ = g != nullptr;
    const Vector3 pos = transform()->position();
    // An empty waypoint is skipped, and if it is the first one there is no wait for an action
    // either.
    if (!w) {
        ++mode;
        return;
    }
    const Vector3 wp = w->position();
    if (Vector3::distance(flat(pos), flat(wp)) < 1.0f) {
        arrived = true;
        if (mode == 0) {
            waiting_ = true;
        } else {
            ++mode;
            // The next leg may use another graph, so its lane has to be looked up anew.
            lane_ = LanePosition::invalid();
            person->halt();
            // Reaching the last waypoint ends the person's existence.
            if (mode >= int(waypoints_.size())) destroy(gameObject());
        }
        return;
    }
    arrived = false;
    Vector3 heading = flat(wp - pos).normalized();
    if (g) {
        // If no lane lies within 5 m, the heading stays straight at the waypoint.
        if (lane_.isInvalid()) lane_ = g->nearestLanePosition(pos, 5.0f);
        if (!lane_.isInvalid()) {
            lane_ = lane_.moveAlong(Vector3::dot(pos - lane_.position(), lane_.direction()), nullptr, -1);
            const LanePosition t = lane_.moveAlong(1.0f, nullptr, -1);
            if (!t.isInvalid()) heading = flat(t.position() - pos).normalized();
        }
    }
    person->forward = heading;
    priority_ = -Vector3::distance(pos, wp);
    // The pace is decided on one update in four and holds in between, so after a halt it can take
    // a few updates before the person sets off.
    if (steps_++ % 4 != phase_) return;
    // Keep `space` to whoever is ahead; of two heading for one spot, the one nearer its waypoint goes.
    blocking_ = nullptr;
    person->speedFactor = 1.0f;
    CapsuleCollider* own = person->capsule();
    PhysicsWorld* world = PhysicsWorld::find();
    if (!own || !world) return;
    const int32_t mask = LayerMask::getMask({"Entity"});
    const Vector3 c = own->bounds().center;
    for (const RaycastHit& hit : world->sphereCastAll(c, std::max(0.05f, own->radius() - 0.01f), heading, 2.0f, mask,
                                                      QueryTriggerInteraction::Collide)) {
        if (hit.collider == own) continue;
        blocking_ = hit.collider;
        // With a space of 0.25, someone 0.75 ahead halves the pace; closer than 0.5 gives less
        // than 0.25, at which Pedestrian stands still.
        person->speedFactor = Mathf::clamp01(hit.distance - space);
    }
    for (Collider* other : world->overlapSphere(c, own->radius() + 2.0f * space, mask, QueryTriggerInteraction::Collide)) {
        if (other == own) continue;
        GameObject* parent = other->gameObject();
        WaypointWalker* ww = parent ? parent->getComponentInParent<WaypointWalker>(true) : nullptr;
        // Gives way only to someone nearer to their waypoint, with both on a graph. A person
        // already held up by this one is passed over, or the two would wait for each other for
        // good.
        if (!ww || ww == this || ww->priority() <= priority_ || !onGraph_ || !ww->onGraph() || ww->blocking() == own) continue;
        // The free distance between the capsules beyond `space`: centres 1.0 apart with radius 0.3
        // and space 0.25 leave 0.15, which is a stand.
        const float gap = Vector3::distance(c, other->bounds().center) - 2.0f * own->radius() - space;
        person->speedFactor = Mathf::clamp01(gap);
    }
}

// ---- PassengerCrowd ----

void PassengerCrowd::onEnable() {
    boarding_ = nullptr;
    Pedestrian* tpl = humanBase.get();
    BoxCollider* area = box.get();
    if (!tpl || !area) return;
    Transform* bt = area->transform();
    for (int i = 0; i < total; ++i) {
        const Vector3 c = area->center(), s = area->size();
        // The random point is in the box's own frame, so transformPoint() makes it follow the
        // box's rotation and scale.
        const Vector3 local(Random::range(c.x - s.x / 2, c.x + s.x / 2), Random::range(c.y - s.y / 2, c.y + s.y / 2),
                            Random::range(c.z - s.z / 2, c.z + s.z / 2));
        GameObject* copy = instantiate(tpl->gameObject(), bt->transformPoint(local), Quaternion::identity());
        copy->setActive(true);
        auto* w = copy->addComponent<WaypointWalker>();
        if (Transform* look = lookTarget.get()) {
            const Vector3 d = flat(look->position() - copy->transform()->position());
            if (d.sqrMagnitude() > 1e-6f) copy->transform()->setRotation(Quaternion::lookRotation(d, Vector3::up()));
        }
        copy->transform()->rotate(Vector3::up(), Random::range(-22.5f, 22.5f), Space::World);
        walkers_.emplace_back(w);
    }
}

void PassengerCrowd::onDisable() {
    // Those who finished their route have destroyed themselves, and their references are empty by
    // now.
    for (const auto& w : walkers_)
        if (WaypointWalker* ww = w.get()) destroy(ww->gameObject());
    walkers_.clear();
}

std::vector<WaypointWalker*> PassengerCrowd::walkers() const {
    std::vector<WaypointWalker*> out;
    for (const auto& w : walkers_)
        if (WaypointWalker* ww = w.get()) out.push_back(ww);
    return out;
}

void PassengerCrowd::update() {
    // The route is handed out once: while boarding_ holds a path this stops here, and onEnable()
    // clears it for a new crowd.
    if (walkers().empty() || boarding_) return;
    ParkingArea* stop = vehicleArea.get();
    if (!stop || stop->vehicles.empty()) return;
    // The player on foot has no vehicle to board: the people wait on.
    DrivableVehicle* vehicle = DrivableVehicle::actual;
    if (!vehicle) return;
    PathTestPoints* path = vehicle->getComponentInChildren<PathTestPoints>(true);
    // An incomplete path leaves boarding_ empty, so the search is repeated on the next update.
    if (!path || !path->start || !path->end) return;
    boarding_ = path;
    NavGraph* stopGraph = graphs.empty() ? nullptr : graphs[0].get();
    Ref<Transform> first = destinations.empty() ? Ref<Transform>() : destinations[0];
    for (WaypointWalker* w : walkers())
        w->setRoute({stopGraph, nullptr, path->graph.get(), nullptr}, {first, path->start, path->end});
}
