#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace engine {

class Collider;
struct Collision;

// A component with an enabled flag and the frame-loop messages, called in this order:
// awake (when its object first becomes active in a scene), onEnable, start (before its first update),
// fixedUpdate, physics messages, update, coroutines, lateUpdate, ... onDisable, onDestroy.
// onApplicationQuit runs before the last onDisable.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, awake and its object active in a scene.
    bool isActiveAndEnabled() const { return active_; }

    CoroutineHandle startCoroutine(Coroutine routine);
    void stopCoroutine(const CoroutineHandle& handle);
    void stopAllCoroutines();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate();
    virtual void update();
    virtual void lateUpdate();
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

    Behaviour* asBehaviour() override { return this; }

    virtual void onTriggerEnter(Collider* other);
    virtual void onTriggerStay(Collider* other);
    virtual void onTriggerExit(Collider* other);
    virtual void onCollisionEnter(const Collision& collision);
    virtual void onCollisionStay(const Collision& collision);
    virtual void onCollisionExit(const Collision& collision);
    // False once the base implementation of that collision message (0 enter, 1 stay, 2 exit) has run:
    // the class does not handle it, so the physics need not build the collision for it.
    bool handlesCollision(int phase) const { return !noCollision_[phase]; }
    // The same for the trigger messages.
    bool handlesTrigger(int phase) const { return !noTrigger_[phase]; }

private:
    friend class Runtime;
    friend class GameObject;
    enum Phase { FixedPhase = 0, UpdatePhase = 1, LatePhase = 2 };
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool active_ = false;           // onEnable has run and onDisable has not
    bool destroying_ = false;
    bool noPhase_[3] = {false, false, false};  // learnt from the base implementations
    bool noCollision_[3] = {false, false, false};
    bool noTrigger_[3] = {false, false, false};
    int32_t phaseIndex_[3] = {-1, -1, -1};
};

// CRTP helper: `class Foo : public Cloneable<Foo>` (or `Cloneable<Foo, SomeBase>`) makes Foo's copy
// constructor its clone operation, so `instantiate` copies every field. A `Ref` field that points into
// the copied tree is pointed at the copy; raw pointers are not, which is why components hold Refs.
template <class Derived, class Base = Behaviour>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
