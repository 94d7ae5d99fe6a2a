/*
 * Marks the road ahead of a moving vehicle with trigger boxes. The traffic thread predicts a path
 * from the agent's state and posts a rebuild; the frame thread then lays one box per segment of
 * the simplified path, reusing boxes from the previous round. The busy flag passes the predicted
 * points between the two threads, one round at a time. The cross-section of new boxes comes from
 * the vehicle's own colliders, measured once start() has chosen the root.
 */
#include "vehicles/traffic/TrafficObstacleVolume.h"

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/traffic/TrafficAgent.h"
#include "vehicles/traffic/TrafficPath.h"

using namespace engine;

void TrafficVolumeState::trafficStep() {
    bool expected = false;
    // Claiming the flag before touching the points means they are not rewritten while a rebuild is
    // still pending; such a step is simply skipped.
    if (!busy.compare_exchange_strong(expected, true)) return;
    auto a = agent.lock();
    if (!a) {
        busy.store(false);
        return;
    }
    Vector3 p;
    Quaternion q;
    a->poseOnRoad(p, q, &predicted);
    // The reach is speed times look-ahead time: 15 m/s over 10 s gives a second point 150 m ahead.
    // At rest both points coincide.
    a->advanceOnRoad(speed.load() * horizon.load(), p, q, &predicted);
    // The action holds its own reference to the volume and checks it when it runs, since the
    // volume may be gone by then.
    Ref<TrafficObstacleVolume> target = owner;
    const bool posted = MainThreadDispatcher::postAction(
        [target] {
            if (TrafficObstacleVolume* v = target.get()) v->rebuildBoxes();
        },
        true, 100);
    // No rebuild will come to clear the flag, so it is released here; otherwise this volume would
    // stop predicting.
    if (!posted) busy.store(false);
}

const std::shared_ptr<TrafficVolumeState>& TrafficObstacleVolume::state() {
    if (!state_) {
        state_ = std::make_shared<TrafficVolumeState>();
        state_->owner = this;
    }
    return state_;
}

void TrafficObstacleVolume::onEnable() {
    body_ = getComponentInParent<Rigidbody>(true);
    TrafficAgent* agent = getComponentInParent<TrafficAgent>(true);
    // state() creates the agent's state on demand, so it does not matter whether the agent or the
    // volume is enabled first.
    state()->agent = agent ? std::weak_ptr<TrafficAgentState>(agent->state()) : std::weak_ptr<TrafficAgentState>();
    if (!isStatic)
        if (TrafficSimulation* hub = TrafficSimulation::instance) hub->addVolume(state_);
}

void TrafficObstacleVolume::onDisable() {
    // A static volume was not added, and removing it then changes nothing.
    if (TrafficSimulation* hub = TrafficSimulation::instance) hub->removeVolume(state());
}

void TrafficObstacleVolume::start() {
    TrafficAgent* agent = getComponentInParent<TrafficAgent>(true);
    root_ = agent ? agent->transform() : (transform()->parent() ? transform()->parent() : transform());
    // Set before addObject(), which measures only once this is true; objects added earlier wait in
    // the list until then.
    started_ = true;
    addObject(gameObject());
}

void TrafficObstacleVolume::update() {
    TrafficSimulation* hub = TrafficSimulation::instance;
    state()->horizon.store(hub ? hub->totalTime : 10.0f);
    Rigidbody* rb = body_.get();
    state_->speed.store(rb ? rb->velocity().magnitude() : 0.0f);
}

void TrafficObstacleVolume::addObject(GameObject* object) {
    if (!object) return;
    for (const auto& [o, b] : pairs_)
        if (o.get() == object) return;
    pairs_.emplace_back(object, nullptr);
    if (started_) updateBounds();
}

void TrafficObstacleVolume::updateBounds() {
    Transform* root = root_.get();
    if (!root) return;
    for (auto& [o, b] : pairs_) {
        GameObject* g = o.get();
        // An object whose collider is already stored was measured before and is not counted again.
        if (!g || b) continue;
        BoxCollider* box = g->getComponent<BoxCollider>();
        b = box;
        if (!box) continue;
        // A moving volume uses its own collider only as a measure and switches it off; a static
        // one keeps it on as the obstacle.
        box->setEnabled(isStatic);
        if (g != gameObject() && g->transform() != root) g->transform()->setParent(root, true);
        const Vector3 c = box->center(), h = box->size() * 0.5f;
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose the sign on each axis: i = 5 (binary 101) gives +x, -y,
            // +z.
            const Vector3 corner = c + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            const Vector3 local = root->inverseTransformPoint(g->transform()->transformPoint(corner));
            if (!hasBounds_) bounds_ = Bounds(local, Vector3::zero()), hasBounds_ = true;
            else bounds_.encapsulate(local);
        }
    }
}

BoxCollider* TrafficObstacleVolume::takeBox() {
    const int aiLayer = LayerMask::nameToLayer("AIObject");
    while (!spare_.empty()) {
        Ref<BoxCollider> b = spare_.back();
        // Popped before the check, so references to destroyed boxes drop out of the list.
        spare_.pop_back();
        if (BoxCollider* box = b.get()) {
            box->gameObject()->setLayer(aiLayer);
            return box;
        }
    }
    GameObject* g = GameObject::create("Cache", transform());
    g->transform()->setLocalScale(Vector3::one());
    g->setLayer(aiLayer);
    auto* box = g->addComponent<BoxCollider>();
    box->setIsTrigger(true);
    // x and y keep the vehicle's offset from its root. z is zero because rebuildBoxes() centres
    // the box on its segment and sets the length itself.
    box->setCenter({bounds_.center.x, bounds_.center.y, 0.0f});
    box->setSize(bounds_.size());
    return box;
}

// A straight prediction is one box from here to where the vehicle will be; a vehicle at rest has none.
void TrafficObstacleVolume::rebuildBoxes() {
    const std::vector<Vector3> simplified = TrafficPath::simplify(state()->predicted, 1.0f);
    const int tempLayer = LayerMask::nameToLayer("Temp");
    // Old boxes are freed before new ones are taken, so the same objects serve again. Moving them
    // to another layer is what hides spares from "AIObject" queries; they are not disabled.
    for (const Ref<BoxCollider>& b : active_) {
        if (BoxCollider* box = b.get()) {
            box->gameObject()->setLayer(tempLayer);
            spare_.push_back(b);
        }
    }
    active_.clear();
    for (std::size_t i = 1; i < simplified.size(); ++i) {
        const Vector3 a = simplified[i - 1], b = simplified[i];
        const float len = Vector3::distance(a, b);
        // Coinciding points, as predicted for a vehicle at rest, have no direction to align a box
        // with.
        if (len <= 0.001f) continue;
        BoxCollider* box = takeBox();
        active_.emplace_back(box);
        Transform* t = box->transform();
        t->setRotation(Quaternion::lookRotation(b - a, Vector3::up()));
        // For a segment from z = 0 to z = 30 the box sits at z = 15 with length 30 and so covers
        // it exactly.
        t->setPosition((a + b) * 0.5f);
        const Vector3 s = box->size();
        box->setSize({s.x, s.y, len});
    }
    // Cleared last: from here on the traffic thread may overwrite the predicted points.
    state_->busy.store(false);
}

std::vector<BoxCollider*> TrafficObstacleVolume::activeBoxes() const {
    std::vector<BoxCollider*> out;
    for (const auto& b : active_)
        if (BoxCollider* box = b.get()) out.push_back(box);
    return out;
}
