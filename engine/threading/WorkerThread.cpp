/*
 * Runs one loop on a background thread and ends it cooperatively. start() clears the stop flag and
 * launches the loop; requestStop() raises the flag, then wakes the loop from sleepFor() and from
 * registered events, and stop() also joins. Stopping depends on the loop checking the flag, since
 * nothing interrupts it by force. joinMutex_ serialises starting and joining, while separate
 * mutexes guard sleeping and the event lists.
 */
#include "engine/threading/WorkerThread.h"

#include <pthread.h>

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/threading/AutoResetEvent.h"
#include "engine/threading/ManualResetEvent.h"

namespace engine {

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) {}

WorkerThread::~WorkerThread() {
    stop();
    // Destroyed by its own loop: nobody can join it any more, so let it end on its own.
    if (thread_.joinable()) thread_.detach();
}

bool WorkerThread::isWorkerThread() const { return threadId_.load() == std::this_thread::get_id(); }

bool WorkerThread::start(Loop loop) {
    // Checked before taking joinMutex_: another thread in stop() may hold it while joining this
    // very worker, and both would wait forever.
    if (isWorkerThread()) {
        Log::error("Worker ", name_, " cannot restart itself");
        return false;
    }
    std::lock_guard lock(joinMutex_);
    if (running_.load()) {
        Log::error("Worker ", name_, " is already running");
        return false;
    }
    if (thread_.joinable()) thread_.join();  // the previous loop has ended on its own
    stopRequested_.store(false, std::memory_order_release);
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this, loop = std::move(loop)] {
        threadId_.store(std::this_thread::get_id());
        // Linux limits thread names to 15 characters plus the terminator; a longer one would be
        // rejected and not set.
        pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
        Context context(*this);
        try {
            loop(context);
        } catch (const std::exception& e) {
            Log::error("Worker ", name_, " failed: ", e.what());
        } catch (...) {
            Log::error("Worker ", name_, " failed with an unknown exception");
        }
        running_.store(false, std::memory_order_release);
    });
    return true;
}

void WorkerThread::requestStop() {
    {
        // Under the sleep lock, so a sleeper that just checked the flag cannot miss the notify.
        std::lock_guard lock(sleepMutex_);
        stopRequested_.store(true, std::memory_order_release);
    }
    sleepCv_.notify_all();
    wakeAll();
}

void WorkerThread::stop() {
    requestStop();
    // A thread cannot join itself; the loop ends once it gets back to checking the flag.
    if (isWorkerThread()) return;
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable()) thread_.join();
    // Cleared after the join, so a later thread that reuses the id is not taken for the worker.
    threadId_.store(std::thread::id());
}

bool WorkerThread::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(sleepMutex_);
    // wait_for returns the predicate's value, so a true result here means the full time passed
    // without a stop request.
    return !sleepCv_.wait_for(lock, duration, [this] { return stopRequested(); });
}

void WorkerThread::wakeAll() {
    std::lock_guard lock(wakeMutex_);
    for (auto* e : autoWakes_) e->set();
    for (auto* e : manualWakes_) e->set();
}

void WorkerThread::addWake(AutoResetEvent& event) {
    std::lock_guard lock(wakeMutex_);
    if (std::find(autoWakes_.begin(), autoWakes_.end(), &event) == autoWakes_.end()) autoWakes_.push_back(&event);
}

void WorkerThread::addWake(ManualResetEvent& event) {
    std::lock_guard lock(wakeMutex_);
    if (std::find(manualWakes_.begin(), manualWakes_.end(), &event) == manualWakes_.end())
        manualWakes_.push_back(&event);
}

void WorkerThread::removeWake(AutoResetEvent& event) {
    std::lock_guard lock(wakeMutex_);
    std::erase(autoWakes_, &event);
}

void WorkerThread::removeWake(ManualResetEvent& event) {
    std::lock_guard lock(wakeMutex_);
    std::erase(manualWakes_, &event);
}

}  // namespace engine
