#pragma once
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace engine {

// A routine that yields values one at a time (`co_yield v`): map-loading progress texts, contract
// offers. Step it with `next()`, then read `value()`; it runs only when stepped.
template <class T>
class [[nodiscard]] Generator {
public:
    struct promise_type {
        std::optional<T> current;
        std::exception_ptr exception;

        Generator get_return_object() { return Generator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        template <class U>
        std::suspend_always yield_value(U&& v) {
            current.emplace(std::forward<U>(v));
            return {};
        }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Generator() = default;
    explicit Generator(Handle h) : h_(h) {}
    Generator(Generator&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Generator& operator=(Generator&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }

    // Runs to the next yield; false when the routine has ended. An exception inside is rethrown here.
    bool next() {
        if (done()) return false;
        h_.promise().current.reset();
        h_.resume();
        if (h_.promise().exception) std::rethrow_exception(std::exchange(h_.promise().exception, nullptr));
        return !h_.done();
    }
    T& value() { return *h_.promise().current; }
    const T& value() const { return *h_.promise().current; }

    struct Sentinel {};
    struct Iterator {
        Generator* g;
        T& operator*() const { return g->value(); }
        Iterator& operator++() {
            g->next();
            return *this;
        }
        bool operator==(Sentinel) const { return g->done(); }
    };
    Iterator begin() {
        next();
        return Iterator{this};
    }
    Sentinel end() { return {}; }

private:
    Handle h_{};
};

}  // namespace engine
