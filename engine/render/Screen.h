#pragma once
#include <functional>
#include <string>

namespace engine {

// A display mode: size in pixels and refresh rate in hertz.
struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    // "1920 x 1080 @ 60Hz".
    std::string toString() const;
};

// The screen (the window's drawable area; 1280 x 720 headless until set).
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // The display's refresh rate (60 headless until the window reports its display's mode).
    static int refreshRate();
    // Size and refresh rate together.
    static Resolution currentResolution();
    static bool fullScreen();
    static void setFullScreen(bool fullScreen);
    // Asks the window for a new size; headless the values change at once.
    static void setResolution(int width, int height, bool fullScreen);

    // The window reports its real size here (a refresh rate of 0 or less: unknown, the last one
    // stays); it also installs what carries out setResolution.
    static void updateFromWindow(int width, int height, float dpi, bool fullScreen, int refreshRate = 0);
    using ResizeHandler = std::function<void(int width, int height, bool fullScreen)>;
    static void setResizeHandler(ResizeHandler handler);
};

}  // namespace engine
