/*
 * Runs posted tasks on a fixed group of threads fed from one queue. post() appends under the mutex
 * and wakes one thread; run() takes the oldest task, executes it unlocked and then updates the
 * running count that waitIdle() watches. Destruction sets a stop flag, and each thread leaves once
 * the queue is drained.
 */
#include "engine/threading/ThreadPool.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The pool whose worker this thread is, null on other threads; it lets waitIdle() recognise a call
// from its own tasks.
thread_local const ThreadPool* currentPool = nullptr;
}

ThreadPool::ThreadPool(unsigned threadCount) {
    if (threadCount == 0) threadCount = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown.
    if (threadCount == 0) threadCount = 1;
    threads_.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i) threads_.emplace_back([this] { run(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (auto& t : threads_) t.join();
}

void ThreadPool::post(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            Log::warning("Thread pool is shutting down; task dropped");
            return;
        }
        queue_.push_back(std::move(task));
    }
    workAvailable_.notify_one();
}

void ThreadPool::waitIdle() {
    if (currentPool == this) {
        Log::error("ThreadPool::waitIdle called from one of its own tasks");
        return;
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

std::size_t ThreadPool::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void ThreadPool::run() {
    currentPool = this;
    std::unique_lock lock(mutex_);
    while (true) {
        workAvailable_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything queued has run
        auto task = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock as the pop, so waitIdle() never takes the pool for idle
        // while a popped task is unfinished.
        ++running_;
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            Log::error("Background task failed: ", e.what());
        } catch (...) {
            Log::error("Background task failed with an unknown exception");
        }
        task = nullptr;  // release what it captured before reporting idle
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

ThreadPool& ThreadPool::shared() {
    static ThreadPool pool;
    return pool;
}

}  // namespace engine
