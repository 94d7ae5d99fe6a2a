#pragma once
#include "engine/render/RenderDevice.h"

namespace engine {

// The device of headless runs and tests: counts draws, keeps render textures' CPU images and fills
// them with the CPU rasteriser for shaders that have a CPU fragment.
class NullRenderDevice : public RenderDevice {
public:
    const char* name() const override { return "null"; }
    bool isNull() const override { return true; }
    void setRenderTarget(RenderTexture* rt, int face) override;
    void setViewport(RectInt pixels) override { viewport_ = pixels; }
    void clear(bool color, bool depth, Color c) override;
    void setCameraState(const CameraState& s) override { camera_ = s; }
    void draw(const DrawCall& d) override;
    std::vector<float> readPixels(RenderTexture* rt, RectInt r) override;

private:
    RenderTexture* target_ = nullptr;
    int face_ = 0;
    RectInt viewport_;
    CameraState camera_;
};

}  // namespace engine
