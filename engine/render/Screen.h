#pragma once
#include <functional>

namespace engine {

// The screen (the window's drawable area; 1280 x 720 headless until set).
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static bool fullScreen();
    static void setFullScreen(bool fullScreen);
    // Asks the window for a new size; headless the values change at once.
    static void setResolution(int width, int height, bool fullScreen);

    // The window reports its real size here; it also installs what carries out setResolution.
    static void updateFromWindow(int width, int height, float dpi, bool fullScreen);
    using ResizeHandler = std::function<void(int width, int height, bool fullScreen)>;
    static void setResizeHandler(ResizeHandler handler);
};

}  // namespace engine
