#pragma once
#include <chrono>

namespace engine {

// Where frame time comes from; tests and headless runs replace the real clock with a fixed step.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started; called once at the start of every frame.
    virtual double frameTime() = 0;
    // Seconds since the clock started, between frames too.
    virtual double now() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double frameTime() override { return now(); }
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Advances by the same step every frame, so runs are reproducible.
class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(double step = 1.0 / 60.0) : step_(step) {}
    double frameTime() override { return t_ += step_; }
    double now() const override { return t_; }
    void setStep(double step) { step_ = step; }
    double step() const { return step_; }

private:
    double step_;
    double t_ = 0.0;
};

}  // namespace engine
