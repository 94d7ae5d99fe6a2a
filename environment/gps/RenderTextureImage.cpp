/*
 * Shows the GPS camera's picture in a raw image: update measures the image in screen pixels, asks
 * the camera for a texture of that size and hands it over, and onDisable takes the texture back
 * and releases the camera's.
 */
#include "environment/gps/RenderTextureImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "environment/gps/GpsCamera.h"

void RenderTextureImage::pixelSize(const engine::RawImage& image, int& width, int& height) {
    float scale = 1.0f;
    if (engine::Canvas* c = image.canvas())
        if (engine::Canvas* root = c->rootCanvas()) scale = root->scaleFactor();
    engine::Rect r;
    if (auto* rt = engine::RectTransform::of(image.gameObject())) r = rt->rect();
    // A rect 200.4 wide at scale 1.5 gives 300.6 and rounds to 301; a collapsed rect still asks
    // for one pixel.
    width = std::max(1, static_cast<int>(std::lround(r.width * scale)));
    height = std::max(1, static_cast<int>(std::lround(r.height * scale)));
}

void RenderTextureImage::update() {
    auto* image = getComponent<engine::RawImage>();
    GpsCamera* camera = GpsCamera::instance;
    if (!image || !camera) return;
    int w = 1, h = 1;
    pixelSize(*image, w, h);
    auto texture = camera->getRenderTexture(w, h);
    if (texture && image->texture() != texture) image->setTexture(texture);
}

void RenderTextureImage::onDisable() {
    if (auto* image = getComponent<engine::RawImage>()) image->setTexture(nullptr);
    if (GpsCamera* camera = GpsCamera::instance) camera->releaseRenderTexture();
}
