#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {

// A recursive lock whose waiters are woken by its release, with a bounded wait (try_lock_for), made
// of a plain mutex and a condition variable so that every tool sees what it orders. For a lock that
// one thread may hold across frames while others take it briefly and often.
class RecursiveWaitLock {
public:
    void lock() {
        std::unique_lock<std::mutex> guard(state_);
        const std::thread::id me = std::this_thread::get_id();
        if (depth_ > 0 && owner_ == me) {
            ++depth_;
            return;
        }
        released_.wait(guard, [this] { return depth_ == 0; });
        take(me);
    }
    bool try_lock() {
        std::lock_guard<std::mutex> guard(state_);
        return takeIfFree(std::this_thread::get_id());
    }
    template <class Rep, class Period>
    bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
        std::unique_lock<std::mutex> guard(state_);
        const std::thread::id me = std::this_thread::get_id();
        if (takeIfFree(me)) return true;
        if (!released_.wait_for(guard, wait, [this] { return depth_ == 0; })) return false;
        take(me);
        return true;
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> guard(state_);
            if (--depth_ > 0) return;
            owner_ = std::thread::id();
        }
        released_.notify_one();
    }

private:
    bool takeIfFree(std::thread::id me) {
        if (depth_ > 0 && owner_ != me) return false;
        if (depth_ == 0) owner_ = me;
        ++depth_;
        return true;
    }
    void take(std::thread::id me) {
        owner_ = me;
        depth_ = 1;
    }

    std::mutex state_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
};

}  // namespace engine
