#pragma once
#include <vector>

#include "core/runtime/SlicedUpdateClient.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// Shows its objects only while the main camera is near (details, lights, props of a place), looked
// at in turn by the time-sliced updater rather than every frame.
class DistanceActivator : public engine::Cloneable<DistanceActivator, SlicedUpdateClient> {
public:
    float maxDistance = 100.0f;
    std::vector<engine::Ref<engine::GameObject>> os;

    DistanceActivator() = default;
    // A copy looks at the camera itself when it starts.
    DistanceActivator(const DistanceActivator& other)
        : Cloneable<DistanceActivator, SlicedUpdateClient>(other), maxDistance(other.maxDistance), os(other.os) {}
    const char* typeName() const override { return "DistanceActivator"; }

    void start() override;
    void slicedUpdate() override;

    bool isNear() const { return near_; }

private:
    // Starts as the opposite of the real state, so the first update applies it.
    bool near_ = false;
    // A turn that comes before start (a client enabled in the middle of a frame) waits for it.
    bool started_ = false;
};
