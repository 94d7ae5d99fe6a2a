/*
 * Keeps a texture's pixels in CPU memory and converts between colours, bytes, floats and image
 * files. Pixels live in bytes_ or floats_, four values each, and isFloat() decides which of the
 * two is in use. Pixel writes such as setPixel() and fill() do not raise the version, so callers
 * finish with apply(); reinitialize() and a successful loadImage() raise it themselves. Rows run
 * bottom first here but top first in image files, so loading and encoding both flip them.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/StbWrappers.h"

namespace engine {

namespace {
// Shared by all textures, so it is read and written under the mutex; imageLimits() hands out a
// copy that stays valid after the lock is gone.
ImageLimits gLimits;
std::mutex gLimitsMutex;

// Clamps first, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.7 becomes 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(Mathf::clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : format_(format), mipChain_(mipChain) {
    reinitialize(width, height, format, mipChain);
}

std::shared_ptr<Texture2D> Texture2D::create(int width, int height, TextureFormat format, bool mipChain) {
    return std::make_shared<Texture2D>(width, height, format, mipChain);
}

void Texture2D::reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    // Negative sizes become 0, which gives an empty texture.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Must be set before isFloat() is asked below, since that reads format_. Exactly one buffer is
    // filled and the other emptied.
    format_ = format;
    mipChain_ = mipChain;
    size_t n = size_t(width_) * size_t(height_) * 4;
    if (isFloat()) {
        floats_.assign(n, 0.0f);
        bytes_.clear();
    } else {
        bytes_.assign(n, 0);
        floats_.clear();
    }
    touch();
}

int Texture2D::mipmapCount() const {
    if (!mipChain_) return 1;
    int n = 1, s = std::max(width_, height_);
    // Halves the longer side down to 1, rounding down: 8 x 2 gives 8, 4, 2, 1, so 4 levels. An
    // empty texture reports 1.
    while (s > 1) {
        s /= 2;
        ++n;
    }
    return n;
}

Color Texture2D::getPixel(int x, int y) const {
    // An empty texture has no edge to clamp to: std::clamp needs its upper bound to be no less
    // than its lower, and width_ - 1 would be -1.
    if (width_ <= 0 || height_ <= 0) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    size_t i = index(x, y);
    if (isFloat()) return {floats_[i], floats_[i + 1], floats_[i + 2], floats_[i + 3]};
    return Color::fromBytes(bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]);
}

Color Texture2D::getPixelBilinear(float u, float v) const {
    if (width_ <= 0 || height_ <= 0) return Color::clear();
    // Texel centres lie at half positions, hence the -0.5. With width 4, u = 0.5 gives fx = 1.5,
    // an even mix of texels 1 and 2. At u = 0, x0 is -1 and getPixel() clamps it to the edge
    // texel.
    float fx = Mathf::clamp01(u) * float(width_) - 0.5f, fy = Mathf::clamp01(v) * float(height_) - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    Color a = Color::lerpUnclamped(getPixel(x0, y0), getPixel(x0 + 1, y0), tx);
    Color b = Color::lerpUnclamped(getPixel(x0, y0 + 1), getPixel(x0 + 1, y0 + 1), tx);
    return Color::lerpUnclamped(a, b, ty);
}

void Texture2D::setPixel(int x, int y, Color c) {
    // Writes outside the texture are dropped, unlike reads, which clamp. Block writes rely on this
    // to clip themselves.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = index(x, y);
    if (isFloat()) {
        floats_[i] = c.r;
        floats_[i + 1] = c.g;
        floats_[i + 2] = c.b;
        floats_[i + 3] = c.a;
    } else {
        bytes_[i] = toByte(c.r);
        bytes_[i + 1] = toByte(c.g);
        bytes_[i + 2] = toByte(c.b);
        bytes_[i + 3] = toByte(c.a);
    }
}

std::vector<Color> Texture2D::getPixels() const { return getPixels(0, 0, width_, height_); }

std::vector<Color> Texture2D::getPixels(int x, int y, int w, int h) const {
    std::vector<Color> out;
    if (w <= 0 || h <= 0) return out;
    out.reserve(size_t(w) * size_t(h));
    // A block reaching past the texture repeats the edge pixels, because getPixel() clamps.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(getPixel(x + i, y + j));
    return out;
}

void Texture2D::setPixels(std::span<const Color> colors) { setPixels(0, 0, width_, height_, colors); }

void Texture2D::setPixels(int x, int y, int w, int h, std::span<const Color> colors) {
    // The sign tests come first because a negative size cast to size_t would turn huge. On failure
    // no pixel is written.
    if (w < 0 || h < 0 || colors.size() < size_t(w) * size_t(h)) {
        Log::error("Texture2D.setPixels: ", colors.size(), " colours for a ", w, " x ", h, " block");
        return;
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) setPixel(x + i, y + j, colors[size_t(j) * size_t(w) + size_t(i)]);
}

std::vector<Color32> Texture2D::getPixels32() const {
    std::vector<Color32> out;
    out.reserve(size_t(width_) * size_t(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (isFloat()) {
                out.push_back(Color32::fromColor(getPixel(x, y)));
            } else {
                size_t i = index(x, y);
                out.push_back({bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]});
            }
        }
    return out;
}

void Texture2D::setPixels32(std::span<const Color32> colors) {
    // Extra colours are ignored; too few leave the texture untouched.
    if (colors.size() < size_t(width_) * size_t(height_)) {
        Log::error("Texture2D.setPixels32: too few colours");
        return;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, colors[size_t(y) * size_t(width_) + size_t(x)].toColor());
}

void Texture2D::fill(Color c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, c);
}

// Raising the version is all that is needed for the render device to refresh its copy. The mipmap
// flag has no effect here.
void Texture2D::apply(bool) { touch(); }

void Texture2D::readPixels(RectInt source, int destX, int destY, bool) {
    if (source.width <= 0 || source.height <= 0) return;
    std::vector<float> rgba = RenderDevice::current().readPixels(RenderTexture::active(), source);
    // A short read-back leaves the pixels as they were. After a full one the caller still needs
    // apply() to show the result.
    if (rgba.size() < size_t(source.width) * size_t(source.height) * 4) return;
    for (int j = 0; j < source.height; ++j)
        for (int i = 0; i < source.width; ++i) {
            size_t k = (size_t(j) * size_t(source.width) + size_t(i)) * 4;
            setPixel(destX + i, destY + j, {rgba[k], rgba[k + 1], rgba[k + 2], rgba[k + 3]});
        }
}

void Texture2D::setImageLimits(ImageLimits limits) {
    std::lock_guard lock(gLimitsMutex);
    gLimits = limits;
}

ImageLimits Texture2D::imageLimits() {
    std::lock_guard lock(gLimitsMutex);
    return gLimits;
}

bool Texture2D::loadImage(std::span<const uint8_t> bytes) {
    std::string error;
    // Decoding finishes before any member changes, which is why a refused image leaves the texture
    // intact.
    std::optional<DecodedImage> image = ImageDecoder::decode(bytes, imageLimits(), error);
    if (!image) {
        Log::warning("Image refused: ", error);
        return false;
    }
    const int w = image->width, h = image->height;
    const std::vector<uint8_t>& rgba = image->rgba;
    bool wasFloat = isFloat();
    // The decoded data is 8-bit, so a float texture switches to RGBA32; otherwise bytes_ would be
    // empty when the rows are copied in. Other formats keep theirs.
    reinitialize(w, h, wasFloat ? TextureFormat::RGBA32 : format_, mipChain_);
    // Images come top row first; ours start at the bottom.
    for (int y = 0; y < h; ++y)
        std::copy_n(rgba.begin() + ptrdiff_t(size_t(h - 1 - y) * size_t(w) * 4), size_t(w) * 4,
                    bytes_.begin() + ptrdiff_t(size_t(y) * size_t(w) * 4));
    touch();
    return true;
}

std::vector<uint8_t> Texture2D::encodeToPNG() const {
    std::vector<uint8_t> rows(size_t(width_) * size_t(height_) * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // The same flip as in loadImage(), so the PNG's first row is the texture's top row.
            size_t dst = (size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4;
            if (isFloat()) {
                Color c = getPixel(x, y);
                rows[dst] = toByte(c.r);
                rows[dst + 1] = toByte(c.g);
                rows[dst + 2] = toByte(c.b);
                rows[dst + 3] = toByte(c.a);
            } else {
                std::copy_n(bytes_.begin() + ptrdiff_t(index(x, y)), 4, rows.begin() + ptrdiff_t(dst));
            }
        }
    return stb::encodePngRgba8(rows.data(), width_, height_);
}

namespace {
std::shared_ptr<Texture2D> solid(const char* name, Color c) {
    auto t = Texture2D::create(4, 4, TextureFormat::RGBA32, false);
    t->setName(name);
    t->fill(c);
    t->apply();
    return t;
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::whiteTexture() {
    // Built on the first call and then shared, so painting on the returned texture changes it for
    // every holder. The other three work the same way.
    static auto t = solid("white", Color::white());
    return t;
}
std::shared_ptr<Texture2D> Texture2D::blackTexture() {
    static auto t = solid("black", Color::black());
    return t;
}
std::shared_ptr<Texture2D> Texture2D::grayTexture() {
    static auto t = solid("grey", Color(0.5f, 0.5f, 0.5f, 1.0f));
    return t;
}
std::shared_ptr<Texture2D> Texture2D::normalTexture() {
    // Under the usual n * 2 - 1 decoding this is (0, 0, 1), a normal pointing straight out of the
    // surface.
    static auto t = solid("bump", Color(0.5f, 0.5f, 1.0f, 1.0f));
    return t;
}

}  // namespace engine
