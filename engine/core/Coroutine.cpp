/*
 * Passes control between nested routines and records what a suspended one waits for. A chain of
 * nested routines shares one CoroutineState, whose leaf follows the innermost routine.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

std::coroutine_handle<> Coroutine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // Otherwise leaf would keep naming the finished child, whose frame goes away with its
        // Coroutine.
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

Coroutine::Handle Coroutine::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) {
        child.state->leaf = h_;
        child.state->wait = WaitKind::Child;
    }
    return h_;
}

void Coroutine::await_resume() {
    // A child's exception surfaces at the parent's co_await, and the exchange clears it first.
    if (h_ && h_.promise().exception) std::rethrow_exception(std::exchange(h_.promise().exception, nullptr));
}

void WaitAwaiter::await_suspend(Coroutine::Handle h) {
    CoroutineState* s = h.promise().state;
    if (!s) {
        Log::error("A routine waited without being started by a component; it will never resume");
        return;
    }
    const TimeState& t = Runtime::current().timeState();
    s->wait = kind;
    s->waitFrame = t.frameCount;
    s->predicate = std::move(predicate);
    // With t.time at 10, seconds(2) gives a deadline of 12.
    if (kind == WaitKind::Seconds) s->waitUntil = t.time + amount;
    else if (kind == WaitKind::UnscaledSeconds) s->waitUntil = t.unscaledTime + amount;
}

}  // namespace engine
