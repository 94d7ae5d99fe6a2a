#pragma once
#include <memory>

#include "engine/render/RenderDevice.h"

namespace engine {

// The OpenGL 3.3 core device (through libepoxy). Made by the window once its context is current;
// everything it holds lives in that context and goes with it.
class GLRenderDevice : public RenderDevice {
public:
    GLRenderDevice();
    ~GLRenderDevice() override;
    const char* name() const override { return "OpenGL"; }
    void beginFrame() override;
    void setRenderTarget(RenderTexture* rt, int face) override;
    void setViewport(RectInt pixels) override;
    void clear(bool color, bool depth, Color c) override;
    void setCameraState(const CameraState& s) override;
    void draw(const DrawCall& d) override;
    std::vector<float> readPixels(RenderTexture* rt, RectInt r) override;
    void finish() override;
    void drawOverlay(const void* drawData) override;
    // The size of the default framebuffer (the window's drawable).
    void setScreenSize(int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
