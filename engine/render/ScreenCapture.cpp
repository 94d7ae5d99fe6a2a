/*
 * Passes screenshot requests on to the current Runtime's RenderSystem; no capture happens in the
 * call here.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ScreenCapture::captureScreenshot(const std::filesystem::path& path, int superSize) {
    Runtime::current().system<RenderSystem>().requestScreenshot(path, superSize);
}

}  // namespace engine
