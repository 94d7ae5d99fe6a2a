#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WindowSettings {
    std::string title = "OpenHaul";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
};

// The game's window as the frame loop sees it. The rendering module supplies the real one; without a
// display (or with --headless) there is none and the same frames run without drawing.
class Window {
public:
    virtual ~Window() = default;
    // Handles pending window and input events; false once the player closed the window.
    virtual bool pumpEvents() = 0;
    // Shows what this frame drew.
    virtual void present() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

using WindowFactory = std::function<std::unique_ptr<Window>(const WindowSettings&)>;

}  // namespace engine
