#include "core/runtime/MainThreadDispatcher.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <typeinfo>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/threading/WorkerThread.h"

// The one place that finishes a post and waits for it.
struct WorkItemCompletion {
    static void finish(WorkItem& item, bool ok) {
        item.succeeded = ok;
        item.doneEvent.set();
    }
    static bool waitFor(WorkItem& item) {
        item.doneEvent.wait();
        return item.succeeded;
    }
};

namespace {

// Idle items kept for reuse; a burst beyond this is simply freed again.
constexpr std::size_t kPoolLimit = 256;

// A queued post: a plain asynchronous action (no item), or a full work item.
struct Entry {
    std::function<void()> action;
    std::shared_ptr<WorkItem> item;
};

// Process-wide: shared by every dispatcher component and every thread, and outliving scene changes.
struct Shared {
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
    std::atomic<bool> inlineMode{true};

    std::mutex queueMutex;
    std::vector<Entry> queue;  // posted, not yet taken by a drain
    // The frame thread's batch: a drain swaps the whole queue in at once and runs it from `next`
    // without the lock; what the budget leaves waits here for the next drain, ahead of newer posts.
    // Touched on the frame thread only (the count is read anywhere).
    std::vector<Entry> batch;
    std::size_t next = 0;
    std::atomic<std::size_t> batchLeft{0};
    int liveDispatchers = 0;  // awake and not yet destroyed
    bool quitting = false;    // from quit to the next wake: late asynchronous work is dropped
    bool warnedClosed = false;

    std::mutex poolMutex;
    std::vector<std::shared_ptr<WorkItem>> pool;

    std::mutex stopwatchMutex;
    std::function<int64_t()> stopwatch;
};

Shared& shared() {
    static Shared* s = new Shared();  // never destroyed: workers may still post during static teardown
    return *s;
}

// The drain's millisecond clock: the one set for tests, or the steady clock.
struct Stopwatch {
    std::function<int64_t()> custom;
    int64_t operator()() const {
        if (custom) return custom();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// The processor's cycle counter, where there is one: far cheaper to read than the steady clock, and
// only used to tell a short run of items from a long one, never to measure the budget.
bool haveCycleCounter() {
#if defined(__x86_64__) || defined(__i386__)
    return true;
#else
    return false;
#endif
}
std::uint64_t cycles() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return 0;
#endif
}
// A run this short (some tens of microseconds at any clock rate) may be followed by a longer one.
constexpr std::uint64_t kShortRunCycles = 100000;
constexpr int kLongestRun = 32;

Stopwatch currentStopwatch() {
    Shared& s = shared();
    std::lock_guard lock(s.stopwatchMutex);
    return {s.stopwatch};
}

std::string describeCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        int status = 0;
        const char* raw = typeid(e).name();
        char* name = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
        std::string text = std::string(status == 0 && name ? name : raw) + ": " + e.what();
        std::free(name);
        return text;
    } catch (...) {
        return "unknown exception";
    }
}

void complete(WorkItem& item, bool ok) { WorkItemCompletion::finish(item, ok); }

bool isAsync(const Entry& e) { return !e.item || e.item->isAsync; }

// Takes every synchronous item out of the queue (and the asynchronous ones too when `dropAsync`) and
// releases their posters with a failure. Called on the frame thread under no lock.
void failQueued(bool dropAsync, const char* why) {
    Shared& s = shared();
    std::vector<std::shared_ptr<WorkItem>> failed;
    std::size_t dropped = 0;
    {
        std::lock_guard lock(s.queueMutex);
        std::vector<Entry> kept;
        auto sort = [&](Entry& e) {
            if (!isAsync(e)) failed.push_back(std::move(e.item));
            else if (dropAsync) ++dropped;
            else kept.push_back(std::move(e));
        };
        for (std::size_t i = s.next; i < s.batch.size(); ++i) sort(s.batch[i]);
        for (auto& e : s.queue) sort(e);
        s.batch.clear();
        s.next = 0;
        s.batchLeft.store(0);
        s.queue.swap(kept);
    }
    if (!failed.empty() || dropped > 0)
        engine::Log::warning("Main-thread work dropped (", why, "): ", failed.size(), " waiting, ", dropped, " queued");
    for (auto& item : failed) complete(*item, false);
}
}  // namespace

void WorkItem::clear() {
    kind = WorkItemKind::ExecuteAction;
    isAsync = true;
    priority = 100;
    target = nullptr;
    activeState = false;
    snapshot = SafeTransform{};
    funcWithArg = nullptr;
    actionWithArg = nullptr;
    funcWithArgs = nullptr;
    actionWithArgs = nullptr;
    func = nullptr;
    action = nullptr;
    argument.reset();
    arguments.clear();
    result.reset();
    succeeded = false;
    doneEvent.reset();
}

// ---- component ----

void MainThreadDispatcher::awake() {
    Shared& s = shared();
    s.mainThread.store(std::this_thread::get_id());
    s.inlineMode.store(false);
    std::lock_guard lock(s.queueMutex);
    ++s.liveDispatchers;
    s.quitting = false;
    s.warnedClosed = false;
}

void MainThreadDispatcher::update() { drainQueue(maxMilliseconds); }

void MainThreadDispatcher::onDestroy() {
    Shared& s = shared();
    bool last;
    {
        std::lock_guard lock(s.queueMutex);
        last = --s.liveDispatchers == 0;
    }
    // Nobody is left to run what the workers wait for: let them go rather than block for ever.
    if (last) failQueued(false, "no dispatcher left");
}

void MainThreadDispatcher::onApplicationQuit() {
    {
        Shared& s = shared();
        std::lock_guard lock(s.queueMutex);
        s.quitting = true;
    }
    failQueued(true, "quit");
}

// ---- pool ----

std::shared_ptr<WorkItem> MainThreadDispatcher::takePooledItem() {
    Shared& s = shared();
    {
        std::lock_guard lock(s.poolMutex);
        if (!s.pool.empty()) {
            auto item = std::move(s.pool.back());
            s.pool.pop_back();
            return item;
        }
    }
    return std::make_shared<WorkItem>();
}

void MainThreadDispatcher::returnPooledItem(std::shared_ptr<WorkItem> item) {
    // Only an item nobody else holds may be handed out again; with one owner left, that owner is us,
    // and nobody can take a new reference to it behind our back.
    if (!item || item.use_count() != 1) return;
    item->clear();
    Shared& s = shared();
    std::lock_guard lock(s.poolMutex);
    if (s.pool.size() < kPoolLimit) s.pool.push_back(std::move(item));
}

// ---- posting ----

bool MainThreadDispatcher::isMainThread() { return shared().mainThread.load() == std::this_thread::get_id(); }

bool MainThreadDispatcher::post(std::shared_ptr<WorkItem> item) {
    if (!item) return false;
    Shared& s = shared();
    const bool onMain = isMainThread();
    if (s.inlineMode.load()) {
        if (!onMain) throw DispatchError("cannot run paralel in editor!");
        bool ok = runItem(*item);
        if (item->isAsync) returnPooledItem(std::move(item));
        return ok;
    }
    if (!item->isAsync && onMain) return runItem(*item);

    const bool async = item->isAsync;
    std::shared_ptr<WorkItem> waitOn = async ? nullptr : item;
    if (!enqueue(nullptr, std::move(item), async)) return false;
    if (async) return true;
    return WorkItemCompletion::waitFor(*waitOn);
}

bool MainThreadDispatcher::enqueue(std::function<void()> action, std::shared_ptr<WorkItem> item, bool async) {
    Shared& s = shared();
    std::lock_guard lock(s.queueMutex);
    if (async ? s.quitting : s.liveDispatchers == 0) {
        if (!s.warnedClosed) engine::Log::warning("No main-thread dispatcher runs; work refused");
        s.warnedClosed = true;
        return false;
    }
    s.queue.push_back({std::move(action), std::move(item)});
    return true;
}

bool MainThreadDispatcher::postAndRecycle(std::shared_ptr<WorkItem> item, bool isAsync) {
    if (isAsync) return post(std::move(item));
    bool ok = post(item);
    returnPooledItem(std::move(item));
    return ok;
}

bool MainThreadDispatcher::postAction(std::function<void()> action, bool isAsync, int32_t priority) {
    if (isAsync && !shared().inlineMode.load()) {
        // The common case needs no item: the action itself is queued.
        return enqueue(std::move(action), nullptr, true);
    }
    auto item = takePooledItem();
    item->kind = WorkItemKind::ExecuteAction;
    item->isAsync = isAsync;
    item->priority = priority;
    item->action = std::move(action);
    return postAndRecycle(std::move(item), isAsync);
}

bool MainThreadDispatcher::postActionArgs(std::function<void(std::vector<std::any>&)> action,
                                          std::vector<std::any> arguments, bool isAsync, int32_t priority) {
    auto item = takePooledItem();
    item->kind = WorkItemKind::ExecuteActionArgs;
    item->isAsync = isAsync;
    item->priority = priority;
    item->actionWithArgs = std::move(action);
    item->arguments = std::move(arguments);
    return postAndRecycle(std::move(item), isAsync);
}

// ---- running ----

bool MainThreadDispatcher::runAction(const std::function<void()>& action) {
    if (!action) return false;
    try {
        action();
        return true;
    } catch (...) {
        engine::Log::error("Main-thread work failed: ", describeCurrentException());
        return false;
    }
}

bool MainThreadDispatcher::runItem(WorkItem& item) {
    try {
        switch (item.kind) {
            case WorkItemKind::GetTransform:
            case WorkItemKind::SetTransform:
            case WorkItemKind::SetActive: {
                engine::GameObject* target = item.target.get();
                if (!target) return false;  // destroyed meanwhile: stale work is dropped
                if (item.kind == WorkItemKind::GetTransform)
                    item.snapshot = SafeTransform::fromTransform(*target->transform(), false);
                else if (item.kind == WorkItemKind::SetTransform)
                    item.snapshot.applyTo(*target->transform());
                else
                    target->setActive(item.activeState);
                return true;
            }
            case WorkItemKind::ExecuteFuncArg:
                if (!item.funcWithArg) return false;
                item.result = item.funcWithArg(item.argument);
                return true;
            case WorkItemKind::ExecuteActionArg:
                if (!item.actionWithArg) return false;
                item.actionWithArg(item.argument);
                return true;
            case WorkItemKind::ExecuteFuncArgs:
                if (!item.funcWithArgs) return false;
                item.result = item.funcWithArgs(item.arguments);
                return true;
            case WorkItemKind::ExecuteActionArgs:
                if (!item.actionWithArgs) return false;
                item.actionWithArgs(item.arguments);
                return true;
            case WorkItemKind::ExecuteFunc:
                if (!item.func) return false;
                item.result = item.func();
                return true;
            case WorkItemKind::ExecuteAction:
                if (!item.action) return false;
                item.action();
                return true;
        }
        return false;  // a kind outside the table runs nothing
    } catch (...) {
        engine::Log::error("Main-thread work failed: ", describeCurrentException());
        return false;
    }
}

void MainThreadDispatcher::drainQueue(int32_t budgetMilliseconds) {
    Shared& s = shared();
    const Stopwatch now = currentStopwatch();
    const int64_t start = now();
    // Reading the steady clock costs about as much as a small item. On the steady clock (not a
    // test's stopwatch) with a cycle counter at hand, the budget is read before the first item of a
    // run instead of before each: a run doubles, up to kLongestRun items, while runs finish in a few
    // tens of microseconds, and an item that takes longer ends its run, so the budget is read again
    // before the next item. The budget is still whole milliseconds, and one item always finishes.
    const bool inRuns = !now.custom && haveCycleCounter();
    int runLength = 1, left = 0;
    bool cutShort = false;
    std::uint64_t runStart = 0;
    for (;;) {
        if (left == 0) {
            if (now() - start >= budgetMilliseconds) return;
            if (inRuns) {
                const std::uint64_t c = cycles();
                const bool quick = runStart != 0 && !cutShort && c - runStart < kShortRunCycles;
                runLength = quick ? std::min(runLength * 2, kLongestRun) : 1;
                runStart = c;
                cutShort = false;
            }
            left = runLength;
        }
        --left;
        if (s.next >= s.batch.size()) {
            // The batch is done: take everything posted since in one swap.
            s.batch.clear();
            s.next = 0;
            std::lock_guard lock(s.queueMutex);
            if (s.queue.empty()) return;
            s.batch.swap(s.queue);
            s.batchLeft.store(s.batch.size(), std::memory_order_relaxed);
        }
        Entry e = std::move(s.batch[s.next++]);
        // Only the frame thread writes the count: a plain store, no locked read-modify-write per item.
        s.batchLeft.store(s.batch.size() - s.next, std::memory_order_relaxed);
        if (!e.item) {
            runAction(e.action);
        } else {
            // Read before running: once an asynchronous item has run, it may be in someone else's hands.
            const bool async = e.item->isAsync;
            bool ok = runItem(*e.item);
            if (async) returnPooledItem(std::move(e.item));
            else complete(*e.item, ok);  // the poster owns it from here on
        }
        if (left > 0 && cycles() - runStart >= kShortRunCycles) {
            left = 0;
            cutShort = true;
        }
    }
}

void MainThreadDispatcher::stopWorker(engine::WorkerThread& worker) {
    worker.requestStop();
    if (isMainThread() && !shared().inlineMode.load()) {
        while (worker.isRunning()) {
            drainQueue(1000);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    worker.stop();
}

bool MainThreadDispatcher::closing() {
    Shared& s = shared();
    std::lock_guard lock(s.queueMutex);
    return s.quitting || s.liveDispatchers == 0;
}

std::size_t MainThreadDispatcher::queuedCount() {
    Shared& s = shared();
    std::lock_guard lock(s.queueMutex);
    return s.queue.size() + s.batchLeft.load(std::memory_order_relaxed);
}

void MainThreadDispatcher::setStopwatch(std::function<int64_t()> clock) {
    Shared& s = shared();
    std::lock_guard lock(s.stopwatchMutex);
    s.stopwatch = std::move(clock);
}

void MainThreadDispatcher::resetForTesting() {
    failQueued(true, "reset");
    Shared& s = shared();
    s.mainThread.store(std::this_thread::get_id());
    s.inlineMode.store(true);
    {
        std::lock_guard lock(s.queueMutex);
        s.liveDispatchers = 0;
        s.quitting = false;
        s.warnedClosed = false;
    }
    setStopwatch(nullptr);
}
