#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine {

// A latch for one waiter at a time: set() releases exactly one wait, and a set() with nobody waiting
// is kept until the next wait, which returns at once and clears it. Several sets before a wait count
// as one.
class AutoResetEvent {
public:
    explicit AutoResetEvent(bool initiallySet = false) : set_(initiallySet) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void set();
    void reset();
    void wait();
    // True when released by a set() (which it consumes), false on time-out.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool set_;
};

}  // namespace engine
