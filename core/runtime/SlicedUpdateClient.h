#pragma once
#include "core/runtime/TimeSlicedUpdater.h"
#include "engine/core/Behaviour.h"

// Base of components refreshed by the time-sliced updater: in its round robin while enabled (when
// the updater exists), out of it while disabled. Subclasses override slicedUpdate, and call the base
// onEnable and onDisable when they override those.
class SlicedUpdateClient : public engine::Behaviour, public TimeSlicedJob {
public:
    SlicedUpdateClient() = default;
    // A copy is not registered until it is enabled itself.
    SlicedUpdateClient(const SlicedUpdateClient& other) : engine::Behaviour(other), TimeSlicedJob(other) {}

    void onEnable() override;
    void onDisable() override;
    void slicedUpdate() override {}

    bool isRegistered() const { return static_cast<bool>(registration_); }

private:
    TimeSlicedUpdater::Registration registration_;
};
