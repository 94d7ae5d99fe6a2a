/*
 * Gives each texture its own id for a GPU copy and passes that id to the render device when the
 * texture is destroyed.
 */
#include "engine/render/Texture.h"

#include "engine/render/RenderDevice.h"

namespace engine {

uint64_t newGpuResourceId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

Texture::Texture() : gpuId_(newGpuResourceId()) {}

// The copy needs a fresh id because each destructor releases its own; version_ is not copied and
// starts again at 1.
Texture::Texture(const Texture& other)
    : Object(other), std::enable_shared_from_this<Texture>(), width_(other.width_), height_(other.height_),
      filterMode_(other.filterMode_), wrapMode_(other.wrapMode_), anisoLevel_(other.anisoLevel_),
      gpuId_(newGpuResourceId()) {}

Texture::~Texture() { RenderDevice::releaseGpuResource(gpuId_); }

}  // namespace engine
