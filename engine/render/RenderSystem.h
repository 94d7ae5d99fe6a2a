#pragma once
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTypes.h"

struct ImDrawData;

namespace engine {

class Camera;
class CommandBuffer;
class Light;
class LODGroup;
class Projector;
class Renderer;
class RenderTexture;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
};

// The frame's drawing: every enabled camera in depth order (when a GPU device is installed; headless
// only on request; below full render scale the screen's cameras into a smaller target scaled up to
// the screen afterwards), then the UI overlay at full size, then any screenshot asked for. Renderers, cameras, lights,
// LOD groups and projectors register themselves while enabled.
class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;
    int order() const override { return 1000; }
    void beginFrame() override;
    void render() override;
    void endFrame() override;
    void shutdown() override;

    // Headless frames draw no cameras unless asked (tests that look at draw counts do).
    void setRenderCamerasHeadless(bool on) { renderHeadless_ = on; }
    // Called after all cameras each frame with the UI's draw data (null: nothing to draw).
    void setOverlay(std::function<const ImDrawData*()> overlay) { overlay_ = std::move(overlay); }
    void requestScreenshot(std::filesystem::path path, int superSize);

    void renderCamera(Camera& camera);
    bool renderCameraToCubemap(Camera& camera, const std::shared_ptr<RenderTexture>& cube, int faceMask);
    // The renderers `camera` would draw now (layer mask, frustum, LOD), in registration order.
    std::vector<Renderer*> cull(Camera& camera);
    Camera* currentCamera() const { return cameraStack_.empty() ? nullptr : cameraStack_.back(); }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    RenderStats lastFrameStats() const { return lastStats_; }
    // Draws of the frame so far.
    RenderStats frameStats() const;

    void registerRenderer(Renderer* r);
    void unregisterRenderer(Renderer* r);
    void registerCamera(Camera* c);
    void unregisterCamera(Camera* c);
    void registerLight(Light* l);
    void unregisterLight(Light* l);
    void registerLODGroup(LODGroup* g);
    void unregisterLODGroup(LODGroup* g);
    void registerProjector(Projector* p);
    void unregisterProjector(Projector* p);
    const std::vector<Light*>& lights() const { return lights_; }

    // While a screenshot renders, or below full render scale, cameras without a target draw into this
    // instead of the screen.
    static RenderTexture* screenOverride();
    // The last frame's target of the screen cameras at the render scale (null at full scale).
    const RenderTexture* scaledScreenTarget() const { return scaledScreen_.get(); }

    // Opaque draws of the same mesh, submesh and material at about the same distance become one
    // instanced draw without an owner (`poses` keeps the instances' matrices); the rest stay as they
    // are, in order.
    // `sorted` is in drawing order (front to back); a group draws where its nearest member stood.
    static std::vector<RenderItem> instanceRepeats(const std::vector<RenderItem>& sorted,
                                                   std::deque<std::vector<Matrix4x4>>& poses);
    // On by default; off draws every repeat on its own (for comparing the two).
    static void setInstancing(bool on);
    // The camera lights (bit i: `cs.lights[i]`) whose range reaches the item's owner's bounds; all of
    // them for an item without an owner.
    static unsigned lightsReaching(const RenderItem& it, const CameraState& cs);
    // The item (or a member of its instanced group) may lie within the box of the sun's shadow
    // map in force.
    static bool inShadowMap(const RenderItem& it);
    static bool instancing();

private:
    struct Pass;
    void renderPass(Camera& camera, RenderTexture* target, int face, const Matrix4x4* viewOverride,
                    const Matrix4x4* projOverride, bool flipY);
    void buildContext(Camera& camera, const Matrix4x4& view, const Matrix4x4& proj, RenderContext& ctx);
    void cullInto(Camera& camera, RenderContext& ctx, std::vector<Renderer*>& out);
    CameraState cameraState(const RenderContext& ctx) const;
    void drawItems(std::vector<RenderItem>& items, bool invertCulling, const CameraState& cs);
    void drawProjectors(const std::vector<RenderItem>& items, bool invertCulling);
    void drawSky(const RenderContext& ctx, bool invertCulling);
    void takeScreenshots();
    // The target screen cameras draw into at the render scale, or null at full scale.
    RenderTexture* scaledScreen(const RenderDevice& dev);
    std::shared_ptr<RenderTexture> scaledScreen_;

    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<LODGroup*> lodGroups_;
    std::vector<Projector*> projectors_;
    std::vector<Camera*> cameraStack_;
    std::function<const ImDrawData*()> overlay_;
    struct ScreenshotRequest {
        std::filesystem::path path;
        int superSize;
    };
    std::vector<ScreenshotRequest> screenshots_;
    bool renderHeadless_ = false;
    int passCounter_ = 0;
    RenderStats lastStats_;
    int frameCameras_ = 0;
    // With OPENHAUL_RENDER_TIMINGS set: each camera's pass is finished on the device and timed, and
    // the means are logged every 100 frames (what a frame's drawing costs, camera by camera); set to
    // "shaders", every draw is finished and timed too, its time counted to its shader (and taken out
    // of its camera's).
    struct PassTimings {
        PassTimings();
        void begin(RenderDevice& dev);
        void lap(RenderDevice& dev, const std::string& name);
        void endFrame();
        bool on = false, perShader = false;
        int frames = 0;
        std::chrono::steady_clock::time_point last;
        DeviceStats lastStats;
        struct Total {
            double ms = 0.0;
            long draws = 0, triangles = 0;
        };
        std::map<std::string, Total> totals;
    };
    PassTimings passTimings_;
};

}  // namespace engine
