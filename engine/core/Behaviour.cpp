#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

// A copy starts fresh: not awake, not started, no coroutines, in no phase list.
Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Runtime* rt = Runtime::currentOrNull();
    GameObject* g = gameObject();
    if (!rt || !g || !g->live_ || destroying_) return;
    if (enabled) {
        if (!awoken_) rt->wake(this);
        rt->activate(this);
    } else {
        rt->deactivate(this);
    }
}

CoroutineHandle Behaviour::startCoroutine(Coroutine routine) {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->startCoroutine(this, std::move(routine)) : CoroutineHandle{};
}

void Behaviour::stopCoroutine(const CoroutineHandle& handle) {
    if (Runtime* rt = Runtime::currentOrNull()) rt->stopCoroutine(this, handle.id());
}

void Behaviour::stopAllCoroutines() {
    if (Runtime* rt = Runtime::currentOrNull()) rt->stopAllCoroutines(this);
}

// The base implementations tell the runtime that this class has no such step, so it stops calling it.
void Behaviour::fixedUpdate() { noPhase_[FixedPhase] = true; }
void Behaviour::update() { noPhase_[UpdatePhase] = true; }
void Behaviour::lateUpdate() { noPhase_[LatePhase] = true; }
void Behaviour::onTriggerEnter(Collider*) { noTrigger_[0] = true; }
void Behaviour::onTriggerStay(Collider*) { noTrigger_[1] = true; }
void Behaviour::onTriggerExit(Collider*) { noTrigger_[2] = true; }
void Behaviour::onCollisionEnter(const Collision&) { noCollision_[0] = true; }
void Behaviour::onCollisionStay(const Collision&) { noCollision_[1] = true; }
void Behaviour::onCollisionExit(const Collision&) { noCollision_[2] = true; }

}  // namespace engine
