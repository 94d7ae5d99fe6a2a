#pragma once
#include <functional>

// What the advert manager asks of the floors above it: the game clock's time locks, which freeze game
// time while a full-screen advert is on screen, and the countdown screen shown before an
// interstitial. The null host keeps no clock and runs the countdown's end action at once. Frame
// thread only.
class AdsHost {
public:
    virtual ~AdsHost() = default;
    virtual void addTimeLock(const void* owner) = 0;
    virtual void removeTimeLock(const void* owner) = 0;
    // Starts the countdown, which runs `done` at its end; the screen stays until hidden.
    virtual void showCountdown(std::function<void()> done) = 0;
    virtual void hideCountdown() = 0;
    virtual bool countdownShowing() = 0;

    struct Null;
};

struct AdsHost::Null : AdsHost {
    void addTimeLock(const void*) override {}
    void removeTimeLock(const void*) override {}
    void showCountdown(std::function<void()> done) override {
        if (done) done();
    }
    void hideCountdown() override {}
    bool countdownShowing() override { return false; }
};
