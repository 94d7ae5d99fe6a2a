#pragma once
#include "engine/core/EngineSystem.h"

// Stops the world's background threads (the map block worker, the object streamer's loop) before the
// objects of their scene are destroyed: a worker must never be reading into an object that is going.
// The components make it on start; it acts when their own scene unloads.
class WorldThreads final : public engine::EngineSystem {
public:
    void sceneUnloading(engine::Scene& scene) override;
};
