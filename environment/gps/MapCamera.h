#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

// The full-screen map's top-down orthographic camera: it draws the GPS map (layer "Map") into a
// texture the map screen shows, is panned and pinched by the player, eased by the place panel and
// the route preview, and kept within the map's bounds. It renders only while the map screen says
// it is open. Frame thread only.
class MapCamera : public engine::Cloneable<MapCamera>, public engine::SingleInstance<MapCamera> {
public:
    const char* typeName() const override { return "MapCamera"; }

    // Orthographic half-height at zoom 0 and 1 (metres), and the length of an eased move (seconds
    // of unscaled time).
    float minSize = 250.0f;
    float maxSize = 1000.0f;
    float delay = 2.0f;
    // Map position (world x, world z) looked at, and the zoom between minSize and maxSize.
    engine::Vector2 targetPos{0.0f, 0.0f};
    float zoom = 0.0f;

    // Eases from where the camera looks now to (p.x, p.z) at zoom z.
    void moveTo(engine::Vector3 p, float z);
    // Zooms at once (clamped to 0..1), ending any move.
    void zoomBy(float delta);
    // A pointer or finger step: a pan by the screen delta, or with two fingers a pinch.
    void drag(engine::Vector2 screenDelta);
    // The same with the fingers given (tests and the map screen's touch handling share it).
    void dragWith(engine::Vector2 screenDelta, int touchCount, engine::Vector2 touch0, engine::Vector2 touch1);
    // Looks at the GPS's follow target at zoom 0, with no visible move.
    void centerOnPlayer();
    float zoomForBounds(const engine::Bounds& box) const;
    float getZoom() const { return zoom; }
    float getOrthographicSize() const;
    // The camera's target of that size (a new one when the size changed).
    std::shared_ptr<engine::RenderTexture> getRenderTexture(int width, int height);
    // Whether a move started by moveTo is still easing.
    bool moving() const { return easeTime_ < delay && (fromPos_ != toPos_ || fromZoom_ != toZoom_); }
    bool pinchActive() const { return pinchActive_; }

    // Told each frame by the map screen; the camera renders only while the map is open.
    void setViewOpen(bool open) { viewOpen_ = open; }
    bool viewOpen() const { return viewOpen_; }
    // The camera's target when it is of this size (remembered in width and height), else a new one
    // of that size: 8-bit colour, no depth, `samples`-times anti-aliasing.
    static std::shared_ptr<engine::RenderTexture> targetOfSize(engine::Camera* camera, int width, int height, int samples,
                                                               std::int32_t& rememberedWidth, std::int32_t& rememberedHeight);
    // The map limits (world x, z) used by the clamp: the GPS bounds grown by a square of
    // `placeMargin` metres about every place of the map; none before any block grew them and
    // without places.
    static std::optional<engine::Bounds> mapBounds(float placeMargin = 0.0f);

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void settle();
    engine::Camera* camera_ = nullptr;
    engine::Vector2 fromPos_, toPos_;
    float fromZoom_ = 0.0f, toZoom_ = 0.0f;
    float easeTime_ = 0.0f;
    bool pinchActive_ = false;
    float pinchStartDistance_ = 0.0f, pinchStartSize_ = 0.0f;
    std::int32_t texWidth_ = 0, texHeight_ = 0;
    bool viewOpen_ = false;
};
