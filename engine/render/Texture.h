#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class TextureDimension { Tex2D, Cube };

// Base of every texture. The GPU copy (if any) is made by the render device on first use and
// refreshed whenever `version` grows; a texture never touches the GPU itself.
class Texture : public Object, public std::enable_shared_from_this<Texture> {
public:
    Texture();
    Texture(const Texture& other);
    ~Texture() override;

    int width() const { return width_; }
    int height() const { return height_; }
    virtual TextureDimension dimension() const { return TextureDimension::Tex2D; }

    FilterMode filterMode() const { return filterMode_; }
    void setFilterMode(FilterMode m) { filterMode_ = m; touch(); }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(TextureWrapMode m) { wrapMode_ = m; touch(); }
    int anisoLevel() const { return anisoLevel_; }
    void setAnisoLevel(int level) { anisoLevel_ = level; touch(); }

    // Identity of the GPU copy and the change counter it follows.
    uint64_t gpuId() const { return gpuId_; }
    uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // A shared handle when the texture is owned by one (textures made with create() or by the
    // resource registry are); null otherwise.
    template <class T = Texture>
    std::shared_ptr<T> shared() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

protected:
    int width_ = 0;
    int height_ = 0;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    int anisoLevel_ = 1;

private:
    uint64_t gpuId_;
    uint64_t version_ = 1;
};

// A unique id for a GPU-side copy (meshes, textures, render targets).
uint64_t newGpuResourceId();

}  // namespace engine
