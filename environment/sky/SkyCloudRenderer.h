#pragma once
#include <array>
#include <memory>

#include "core/components/GraphicsConfigListener.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class CommandBuffer;
class GameObject;
class Material;
class RenderTexture;
}  // namespace engine

// The cloud sky, rendered into cube maps one small tile per frame: three cubes in a ring (being
// drawn, previous, shown), and the sky material blends from the previous cube to the shown one as
// the next one fills, so the clouds drift without drawing the whole sky every frame. A full render
// of every face happens at start and when the sky quality changes; quality 0 stops the tiles.
class SkyCloudRenderer : public engine::Cloneable<SkyCloudRenderer>, public GraphicsConfigListener {
public:
    int size = 128;
    // The sky material ("_Tex", "_PrevTex", "_TexTime").
    std::shared_ptr<engine::Material> mat;
    // Shown only while the setting "Sky" is on (none: nothing to show).
    engine::Ref<engine::GameObject> renderer;
    // The weather writes the cloud parameters here; a snapshot of it draws each cube.
    std::shared_ptr<engine::Material> cloudsMaterial;
    std::shared_ptr<engine::Material> cloudsStateMaterial;
    // Tile edge as a fraction of a face.
    float step = 0.25f;

    SkyCloudRenderer() = default;
    SkyCloudRenderer(const SkyCloudRenderer& other);
    const char* typeName() const override { return "SkyCloudRenderer"; }

    int completedCubes() const { return completed_; }
    int face() const { return face_; }
    float detail() const { return detail_; }
    const std::shared_ptr<engine::RenderTexture>& cube(int i) const { return cubes_[size_t(i)]; }
    // Progress of the cube being drawn, 0..1.
    float blend() const;
    // Draws every face again on the next frame (the weather jumped).
    void redraw() { appliedDetail_ = -1.0f; }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onDestroy() override;
    void onConfigApplied() override;

private:
    void snapshot();
    void fullRender();
    void renderTile();
    void aimAtFace(int face);
    void assignRing();
    void publish();

    std::array<std::shared_ptr<engine::RenderTexture>, 3> cubes_;
    engine::Ref<engine::Camera> camera_;
    std::shared_ptr<engine::CommandBuffer> buffer_;
    int ring_ = 0;
    float x_ = 0.0f, y_ = 0.0f;
    int face_ = 0;
    int completed_ = 0;
    float detail_ = 1.0f;
    float appliedDetail_ = -1.0f;
};
