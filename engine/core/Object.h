#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every Ref to it; the pointer turns null when the object is destroyed,
// which is what makes a Ref read as null. Atomic, so the liveness test is safe from any thread.
struct ObjectSlot {
    explicit ObjectSlot(Object* o) : object(o) {}
    std::atomic<Object*> object;
};
}  // namespace detail

// Base of everything the engine manages: a name and an instance id.
// Copying an Object gives the copy a new identity (new id, new slot); assignment is not allowed.
class Object {
public:
    Object();
    explicit Object(std::string name);
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const std::string& name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }
    int instanceId() const { return id_; }
    // False once the object has been destroyed (the end-of-frame step of a deferred destroy).
    bool isAlive() const { return slot_->object.load(std::memory_order_acquire) != nullptr; }

    const std::shared_ptr<detail::ObjectSlot>& slot() const { return slot_; }

protected:
    friend class Runtime;
    // Makes every Ref to this object read as null.
    void markDestroyed() { slot_->object.store(nullptr, std::memory_order_release); }

private:
    std::string name_;
    int id_;
    std::shared_ptr<detail::ObjectSlot> slot_;
};

}  // namespace engine
