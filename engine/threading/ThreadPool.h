#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A fixed set of threads running posted tasks in order of posting. A task that throws is logged and
// the pool goes on. The destructor runs every task already queued, then joins; tasks posted once
// destruction has begun are dropped (logged). A pool must not be destroyed by one of its own tasks.
class ThreadPool {
public:
    // 0 threads means one per hardware thread (at least one).
    explicit ThreadPool(unsigned threadCount = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void post(std::function<void()> task);
    // Blocks until the queue is empty and no task runs. Refused (logged) from one of the pool's own
    // tasks, which would wait for itself.
    void waitIdle();

    unsigned threadCount() const { return static_cast<unsigned>(threads_.size()); }
    // Tasks queued and not yet started.
    std::size_t pendingCount() const;

    // The pool shared by the whole game (searches, background loading), created on first use.
    static ThreadPool& shared();

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
