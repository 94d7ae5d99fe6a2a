/*
 * Walks a linked list of jobs with a cursor that survives between frames, so a pass that runs out
 * of budget resumes at the first job it did not run. Removal and the running pass cooperate
 * through two flags, which lets jobs unregister during an update.
 */
#include "core/runtime/TimeSlicedUpdater.h"

#include <atomic>
#include <chrono>
#include <exception>

#include "engine/core/Log.h"

namespace {

// Starts at 1 because owner 0 marks an empty registration, which remove() therefore ignores.
std::atomic<std::uint64_t> nextUpdaterId{1};

std::function<double()>& stopwatch() {
    static std::function<double()> f;
    return f;
}

}  // namespace

TimeSlicedUpdater::TimeSlicedUpdater() : id_(nextUpdaterId++) {}

// A copy starts with no jobs: registrations belong to the updater that made them.
TimeSlicedUpdater::TimeSlicedUpdater(const TimeSlicedUpdater& other)
    : engine::Cloneable<TimeSlicedUpdater>(other),
      engine::SingleInstance<TimeSlicedUpdater>(other),
      maxMilliseconds(other.maxMilliseconds),
      id_(nextUpdaterId++) {}

void TimeSlicedUpdater::setStopwatch(std::function<double()> nowMilliseconds) { stopwatch() = std::move(nowMilliseconds); }

double TimeSlicedUpdater::stopwatchNow() {
    if (auto& f = stopwatch()) return f();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

TimeSlicedUpdater::Registration TimeSlicedUpdater::add(TimeSlicedJob* job) {
    objs_.push_back(job);
    return Registration{id_, std::prev(objs_.end())};
}

void TimeSlicedUpdater::remove(Registration& r) {
    if (r.owner != id_) return;
    // Erasing this node would invalidate the cursor, so it is dropped first; a removal between
    // passes makes the next one start at the head.
    if (cursorSet_ && cursor_ == r.node) {
        cursorSet_ = false;
        cursorRemoved_ = true;
    }
    objs_.erase(r.node);
    r = Registration{};
}

void TimeSlicedUpdater::runSlice() {
    const double start = stopwatchNow();
    if (!cursorSet_ && !objs_.empty()) {
        cursor_ = objs_.begin();
        cursorSet_ = true;
    }
    cursorRemoved_ = false;
    const std::size_t n = objs_.size();
    for (std::size_t i = 1; i <= n; ++i) {
        if (i % 10 == 0 && stopwatchNow() - start > maxMilliseconds) return;
        // With 30 jobs and the cursor on the 21st, ten run and the other twenty turns do nothing,
        // so no job runs twice in a pass.
        if (!cursorSet_) continue;  // past the tail: the rest of the pass only counts
        TimeSlicedJob* job = *cursor_;
        try {
            job->slicedUpdate();
        } catch (const std::exception& e) {
            engine::Log::info(e.what());
        } catch (...) {
            engine::Log::info("Unknown exception in a time-sliced update");
        }
        // Only members are read after the update, since the job may no longer exist.
        if (cursorRemoved_) return;  // the job left during its own update; next pass starts at the head
        if (++cursor_ == objs_.end()) cursorSet_ = false;
    }
}
