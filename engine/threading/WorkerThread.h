#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AutoResetEvent;
class ManualResetEvent;

// One background thread running a loop until asked to stop. The loop checks
// `context.stopRequested()` and sleeps with `context.sleepFor`, which returns early on stop. Events
// the loop waits on are registered with addWake() so stop() can wake it. The owner calls stop() in
// its onDestroy; the destructor does too.
class WorkerThread {
public:
    class Context {
    public:
        bool stopRequested() const { return worker_.stopRequested(); }
        // Sleeps up to `duration`; false when woken because stop was requested.
        bool sleepFor(std::chrono::milliseconds duration) { return worker_.sleepFor(duration); }

    private:
        friend class WorkerThread;
        explicit Context(WorkerThread& worker) : worker_(worker) {}
        WorkerThread& worker_;
    };

    using Loop = std::function<void(Context&)>;

    // The name (15 characters at most are kept) shows in debuggers and logs.
    explicit WorkerThread(std::string name = "Worker");
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the loop; false (logged) when one is still running. A worker that was stopped may be
    // started again.
    bool start(Loop loop);
    // Asks the loop to stop and wakes it, without waiting.
    void requestStop();
    // Asks the loop to stop, wakes it and joins. From the worker thread itself it only asks. Safe to
    // call again, and from several threads.
    void stop();

    bool stopRequested() const { return stopRequested_.load(std::memory_order_acquire); }
    bool isRunning() const { return running_.load(std::memory_order_acquire); }
    bool isWorkerThread() const;

    // Events that stop() sets so a loop blocked on them wakes and sees the request. They must
    // outlive the worker, or be removed first.
    void addWake(AutoResetEvent& event);
    void addWake(ManualResetEvent& event);
    void removeWake(AutoResetEvent& event);
    void removeWake(ManualResetEvent& event);

private:
    bool sleepFor(std::chrono::milliseconds duration);
    void wakeAll();

    std::string name_;
    std::thread thread_;
    std::atomic<std::thread::id> threadId_{};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
    std::mutex joinMutex_;   // start/stop against each other
    std::mutex sleepMutex_;  // sleepFor against requestStop
    std::condition_variable sleepCv_;
    std::mutex wakeMutex_;
    std::vector<AutoResetEvent*> autoWakes_;
    std::vector<ManualResetEvent*> manualWakes_;
};

}  // namespace engine
