#pragma once
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, ARGBHalf, ARGBFloat, Default = ARGB32, DefaultHDR = ARGBHalf };

// A texture cameras draw into: 2-D or a cube map (drawn face by face), 8-bit or half/float colour,
// an optional 16/24-bit depth buffer and multisampling. The null device keeps a CPU image of it (float
// RGBA per face, row 0 at the bottom) that its rasteriser fills and `Texture2D::readPixels` reads.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;
    static std::shared_ptr<RenderTexture> create(int width, int height, int depth = 24,
                                                 RenderTextureFormat format = RenderTextureFormat::ARGB32);

    TextureDimension dimension() const override { return dimension_; }
    void setDimension(TextureDimension d) { dimension_ = d; touch(); }
    RenderTextureFormat format() const { return format_; }
    bool isFloat() const { return format_ != RenderTextureFormat::ARGB32; }
    int depth() const { return depth_; }
    void setDepth(int bits) { depth_ = bits; touch(); }
    int antiAliasing() const { return antiAliasing_; }
    void setAntiAliasing(int samples) { antiAliasing_ = samples < 1 ? 1 : samples; touch(); }
    bool useMipMap() const { return useMipMap_; }
    void setUseMipMap(bool m) { useMipMap_ = m; touch(); }
    // Changes the size (drops the current contents).
    void setSize(int width, int height);
    int faceCount() const { return dimension_ == TextureDimension::Cube ? 6 : 1; }

    // The GPU copy is made on first use; create/release only mark it.
    bool create() { created_ = true; return true; }
    void release();
    bool isCreated() const { return created_; }

    // Where immediate drawing and Texture2D::readPixels go; null is the screen.
    static RenderTexture* active();
    static void setActive(RenderTexture* rt);

    // Pooled targets for short-lived work (post-processes, icon renders).
    static std::shared_ptr<RenderTexture> getTemporary(int width, int height, int depth = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static void releaseTemporary(const std::shared_ptr<RenderTexture>& rt);

    // CPU image of the null device: float RGBA per pixel, lazily sized; depth likewise.
    std::vector<float>& cpuColor(int face = 0);
    std::vector<float>& cpuDepth(int face = 0);

private:
    RenderTextureFormat format_;
    int depth_;
    int antiAliasing_ = 1;
    bool useMipMap_ = false;
    bool created_ = false;
    TextureDimension dimension_ = TextureDimension::Tex2D;
    std::vector<std::vector<float>> cpuColor_;
    std::vector<std::vector<float>> cpuDepth_;
};

}  // namespace engine
