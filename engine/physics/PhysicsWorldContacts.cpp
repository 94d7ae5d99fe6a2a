// Trigger and collision messages after each step.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kTouchDistance = 0.01f;

enum class Phase { Enter, Stay, Exit };

struct PairNow {
    std::pair<uint64_t, uint64_t> key;
    Collider* a;
    Collider* b;
    bool trigger;
    std::vector<ContactPoint> contacts;  // as seen from a
    Vector3 impulseOnA;
};

struct ContactEvent {
    Phase phase;
    bool trigger;
    Ref<Collider> a, b;
    std::vector<ContactPoint> contacts;
    Vector3 impulseOnA;
};

// Behaviours that hear a collider's messages: those on its object and on its body's object.
std::vector<Ref<Behaviour>> listenersOf(Collider* c) {
    std::vector<Ref<Behaviour>> out;
    auto add = [&](GameObject* g) {
        if (!g) return;
        for (auto& comp : g->components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) out.emplace_back(b);
    };
    GameObject* own = c->gameObject();
    add(own);
    Rigidbody* body = PhysicsAccess::owner(c);
    if (body && body->gameObject() != own) add(body->gameObject());
    return out;
}

Vector3 velocityAt(Collider* c, Vector3 p) {
    Rigidbody* b = PhysicsAccess::owner(c);
    return b ? b->getPointVelocity(p) : Vector3{};
}

Collision makeCollision(Collider* self, Collider* other, const std::vector<ContactPoint>& contacts, Vector3 impulse) {
    Collision col;
    col.thisCollider = self;
    col.collider = other;
    col.rigidbody = PhysicsAccess::owner(other);
    col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
    col.impulse = impulse;
    col.contacts = contacts;
    Vector3 at = contacts.empty() ? (self->transform() ? self->transform()->position() : Vector3{}) : contacts[0].point;
    col.relativeVelocity = velocityAt(self, at) - velocityAt(other, at);
    return col;
}

void send(const ContactEvent& e, Collider* self, Collider* other, const std::vector<ContactPoint>& contacts, Vector3 impulse) {
    std::vector<Ref<Behaviour>> listeners = listenersOf(self);
    Collision col;
    if (!e.trigger) col = makeCollision(self, other, contacts, impulse);
    Ref<Collider> otherRef(other), selfRef(self);
    for (auto& ref : listeners) {
        Behaviour* b = ref.get();
        if (!b || !b->isActiveAndEnabled() || !otherRef || !selfRef) continue;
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
}

void deliver(const ContactEvent& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    send(e, a, b, e.contacts, e.impulseOnA);
    a = e.a.get();
    b = e.b.get();
    if (!a || !b) return;
    std::vector<ContactPoint> mirrored = e.contacts;
    for (auto& p : mirrored) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
    }
    send(e, b, a, mirrored, -e.impulseOnA);
}

}  // namespace

void PhysicsWorld::dispatchContacts() {
    std::vector<PairNow> now;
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
            if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
            bool swap = c0->serial_ > c1->serial_;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            auto key = std::make_pair(a->serial_, b->serial_);
            auto it = std::find_if(now.begin(), now.end(), [&](const PairNow& p) { return p.key == key; });
            if (it == now.end()) {
                now.push_back({key, a, b, trigger, {}, {}});
                it = now.end() - 1;
            }
            if (trigger) continue;
            // Bullet's normal points from object 1 towards object 0.
            Vector3 n = fromBt(pt.m_normalWorldOnB);
            Vector3 normalForA = swap ? -n : n;
            Vector3 pointOnA = fromBt(swap ? pt.m_positionWorldOnB : pt.m_positionWorldOnA);
            it->contacts.push_back({pointOnA, normalForA, pt.getDistance(), a, b});
            it->impulseOnA += normalForA * pt.getAppliedImpulse();
        }
    }
    std::sort(now.begin(), now.end(), [](const PairNow& x, const PairNow& y) { return x.key < y.key; });

    std::vector<ContactEvent> events;
    for (auto& p : now) {
        auto [it, fresh] = pairs_.try_emplace(p.key);
        it->second.a = p.a;
        it->second.b = p.b;
        it->second.trigger = p.trigger;
        it->second.seenStep = stepCount_;
        events.push_back({fresh ? Phase::Enter : Phase::Stay, p.trigger, Ref<Collider>(p.a), Ref<Collider>(p.b),
                          std::move(p.contacts), p.impulseOnA});
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.seenStep != stepCount_) {
            events.push_back({Phase::Exit, it->second.trigger, it->second.a, it->second.b, {}, {}});
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& e : events) deliver(e);
}

void PhysicsWorld::endPairsOf(Collider* c) {
    std::vector<ContactEvent> events;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.first == c->serial_ || it->first.second == c->serial_) {
            events.push_back({Phase::Exit, it->second.trigger, it->second.a, it->second.b, {}, {}});
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& e : events) deliver(e);
}

}  // namespace engine
