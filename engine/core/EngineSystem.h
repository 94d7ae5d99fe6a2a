#pragma once

namespace engine {

class Scene;

// An engine facility that joins the frame loop (physics, rendering, input, audio). Systems are owned
// by the runtime and called in `order` (lower first) at each of these points of a frame:
//   beginFrame -> [fixedUpdate of behaviours, fixedStep] x n -> update -> coroutines -> afterUpdate
//   -> lateUpdate -> render -> end-of-frame coroutines -> destruction -> endFrame
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }
    virtual void beginFrame() {}
    virtual void fixedStep(float /*dt*/) {}
    virtual void afterUpdate() {}
    virtual void render() {}
    virtual void endFrame() {}
    // All objects of a scene are about to be destroyed for a scene change.
    virtual void sceneUnloading(Scene& /*scene*/) {}
    // The runtime shuts down; every object has been destroyed already.
    virtual void shutdown() {}
};

}  // namespace engine
