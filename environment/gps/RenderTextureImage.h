#pragma once
#include "engine/core/Behaviour.h"

namespace engine {
class RawImage;
}

// Beside a raw image: each frame it shows the GPS camera's texture at the image's own size in screen
// pixels (the GPS view of the screen). Hidden, it lets the camera stop drawing.
class RenderTextureImage : public engine::Cloneable<RenderTextureImage> {
public:
    const char* typeName() const override { return "RenderTextureImage"; }
    // The image's size in screen pixels (its rect times its canvas's scale factor), at least 1 x 1.
    static void pixelSize(const engine::RawImage& image, int& width, int& height);
    void update() override;
    void onDisable() override;
};
