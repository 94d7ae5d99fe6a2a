#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Behaviour;
struct CoroutineState;

// A routine started by a component (`startCoroutine`) and stopped when the component is destroyed or
// its object deactivated. Inside it:
//   co_await nextFrame();             co_await seconds(2.0f);      co_await unscaledSeconds(0.5f);
//   co_await until([&]{ return x; }); co_await endOfFrame();       co_await otherRoutine();
// Awaiting another Coroutine runs it to its end first. A Coroutine that is never started does nothing.
class [[nodiscard]] Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        CoroutineState* state = nullptr;
        Handle continuation{};
        std::exception_ptr exception;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a nested routine: it runs at once until its first wait, and the caller resumes after it ends.
    bool await_ready() const noexcept { return done(); }
    Handle await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    Handle h_{};
};

// What a suspended routine waits for.
enum class WaitKind { None, NextFrame, Seconds, UnscaledSeconds, Until, EndOfFrame, FixedUpdate, Child };

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0.0;
    std::function<bool()> predicate;

    explicit WaitAwaiter(WaitKind k, double a = 0.0, std::function<bool()> p = nullptr)
        : kind(k), amount(a), predicate(std::move(p)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() { return WaitAwaiter(WaitKind::NextFrame); }
inline WaitAwaiter seconds(double s) { return WaitAwaiter(WaitKind::Seconds, s); }
inline WaitAwaiter unscaledSeconds(double s) { return WaitAwaiter(WaitKind::UnscaledSeconds, s); }
inline WaitAwaiter until(std::function<bool()> predicate) {
    return WaitAwaiter(WaitKind::Until, 0.0, std::move(predicate));
}
inline WaitAwaiter endOfFrame() { return WaitAwaiter(WaitKind::EndOfFrame); }
inline WaitAwaiter waitForFixedUpdate() { return WaitAwaiter(WaitKind::FixedUpdate); }

// The scheduler's record of one started routine.
struct CoroutineState {
    Coroutine root;
    Coroutine::Handle leaf{};
    Behaviour* owner = nullptr;
    uint64_t id = 0;
    WaitKind wait = WaitKind::None;
    double waitUntil = 0.0;
    int64_t waitFrame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

// Names a started routine so it can be stopped; stays valid (and harmless) after the routine ends.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const CoroutineHandle&) const = default;

private:
    uint64_t id_ = 0;
};

}  // namespace engine
