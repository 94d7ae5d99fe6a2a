#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

// The heading-up GPS view: a camera above the driven vehicle (or the player on foot) that turns with
// its heading and draws the GPS layer into a texture for the GPS view of the screen. It renders with
// a level-of-detail bias of 2 and puts the game's back afterwards. Frame thread only.
class GpsCamera : public engine::Cloneable<GpsCamera>, public engine::SingleInstance<GpsCamera> {
public:
    const char* typeName() const override { return "GpsCamera"; }

    float height = 100.0f;
    // Tilt about the camera's own x axis (degrees).
    float angle = 0.0f;

    // The camera's target of that size (a new one, without anti-aliasing, when the size changed).
    std::shared_ptr<engine::RenderTexture> getRenderTexture(int width, int height);
    // The view is hidden: the camera gives up its texture and stops drawing until one is asked for.
    void releaseRenderTexture();

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::Camera* camera_ = nullptr;
    std::int32_t texWidth_ = 0, texHeight_ = 0;
    float savedLodBias_ = 1.0f;
    int preCull_ = -1, postRender_ = -1;
};
