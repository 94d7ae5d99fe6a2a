#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Color32.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextureFormat { RGBA32, RGB24, Alpha8, RGBAHalf, RGBAFloat };

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt&) const = default;
};


// A texture with CPU pixels, row 0 at the bottom. 8-bit formats keep bytes, half and float formats keep
// floats; `apply` hands the pixels to the GPU on the next draw.
class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    static std::shared_ptr<Texture2D> create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                             bool mipChain = true);

    TextureFormat format() const { return format_; }
    bool isFloat() const { return format_ == TextureFormat::RGBAHalf || format_ == TextureFormat::RGBAFloat; }
    bool mipmap() const { return mipChain_; }
    int mipmapCount() const;

    Color getPixel(int x, int y) const;  // clamped to the edges
    Color getPixelBilinear(float u, float v) const;  // normalised coordinates, clamped
    void setPixel(int x, int y, Color c);
    std::vector<Color> getPixels() const;
    std::vector<Color> getPixels(int x, int y, int w, int h) const;
    void setPixels(std::span<const Color> colors);
    void setPixels(int x, int y, int w, int h, std::span<const Color> colors);
    std::vector<Color32> getPixels32() const;
    void setPixels32(std::span<const Color32> colors);
    void fill(Color c);
    // Makes the pixel changes visible to drawing.
    void apply(bool updateMipmaps = true);
    // New size and format; the pixels become transparent black.
    void reinitialize(int width, int height, TextureFormat format, bool mipChain);
    // Reads pixels from the active render target (the screen when none) into this texture.
    void readPixels(RectInt source, int destX, int destY, bool recalculateMipMaps = true);
    // Kept for callers that compress textures: pixels stay as they are.
    void compress(bool /*highQuality*/) {}

    // Decodes PNG or JPEG bytes into this texture, which takes the image's size. A corrupt image, one of
    // another format, or one larger than the limits (imageLimits) is refused with a log line and leaves
    // the texture as it was. Safe for files the player supplies (see ImageDecoder).
    bool loadImage(std::span<const uint8_t> bytes);
    std::vector<uint8_t> encodeToPNG() const;

    static void setImageLimits(ImageLimits limits);
    static ImageLimits imageLimits();

    // Raw storage for the render device: bytes (RGBA8) or floats (RGBA), bottom row first.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const std::vector<float>& floats() const { return floats_; }

    // Shared 4x4 textures: white, black, grey, flat normal; the defaults of unset texture properties.
    static std::shared_ptr<Texture2D> whiteTexture();
    static std::shared_ptr<Texture2D> blackTexture();
    static std::shared_ptr<Texture2D> grayTexture();
    static std::shared_ptr<Texture2D> normalTexture();

private:
    size_t index(int x, int y) const { return (size_t(y) * size_t(width_) + size_t(x)) * 4; }
    TextureFormat format_;
    bool mipChain_;
    std::vector<uint8_t> bytes_;
    std::vector<float> floats_;
};

}  // namespace engine
