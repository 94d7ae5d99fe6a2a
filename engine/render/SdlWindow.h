#pragma once
#include <chrono>
#include <memory>

#include "engine/app/Window.h"

namespace engine {

class GLRenderDevice;

// The game window: SDL2 with an OpenGL 3.3 core context. While it lives its OpenGL device is the
// installed render device; every SDL event it pumps goes to PlatformEvents; a resize updates Screen.
class SdlWindow : public Window {
public:
    // Null (with a log line) when no window or no OpenGL 3.3 context can be had.
    static std::unique_ptr<SdlWindow> open(const WindowSettings& settings);
    // What app/main.cpp hands to Application::setWindowFactory.
    static WindowFactory factory();
    ~SdlWindow() override;

    bool pumpEvents() override;
    void present() override;
    int width() const override;
    int height() const override;
    void setVSync(bool on);
    GLRenderDevice& device() { return *device_; }

private:
    SdlWindow() = default;
    void refreshSize();
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GLRenderDevice> device_;
    bool vsync_ = true;
    std::chrono::steady_clock::time_point nextFrame_;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
