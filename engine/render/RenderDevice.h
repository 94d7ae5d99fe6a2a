#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Material;
class Mesh;
class PropertySheet;
class RenderTexture;

struct DeviceLight {
    Vector4 position;  // xyz; w = 0 directional (xyz = direction towards the light), 1 point, 2 spot
    Vector4 color;     // rgb x intensity
    Vector4 spot;      // direction the spot points (xyz), cosine of half its angle (w)
    float range = 10.0f;
};

// Everything a device needs of the camera pass it draws for.
struct CameraState {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 position;
    bool fog = false;
    Color fogColor;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    Vector3 sunDirection{0, 1, 0};  // towards the sun
    Color sunColor = Color::black();
    int lightCount = 0;
    DeviceLight lights[4];
    float time = 0.0f;
};

struct DrawCall {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    const PropertySheet* block = nullptr;
    Matrix4x4 model;
    const Matrix4x4* instances = nullptr;  // when set, `instanceCount` copies at these poses (model unused)
    int instanceCount = 0;
    bool invertCulling = false;
    // Which of the camera's lights (bit i: `CameraState::lights[i]`) can reach this draw; the others
    // are left out of its shading.
    unsigned lightMask = ~0u;
    // False when the sun's shadow map in force does not reach the draw: all of it is in the open,
    // so its shading leaves the map out.
    bool inShadowMap = true;
};

struct DeviceStats {
    int drawCalls = 0;
    int triangles = 0;
};

// The GPU side of drawing. The OpenGL device does it for real; the null device keeps only the CPU
// state, counts the draws and rasterises those whose shader has a CPU fragment into the CPU image
// of a render texture. Only the frame thread draws.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // The installed device (the OpenGL one while a window lives), else the null device.
    static RenderDevice& current();
    static void install(RenderDevice* device);
    // Called by meshes and textures when they go; the device frees its copy on its next frame.
    // Safe from any thread and after the device is gone.
    static void releaseGpuResource(uint64_t id);

    virtual const char* name() const = 0;
    virtual bool isNull() const { return false; }
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // `rt` null is the screen; a cube map target takes a face.
    virtual void setRenderTarget(RenderTexture* rt, int face) = 0;
    virtual void setViewport(RectInt pixels) = 0;
    virtual void clear(bool color, bool depth, Color c) = 0;
    virtual void setCameraState(const CameraState& s) = 0;
    virtual void draw(const DrawCall& d) = 0;
    // RGBA floats of a block, row 0 at the bottom (rt null: the screen).
    virtual std::vector<float> readPixels(RenderTexture* rt, RectInt r) = 0;
    // Waits until everything drawn so far is finished (for timing passes; slow).
    virtual void finish() {}
    // Dear ImGui draw data (an ImDrawData*), over the whole screen.
    virtual void drawOverlay(const void* /*drawData*/) {}

    DeviceStats stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

protected:
    std::vector<uint64_t> takeReleased();
    DeviceStats stats_;
};

}  // namespace engine
