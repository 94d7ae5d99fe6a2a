#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of a texture with a pivot, as the UI shows it.
class Sprite : public Object {
public:
    Sprite() = default;
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f)
        : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {}
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f) {
        return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
    }
    // The whole texture, pivot at its centre.
    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture) {
        Rect r(0, 0, texture ? float(texture->width()) : 0.0f, texture ? float(texture->height()) : 0.0f);
        return create(std::move(texture), r);
    }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Edges kept unstretched when the UI draws the sprite sliced: left, bottom, right, top in pixels.
    Vector4 border() const { return border_; }
    void setBorder(Vector4 border) { border_ = border; }
    // The rectangle in normalised texture coordinates.
    Rect uvRect() const {
        if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
        float w = float(texture_->width()), h = float(texture_->height());
        return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
    }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

}  // namespace engine
