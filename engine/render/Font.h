#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Material;
class Texture2D;

// A bitmap font of the printable ASCII glyphs baked into an atlas (white, coverage in alpha).
class Font : public Object, public std::enable_shared_from_this<Font> {
public:
    struct Glyph {
        float u0, v0, u1, v1;        // atlas rectangle (normalised, v up)
        float x0, y0, x1, y1;        // quad relative to the pen on the baseline, pixels, y up
        float advance;
    };
    // From TrueType bytes baked at `pixelSize`; null when the bytes are not a font.
    static std::shared_ptr<Font> fromTrueType(const std::vector<uint8_t>& ttf, float pixelSize = 32.0f, std::string name = "");
    // The built-in vector font rasterised (always works).
    static std::shared_ptr<Font> builtin();
    // DejaVu Sans from the system fonts, else the built-in font.
    static std::shared_ptr<Font> defaultFont();

    float pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }
    const Glyph* glyph(char c) const;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // "GUI/Text Shader" with the atlas.
    const std::shared_ptr<Material>& material();

private:
    static std::shared_ptr<Font> fromAtlas(const std::vector<uint8_t>& coverage, int atlasSize, const void* glyphs,
                                           float ascent, float lineHeight, float pixelSize, std::string name);
    float pixelSize_ = 16.0f;
    float ascent_ = 12.0f;
    float lineHeight_ = 16.0f;
    std::vector<Glyph> glyphs_;
    std::shared_ptr<Texture2D> texture_;
    std::shared_ptr<Material> material_;
};

}  // namespace engine
