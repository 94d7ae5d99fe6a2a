#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioMixerGroup;
class Camera;
class GameObject;
}  // namespace engine

// The one camera that draws every gameplay view; camera rigs move it. It keeps the fog tied to its
// far clip, silences the mixer while game time is stopped and muffles it while the camera is inside
// a vehicle's shell ("Extern"). While it lives, the vehicles' camera seams (rig switching, the game
// camera) come here. Made on first request from the resource "Camera".
class GameCamera : public engine::Cloneable<GameCamera> {
public:
    static constexpr const char* templatePath = "Camera";

    float startFog = 0.5f;
    float endFog = 1.0f;
    // The group whose mixer exposes "Volume" and "Cutoff"; none: no sound control.
    std::shared_ptr<engine::AudioMixerGroup> mixer;
    float mixerOutsideCutoff = 22000.0f;
    float mixerInsideCutoff = 2000.0f;

    const char* typeName() const override { return "GameCamera"; }

    // The game camera, instantiated from "Camera" when there is none yet (null without the resource).
    static GameCamera* getGameCamera();
    // The game camera if one exists; never makes one.
    static GameCamera* existing();
    engine::Camera* getCameraComponent();
    // Whether the camera was inside a vehicle's shell at the last physics step.
    bool isInside() const { return inside_; }

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;

private:
    static inline engine::Ref<GameCamera> current_;
    engine::Ref<engine::Camera> camera_;
    bool inside_ = false;
};
