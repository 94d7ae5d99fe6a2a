/*
 * Keeps one flag under a mutex: set() raises it, and a successful wait lowers it again before
 * returning.
 */
#include "engine/threading/AutoResetEvent.h"

namespace engine {

void AutoResetEvent::set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    cv_.notify_one();
}

void AutoResetEvent::reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

void AutoResetEvent::wait() {
    std::unique_lock lock(mutex_);
    // The predicate ignores spurious wake-ups and lets the wait return at once when the flag is
    // already up.
    cv_.wait(lock, [this] { return set_; });
    set_ = false;
}

bool AutoResetEvent::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [this] { return set_; })) return false;
    set_ = false;
    return true;
}

}  // namespace engine
