// Trigger and collision messages after each step.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kTouchDistance = 0.01f;

using Phase = PhysicsWorld::Impl::ContactPhase;
using ContactEvent = PhysicsWorld::Impl::ContactEvent;

// Exit events carry a null contact pointer; send reads this empty list instead, so the copying
// below needs no null case.
const std::vector<ContactPoint> kNoContacts;

// Behaviours that hear a collider's messages: those on its object and on its body's object.
void listenersOf(Collider* c, std::vector<Ref<Behaviour>>& out) {
    out.clear();
    auto add = [&](GameObject* g) {
        if (!g) return;
        for (auto& comp : g->components())
            if (Behaviour* b = comp->asBehaviour()) out.emplace_back(b);
    };
    GameObject* own = c->gameObject();
    add(own);
    Rigidbody* body = PhysicsAccess::owner(c);
    // A body on the collider's own object is skipped, or its behaviours would be listed twice and
    // get each message twice.
    if (body && body->gameObject() != own) add(body->gameObject());
}

// A collider with no body counts as standing still.
Vector3 velocityAt(Collider* c, Vector3 p) {
    Rigidbody* b = PhysicsAccess::owner(c);
    return b ? b->getPointVelocity(p) : Vector3{};
}

// The contacts seen from b: normals turned round, colliders swapped.
void mirror(const std::vector<ContactPoint>& from, std::vector<ContactPoint>& out) {
    out.assign(from.begin(), from.end());
    for (auto& p : out) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
    }
}

// Fill col.contacts before calling this: the first contact is where both velocities are measured.
// With no contacts, as on exit, self's position is used. The velocity is self minus other, so self
// moving at (3,0,0) against a bodiless collider gives (3,0,0), and the other side's message gets
// (-3,0,0).
void fillCollision(Collision& col, Collider* self, Collider* other, Vector3 impulse) {
    col.thisCollider = self;
    col.collider = other;
    col.rigidbody = PhysicsAccess::owner(other);
    col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
    col.impulse = impulse;
    Vector3 at = col.contacts.empty() ? (self->transform() ? self->transform()->position() : Vector3{}) : col.contacts[0].point;
    col.relativeVelocity = velocityAt(self, at) - velocityAt(other, at);
}

}  // namespace

PhysicsWorld::Impl::SendBuffers PhysicsWorld::Impl::takeSendBuffers() {
    if (sendPool.empty()) return {};
    SendBuffers b = std::move(sendPool.back());
    sendPool.pop_back();
    return b;
}

// Clearing drops the references to behaviours but keeps the vectors' capacity for the next taker.
void PhysicsWorld::Impl::giveBack(SendBuffers&& b) {
    b.listeners.clear();
    b.collision.contacts.clear();
    sendPool.push_back(std::move(b));
}

namespace {

int phaseIndex(Phase p) { return p == Phase::Enter ? 0 : p == Phase::Stay ? 1 : 2; }

// Tells one side of a pair. Listeners are gathered up front as Refs, because a handler may destroy
// behaviours or change the component lists while messages are still going out.
void send(PhysicsWorld::Impl& impl, const ContactEvent& e, Collider* self, Collider* other, bool mirrored, Vector3 impulse) {
    auto buffers = impl.takeSendBuffers();
    auto& listeners = buffers.listeners;
    listenersOf(self, listeners);
    // A collision is built, and a message sent, only when a listener may handle it.
    const int phase = phaseIndex(e.phase);
    auto handles = [&](const Behaviour& b) { return e.trigger ? b.handlesTrigger(phase) : b.handlesCollision(phase); };
    bool wanted = false;
    for (auto& ref : listeners)
        if (Behaviour* b = ref.get(); b && handles(*b)) wanted = true;
    Collision& col = buffers.collision;
    if (!e.trigger && wanted) {
        const auto& contacts = e.contacts ? *e.contacts : kNoContacts;
        if (mirrored) mirror(contacts, col.contacts);
        else col.contacts.assign(contacts.begin(), contacts.end());
        fillCollision(col, self, other, impulse);
    }
    Ref<Collider> otherRef(other), selfRef(self);
    for (auto& ref : listeners) {
        if (!wanted) break;
        Behaviour* b = ref.get();
        // Checked again before each call: an earlier listener may have disabled or destroyed this
        // one, or destroyed either collider.
        if (!b || !b->isActiveAndEnabled() || !otherRef || !selfRef || !handles(*b)) continue;
        // Caught per listener, so one throwing handler neither silences the rest nor keeps the
        // buffers from going back to the pool.
        try {
            if (e.trigger) {
                if (e.phase == Phase::Enter) b->onTriggerEnter(other);
                else if (e.phase == Phase::Stay) b->onTriggerStay(other);
                else b->onTriggerExit(other);
            } else {
                if (e.phase == Phase::Enter) b->onCollisionEnter(col);
                else if (e.phase == Phase::Stay) b->onCollisionStay(col);
                else b->onCollisionExit(col);
            }
        } catch (...) {
            Runtime::reportException(e.trigger ? "onTrigger" : "onCollision", b);
        }
    }
    impl.giveBack(std::move(buffers));
}

void deliver(PhysicsWorld::Impl& impl, const ContactEvent& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    send(impl, e, a, b, false, e.impulseOnA);
    // Read again, since a's listeners may have destroyed either collider; b's side is then not
    // told.
    a = e.a.get();
    b = e.b.get();
    if (!a || !b) return;
    send(impl, e, b, a, true, -e.impulseOnA);
}

}  // namespace

// The key must not be in the map yet, and hint should be its lower bound, which makes the insert
// cheap. A reused node already holds a blank state, because endPair reset it.
PhysicsWorld::Impl::PairMap::iterator PhysicsWorld::Impl::beginPair(PairMap& pairs, PairMap::iterator hint,
                                                                    std::pair<uint64_t, uint64_t> key) {
    if (spareNodes.empty()) return pairs.emplace_hint(hint, key, PairState{});
    PairMap::node_type node = std::move(spareNodes.back());
    spareNodes.pop_back();
    // A map key can be changed only while its node is outside the map.
    node.key() = key;
    return pairs.insert(hint, std::move(node));
}

PhysicsWorld::Impl::PairMap::iterator PhysicsWorld::Impl::endPair(PairMap& pairs, PairMap::iterator it) {
    // Taken first, because extracting the node invalidates its iterator.
    auto next = std::next(it);
    PairMap::node_type node = pairs.extract(it);
    node.mapped() = {};  // lets go of the colliders
    // Nodes beyond the reserved capacity are freed, so this push never reallocates.
    if (spareNodes.size() < spareNodes.capacity()) spareNodes.push_back(std::move(node));
    return next;
}

void PhysicsWorld::dispatchContacts() {
    // The pairs touching now, in a buffer kept from step to step (taken, so a nested delivery that
    // steps again cannot reach it).
    std::vector<Impl::PairNow> now = std::move(impl_->pairsNow);
    // Only the first count entries belong to this step; later ones are leftovers kept for their
    // contact storage.
    size_t count = 0;
    btCollisionDispatcher& d = impl_->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = Impl::resolve(o0, pt.m_index0);
            Collider* c1 = Impl::resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->isTrigger() || c1->isTrigger();
            // Solid pairs touch up to the tolerance, triggers only at zero or below: a gap of
            // 0.005 counts for two solids but not for a trigger.
            if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
            // The lower serial is always a, so a pair has one key whichever way Bullet reports it:
            // serials 7 and 3 give (3, 7).
            bool swap = c0->serial_ > c1->serial_;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            auto key = std::make_pair(a->serial_, b->serial_);
            // One pair can have many points, even in several manifolds, so they are gathered into
            // a single entry.
            auto it = std::find_if(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(count),
                                   [&](const Impl::PairNow& p) { return p.key == key; });
            if (it == now.begin() + static_cast<std::ptrdiff_t>(count)) {
                if (count == now.size()) {
                    now.emplace_back();
                    now.back().contacts.reserve(Impl::kReservedPoints);
                }
                it = now.begin() + static_cast<std::ptrdiff_t>(count++);
                it->key = key;
                it->a = a;
                it->b = b;
                it->trigger = trigger;
                it->contacts.clear();
                it->impulseOnA = {};
            }
            if (trigger) continue;
            // Bullet's normal points from object 1 towards object 0.
            Vector3 n = fromBt(pt.m_normalWorldOnB);
            Vector3 normalForA = swap ? -n : n;
            Vector3 pointOnA = fromBt(swap ? pt.m_positionWorldOnB : pt.m_positionWorldOnA);
            it->contacts.push_back({pointOnA, normalForA, pt.getDistance(), a, b});
            // Summed over the pair's points: an impulse of 2 along a normal of (0,1,0) adds
            // (0,2,0) for a, and deliver negates the total for b.
            it->impulseOnA += normalForA * pt.getAppliedImpulse();
        }
    }
    // Key order makes message order independent of manifold order. Sort before building events,
    // which point into these entries' contact lists; now must not be reordered or resized after
    // that.
    std::sort(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(count),
              [](const Impl::PairNow& x, const Impl::PairNow& y) { return x.key < y.key; });

    std::vector<ContactEvent> events;
    events.swap(impl_->events);
    events.clear();
    // Enough for one event per touching pair plus an exit for each known pair.
    events.reserve(count + pairs_.size());
    for (size_t i = 0; i < count; ++i) {
        auto& p = now[i];
        auto it = pairs_.lower_bound(p.key);
        bool fresh = it == pairs_.end() || it->first != p.key;
        if (fresh) it = impl_->beginPair(pairs_, it, p.key);
        it->second.a = p.a;
        it->second.b = p.b;
        it->second.trigger = p.trigger;
        // Marks the pair as alive. The sweep below ends pairs with an older mark, so stepCount_
        // must change between dispatches: a pair last seen at step 41 exits at step 42.
        it->second.seenStep = stepCount_;
        events.push_back({fresh ? Phase::Enter : Phase::Stay, p.trigger, Ref<Collider>(p.a), Ref<Collider>(p.b),
                          &p.contacts, p.impulseOnA});
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.seenStep != stepCount_) {
            // The event copies the Refs before endPair clears them.
            events.push_back({Phase::Exit, it->second.trigger, it->second.a, it->second.b, nullptr, {}});
            it = impl_->endPair(pairs_, it);
        } else {
            ++it;
        }
    }
    // Messages go out only once pairs_ is up to date, so a handler that ends pairs cannot upset
    // the loops above.
    for (auto& e : events) deliver(*impl_, e);
    events.clear();
    // A nested dispatch may have left a buffer here already; the larger one is kept.
    if (impl_->events.capacity() < events.capacity()) impl_->events.swap(events);
    if (impl_->pairsNow.size() < now.size()) impl_->pairsNow.swap(now);
}

// Uses its own event list, as it may run inside a delivery. Both halves of the key are checked,
// since the collider can be on either side. Exits are delivered only while both colliders' Refs
// still resolve, and only after the pairs are removed.
void PhysicsWorld::endPairsOf(Collider* c) {
    std::vector<ContactEvent> events;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.first == c->serial_ || it->first.second == c->serial_) {
            events.push_back({Phase::Exit, it->second.trigger, it->second.a, it->second.b, nullptr, {}});
            it = impl_->endPair(pairs_, it);
        } else {
            ++it;
        }
    }
    for (auto& e : events) deliver(*impl_, e);
}

}  // namespace engine
