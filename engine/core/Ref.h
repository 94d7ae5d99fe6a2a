#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Object.h"

namespace engine {

namespace detail {

// Active while `instantiate` copies an object tree: every Ref constructed or assigned on this thread
// meanwhile is tracked, and afterwards those that point into the source tree are pointed at the copy.
class CloneContext {
public:
    static CloneContext*& current() {
        thread_local CloneContext* c = nullptr;
        return c;
    }
    void track(std::shared_ptr<ObjectSlot>* ref) { tracked_.insert(ref); }
    void untrack(std::shared_ptr<ObjectSlot>* ref) { tracked_.erase(ref); }
    void map(const std::shared_ptr<ObjectSlot>& from, const std::shared_ptr<ObjectSlot>& to) {
        mapping_[from.get()] = to;
    }
    // Points every tracked Ref that targets a source object at that object's copy.
    void remap() {
        for (auto* ref : tracked_) {
            if (!*ref) continue;
            auto it = mapping_.find(ref->get());
            if (it != mapping_.end()) *ref = it->second;
        }
        tracked_.clear();
    }

private:
    std::unordered_set<std::shared_ptr<ObjectSlot>*> tracked_;
    std::unordered_map<ObjectSlot*, std::shared_ptr<ObjectSlot>> mapping_;
};

inline void trackRef(std::shared_ptr<ObjectSlot>* r) {
    if (auto* c = CloneContext::current()) c->track(r);
}
inline void untrackRef(std::shared_ptr<ObjectSlot>* r) {
    if (auto* c = CloneContext::current()) c->untrack(r);
}

}  // namespace detail

// A weak handle to an engine object: reads as null once the object is destroyed. Hold Refs across
// frames, never raw pointers. Testing it (`bool`, `alive()`) is safe from any thread; touching the
// object is not.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : slot_(object ? static_cast<const Object*>(object)->slot() : nullptr) { detail::trackRef(&slot_); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : slot_(o.slot()) { detail::trackRef(&slot_); }

    Ref(const Ref& o) : slot_(o.slot_) { detail::trackRef(&slot_); }
    Ref(Ref&& o) noexcept : slot_(std::move(o.slot_)) { detail::trackRef(&slot_); }
    Ref& operator=(const Ref& o) {
        slot_ = o.slot_;
        detail::trackRef(&slot_);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        slot_ = std::move(o.slot_);
        detail::trackRef(&slot_);
        return *this;
    }
    Ref& operator=(T* object) { return *this = Ref(object); }
    Ref& operator=(std::nullptr_t) {
        slot_.reset();
        return *this;
    }
    ~Ref() { detail::untrackRef(&slot_); }

    T* get() const {
        if (!slot_) return nullptr;
        Object* o = slot_->object.load(std::memory_order_acquire);
        return o ? static_cast<T*>(o) : nullptr;
    }
    bool alive() const { return slot_ && slot_->object.load(std::memory_order_acquire) != nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { slot_.reset(); }

    // A Ref of a derived type when the object is one, else null.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    const std::shared_ptr<detail::ObjectSlot>& slot() const { return slot_; }

    // Two Refs are equal when they name the same live object, or are both null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::shared_ptr<detail::ObjectSlot> slot_;
};

}  // namespace engine
