#pragma once
#include <cstdint>

namespace engine {

// Counts the changes that can alter what a pointer hits without any rect changing (rect changes,
// graphics switched on or off and nodes made or destroyed count in RectTransform::layoutVersion): a
// graphic's raycastTarget, a CanvasGroup's switches, a group or mask switched on or off. The event
// system reuses a still pointer's last hit while neither count has moved.
class UIHitState {
public:
    static uint64_t version() { return version_; }
    static void changed() { ++version_; }

private:
    static inline uint64_t version_ = 1;
};

// A switch that pointers depend on: setting it to another value counts as a change of UIHitState.
class HitSwitch {
public:
    constexpr HitSwitch(bool on) : on_(on) {}  // NOLINT: reads and writes like the bool it replaces
    HitSwitch(const HitSwitch&) = default;
    HitSwitch& operator=(bool on) {
        if (on != on_) {
            on_ = on;
            UIHitState::changed();
        }
        return *this;
    }
    HitSwitch& operator=(const HitSwitch& other) { return *this = other.on_; }
    operator bool() const { return on_; }  // NOLINT

private:
    bool on_;
};

}  // namespace engine
