/*
 * Keeps the description of a render target, the one pointer to the active target, a pool of
 * temporary targets and the CPU images, which take memory only once asked for. Resizing or
 * releasing empties the images, and the next cpuColor or cpuDepth call builds them again for the
 * current size and face count. getTemporary takes a target out of the pool or creates one, and
 * releaseTemporary puts it back.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/render/RenderDevice.h"

namespace engine {

namespace {
// Returns a reference so that callers can assign as well as read; the pointer owns nothing.
RenderTexture*& activeRaw() {
    static RenderTexture* raw = nullptr;
    return raw;
}
std::vector<std::shared_ptr<RenderTexture>>& temporaryPool() {
    static std::vector<std::shared_ptr<RenderTexture>> pool;
    return pool;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : format_(format), depth_(depth) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    wrapMode_ = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture() {
    if (activeRaw() == this) activeRaw() = nullptr;
}

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height, int depth, RenderTextureFormat format) {
    return std::make_shared<RenderTexture>(width, height, depth, format);
}

void RenderTexture::setSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    cpuColor_.clear();
    cpuDepth_.clear();
    touch();
}

void RenderTexture::release() {
    created_ = false;
    cpuColor_.clear();
    cpuDepth_.clear();
    RenderDevice::releaseGpuResource(gpuId());
    touch();
}

RenderTexture* RenderTexture::active() { return activeRaw(); }

void RenderTexture::setActive(RenderTexture* rt) {
    // The destructor clears it, so a destroyed target reads as the screen.
    activeRaw() = rt;
}

std::shared_ptr<RenderTexture> RenderTexture::getTemporary(int width, int height, int depth, RenderTextureFormat format) {
    auto& pool = temporaryPool();
    for (size_t i = 0; i < pool.size(); ++i) {
        auto& rt = pool[i];
        // The match is exact: a request for 256 x 256 with depth 0 does not take a pooled 256 x
        // 256 with depth 24. A reused target still has the contents and settings its last user
        // left.
        if (rt->width() == width && rt->height() == height && rt->depth() == depth && rt->format() == format) {
            // Copied before the erase, because rt refers to an element of the vector being erased.
            auto found = rt;
            pool.erase(pool.begin() + ptrdiff_t(i));
            return found;
        }
    }
    return create(width, height, depth, format);
}

void RenderTexture::releaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt) return;
    auto& pool = temporaryPool();
    pool.push_back(rt);
    // The ninth entry pushes out the oldest one, which is destroyed unless someone else still
    // holds it.
    if (pool.size() > 8) pool.erase(pool.begin());
}

std::vector<float>& RenderTexture::cpuColor(int face) {
    // A change of dimension alters the face count (1 to 6 for a cube), and that drops the images
    // of all faces.
    if (cpuColor_.size() != size_t(faceCount())) cpuColor_.assign(size_t(faceCount()), {});
    auto& img = cpuColor_[size_t(std::clamp(face, 0, faceCount() - 1))];
    size_t n = size_t(width_) * size_t(height_) * 4;
    // Four floats per pixel, so a 4 x 2 target has 32, starting as transparent black.
    if (img.size() != n) img.assign(n, 0.0f);
    return img;
}

std::vector<float>& RenderTexture::cpuDepth(int face) {
    if (cpuDepth_.size() != size_t(faceCount())) cpuDepth_.assign(size_t(faceCount()), {});
    auto& img = cpuDepth_[size_t(std::clamp(face, 0, faceCount() - 1))];
    size_t n = size_t(width_) * size_t(height_);
    // One float per pixel, and every pixel starts at depth 1.
    if (img.size() != n) img.assign(n, 1.0f);
    return img;
}

}  // namespace engine
