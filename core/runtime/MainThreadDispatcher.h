#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/threading/AutoResetEvent.h"
#include "core/runtime/SafeTransform.h"

namespace engine {
class GameObject;
class WorkerThread;
}  // namespace engine

enum class WorkItemKind : int32_t {
    GetTransform = 0,       // snapshot of the target's world position, world rotation and local scale
    SetTransform = 1,       // applies the snapshot to the target
    SetActive = 2,          // sets the target active or inactive
    ExecuteFuncArg = 3,     // result = funcWithArg(argument)
    ExecuteActionArg = 4,   // actionWithArg(argument)
    ExecuteFuncArgs = 5,    // result = funcWithArgs(arguments)
    ExecuteActionArgs = 6,  // actionWithArgs(arguments)
    ExecuteFunc = 7,        // result = func()
    ExecuteAction = 8,      // action()
};

// Raised to a worker thread that posts before any dispatcher has woken: nothing would ever run it.
class DispatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One unit of work for the frame thread. Only the fields of its kind are read. Arguments and results
// are type-erased (std::any); the typed helpers of MainThreadDispatcher fill them.
struct WorkItem {
    WorkItemKind kind = WorkItemKind::ExecuteAction;
    bool isAsync = true;
    // Kept for callers that sort their own work; the queue runs items strictly in posting order.
    int32_t priority = 100;
    engine::Ref<engine::GameObject> target;
    bool activeState = false;
    SafeTransform snapshot;
    std::function<std::any(std::any&)> funcWithArg;
    std::function<void(std::any&)> actionWithArg;
    std::function<std::any(std::vector<std::any>&)> funcWithArgs;
    std::function<void(std::vector<std::any>&)> actionWithArgs;
    std::function<std::any()> func;
    std::function<void()> action;
    std::any argument;
    std::vector<std::any> arguments;
    std::any result;

private:
    friend class MainThreadDispatcher;
    friend struct WorkItemCompletion;
    void clear();
    // Each post has its own completion: the item is handed out again only once its poster has let
    // go of it, so a waiter never wakes for another post nor reads another post's result.
    engine::AutoResetEvent doneEvent;
    bool succeeded = false;  // written before doneEvent is set
};

// The queue through which worker threads run work on the frame thread. Workers post items into one
// process-wide first-in-first-out queue; the dispatcher component drains it each frame for at most
// `maxMilliseconds` (whole milliseconds, tested before each item, so one item always finishes).
//
// A synchronous post blocks its worker until the item has run; from the frame thread it runs at once.
// Failures reach the poster, never a stale value: the post operations answer false and the invoke
// operations an empty optional when the work threw (the exception is logged as an error) or was
// dropped because no dispatcher is left to run it. When the last dispatcher is destroyed (a scene
// change that keeps none), every waiting worker is released with that failure and later synchronous
// posts fail at once, while asynchronous items wait for the next dispatcher. At quit the whole queue
// is emptied and asynchronous posts are refused until a dispatcher wakes again. Before any dispatcher
// has woken, the frame thread's posts run at once and a worker's post throws DispatchError ("cannot
// run paralel in editor!"): nothing would ever run it.
//
// Callables are held in std::function and arguments and results in std::any, so both must be
// copyable. An asynchronous postAction queues its action alone; other posts use items, which are
// pooled, so a steady stream of posts allocates little beyond its callables. A drain takes the whole
// queue in one swap and runs it without holding the lock.
class MainThreadDispatcher : public engine::Cloneable<MainThreadDispatcher> {
public:
    const char* typeName() const override { return "MainThreadDispatcher"; }

    int32_t maxMilliseconds = 5;

    void awake() override;
    void update() override;
    void onDestroy() override;
    void onApplicationQuit() override;

    // ---- posting (any thread) ----

    static std::shared_ptr<WorkItem> takePooledItem();
    // Back into the pool, unless someone else still holds it (then it is simply freed later).
    static void returnPooledItem(std::shared_ptr<WorkItem> item);
    // Submits a filled item. Synchronous: returns once it has run, true when it ran without error.
    // Asynchronous: true once queued (or run, before any dispatcher has woken).
    static bool post(std::shared_ptr<WorkItem> item);

    static bool postAction(std::function<void()> action, bool isAsync, int32_t priority = 100);

    // The argument is moved into the item and handed to the action unchanged.
    template <class Action, class Arg>
    static bool postActionArg(Action&& action, Arg&& argument, bool isAsync, int32_t priority = 100) {
        using V = std::decay_t<Arg>;
        auto item = takePooledItem();
        item->kind = WorkItemKind::ExecuteActionArg;
        item->isAsync = isAsync;
        item->priority = priority;
        item->argument.emplace<V>(std::forward<Arg>(argument));
        item->actionWithArg = [a = std::forward<Action>(action)](std::any& v) mutable {
            callWith(a, *std::any_cast<V>(&v));
        };
        return postAndRecycle(std::move(item), isAsync);
    }

    static bool postActionArgs(std::function<void(std::vector<std::any>&)> action, std::vector<std::any> arguments,
                               bool isAsync, int32_t priority = 100);

    // Runs the function on the frame thread and returns its result; empty when it threw or could not
    // be run. Always synchronous.
    template <class Func>
    static auto invokeFunc(Func&& function, int32_t priority = 100) -> std::optional<std::decay_t<std::invoke_result_t<Func&>>> {
        using R = std::decay_t<std::invoke_result_t<Func&>>;
        static_assert(!std::is_void_v<R>, "work without a result goes through postAction");
        auto item = takePooledItem();
        item->kind = WorkItemKind::ExecuteFunc;
        item->isAsync = false;
        item->priority = priority;
        item->func = [f = std::forward<Func>(function)]() mutable { return std::any(std::in_place_type<R>, f()); };
        return invokeAndTake<R>(std::move(item));
    }

    template <class Func, class Arg>
    static auto invokeFuncArg(Func&& function, Arg&& argument, int32_t priority = 100)
        -> std::optional<std::decay_t<std::invoke_result_t<Func&, std::decay_t<Arg>&>>> {
        using V = std::decay_t<Arg>;
        using R = std::decay_t<std::invoke_result_t<Func&, V&>>;
        static_assert(!std::is_void_v<R>, "work without a result goes through postActionArg");
        auto item = takePooledItem();
        item->kind = WorkItemKind::ExecuteFuncArg;
        item->isAsync = false;
        item->priority = priority;
        item->argument.emplace<V>(std::forward<Arg>(argument));
        item->funcWithArg = [f = std::forward<Func>(function)](std::any& v) mutable {
            return std::any(std::in_place_type<R>, f(*std::any_cast<V>(&v)));
        };
        return invokeAndTake<R>(std::move(item));
    }

    // ---- frame thread ----

    // Runs one item here and now by its kind. False when its target is gone or its work threw (logged).
    static bool runItem(WorkItem& item);
    // Runs queued items in order while fewer than `budgetMilliseconds` whole milliseconds have passed.
    static void drainQueue(int32_t budgetMilliseconds);
    // Stops a worker from the frame thread, running queued work meanwhile, so a worker blocked on a
    // synchronous post can finish its turn and end instead of deadlocking the join.
    static void stopWorker(engine::WorkerThread& worker);

    static bool isMainThread();
    static std::size_t queuedCount();
    // True from the game's quit (or before any dispatcher woke, or after the last is gone): late
    // asynchronous work is refused then, which is expected and no fault of the worker.
    static bool closing();

    // The millisecond clock of the drain budget (tests make it deterministic); empty: steady clock.
    static void setStopwatch(std::function<int64_t()> nowMilliseconds);
    // Back to the state before any dispatcher woke: the calling thread is the frame thread, posts run
    // inline, the queue is emptied (its waiters fail). For tests.
    static void resetForTesting();

private:
    // Moves the stored argument into the action (it is not needed afterwards), or hands it over as an
    // lvalue to an action that takes a non-const reference.
    template <class F, class V>
    static void callWith(F& f, V& value) {
        if constexpr (std::is_invocable_v<F&, V&&>) f(std::move(value));
        else f(value);
    }
    static bool postAndRecycle(std::shared_ptr<WorkItem> item, bool isAsync);
    // Queues a plain action or an item, unless the queue is closed to it (logged once).
    static bool enqueue(std::function<void()> action, std::shared_ptr<WorkItem> item, bool async);
    static bool runAction(const std::function<void()>& action);
    template <class R>
    static std::optional<R> invokeAndTake(std::shared_ptr<WorkItem> item) {
        std::optional<R> out;
        if (post(item))
            if (R* r = std::any_cast<R>(&item->result)) out.emplace(std::move(*r));
        returnPooledItem(std::move(item));
        return out;
    }
};
