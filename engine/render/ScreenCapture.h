#pragma once
#include <filesystem>

namespace engine {

// Screenshots as PNG at the end of the frame, at `superSize` times the screen's size (the overlay is
// included at size 1 with a GPU).
class ScreenCapture {
public:
    static void captureScreenshot(const std::filesystem::path& path, int superSize = 1);
};

}  // namespace engine
