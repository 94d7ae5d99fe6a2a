#pragma once
#include <cstdint>
#include <functional>
#include <list>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

// Something the time-sliced updater refreshes now and then instead of every frame.
class TimeSlicedJob {
public:
    virtual ~TimeSlicedJob() = default;
    virtual void slicedUpdate() = 0;
};

// Each frame calls slicedUpdate on registered jobs in turn, from where the last frame stopped, until
// maxMilliseconds have passed (checked before every tenth job) or the end of the list is reached.
// Frame thread only.
class TimeSlicedUpdater : public engine::Cloneable<TimeSlicedUpdater>, public engine::SingleInstance<TimeSlicedUpdater> {
public:
    using Node = std::list<TimeSlicedJob*>::iterator;
    // What a job keeps to unregister in constant time; empty while not registered.
    struct Registration {
        std::uint64_t owner = 0;
        Node node{};
        explicit operator bool() const { return owner != 0; }
    };

    // Frame budget in milliseconds.
    float maxMilliseconds = 1.0f;

    TimeSlicedUpdater();
    TimeSlicedUpdater(const TimeSlicedUpdater& other);

    // Appends the job at the tail.
    Registration add(TimeSlicedJob* job);
    // Removes the job's node (and clears the registration); a registration of another updater is ignored.
    void remove(Registration& registration);
    std::size_t jobCount() const { return objs_.size(); }

    // One pass; update() runs it every frame.
    void runSlice();

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }
    void update() override { runSlice(); }

    // The process-wide stopwatch, in milliseconds with their fraction (tests set their own; null
    // restores the steady clock).
    static void setStopwatch(std::function<double()> nowMilliseconds);
    static double stopwatchNow();

private:
    std::uint64_t id_;
    std::list<TimeSlicedJob*> objs_;
    Node cursor_;
    bool cursorSet_ = false;
    // The job at the cursor unregistered during the pass: the pass ends there.
    bool cursorRemoved_ = false;
};
