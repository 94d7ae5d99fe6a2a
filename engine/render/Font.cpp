/*
 * Turns baked glyph data into a Font: an atlas texture, quads measured from the pen and a material
 * made on demand. The TrueType and built-in paths each bake coverage and glyph boxes, then meet in
 * fromAtlas, which flips both from top-first to bottom-first. The shared fonts are built on first
 * use and kept for the life of the process.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/render/Material.h"
#include "engine/render/StbWrappers.h"
#include "engine/render/Texture2D.h"

namespace engine {

// `glyphData` must point to a std::vector<stb::BakedGlyph>; the void pointer keeps the stb types
// out of the header. It is read during the call and not kept, so a caller's local vector will do.
std::shared_ptr<Font> Font::fromAtlas(const std::vector<uint8_t>& coverage, int atlasSize, const void* glyphData,
                                      float ascent, float lineHeight, float pixelSize, std::string name) {
    auto* baked = static_cast<const std::vector<stb::BakedGlyph>*>(glyphData);
    auto f = std::make_shared<Font>();
    f->setName(std::move(name));
    f->pixelSize_ = pixelSize;
    f->ascent_ = ascent;
    f->lineHeight_ = lineHeight;
    f->texture_ = Texture2D::create(atlasSize, atlasSize, TextureFormat::RGBA32, false);
    f->texture_->setName(f->name() + " atlas");
    f->texture_->setWrapMode(TextureWrapMode::Clamp);
    // Atlas rows come top first; ours start at the bottom.
    std::vector<Color32> px(size_t(atlasSize) * size_t(atlasSize));
    for (int y = 0; y < atlasSize; ++y)
        for (int x = 0; x < atlasSize; ++x)
            px[size_t(atlasSize - 1 - y) * size_t(atlasSize) + size_t(x)] = {255, 255, 255, coverage[size_t(y) * size_t(atlasSize) + size_t(x)]};
    f->texture_->setPixels32(px);
    f->texture_->apply(false);
    float s = float(atlasSize);
    for (auto& g : *baked) {
        Glyph o;
        o.u0 = g.x0 / s;
        o.u1 = g.x1 / s;
        // The flip swaps top and bottom: in a 512 atlas, a box from y0 = 128 to y1 = 192 gets v0 =
        // 1 - 0.375 = 0.625 and v1 = 0.75.
        o.v0 = 1.0f - g.y1 / s;
        o.v1 = 1.0f - g.y0 / s;
        o.x0 = g.xoff;
        o.x1 = g.xoff + (g.x1 - g.x0);
        // Baked offsets run downwards from the baseline: yoff = -20 with a box 26 high gives y1 =
        // 20 and y0 = -6, a descender.
        o.y1 = -g.yoff;
        o.y0 = -g.yoff - (g.y1 - g.y0);
        o.advance = g.xadvance;
        f->glyphs_.push_back(o);
    }
    return f;
}

std::shared_ptr<Font> Font::fromTrueType(const std::vector<uint8_t>& ttf, float pixelSize, std::string name) {
    std::vector<uint8_t> atlas;
    std::vector<stb::BakedGlyph> glyphs;
    float ascent = 0, line = 0;
    if (!stb::bakeFont(ttf, pixelSize, 512, atlas, glyphs, ascent, line)) return nullptr;
    return fromAtlas(atlas, 512, &glyphs, ascent, line, pixelSize, name.empty() ? "Font" : std::move(name));
}

std::shared_ptr<Font> Font::builtin() {
    static std::shared_ptr<Font> f = [] {
        std::vector<uint8_t> atlas;
        std::vector<stb::BakedGlyph> glyphs;
        float ascent = 0, line = 0;
        stb::bakeFallbackFont(256, atlas, glyphs, ascent, line);
        return fromAtlas(atlas, 256, &glyphs, ascent, line, 16.0f, "Built-in font");
    }();
    return f;
}

std::shared_ptr<Font> Font::defaultFont() {
    static std::shared_ptr<Font> f = [] {
        const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        // A missing file and bytes that do not bake both fall through to the built-in font.
        if (auto bytes = FileSystem::readAllBytes(path))
            if (auto font = fromTrueType(*bytes, 32.0f, "DejaVu Sans")) return font;
        Log::info("Font ", path, " not found: texts use the built-in font");
        return builtin();
    }();
    return f;
}

const Font::Glyph* Font::glyph(char c) const {
    int i = int(static_cast<unsigned char>(c)) - 32;
    // Characters outside the baked range show as '?', index 31; the result is null when the font
    // has not even that many glyphs.
    if (i < 0 || size_t(i) >= glyphs_.size()) i = '?' - 32;
    return size_t(i) < glyphs_.size() ? &glyphs_[size_t(i)] : nullptr;
}

const std::shared_ptr<Material>& Font::material() {
    if (!material_) {
        material_ = Material::create("GUI/Text Shader");
        material_->setName(name() + " material");
        material_->setMainTexture(texture_);
    }
    return material_;
}

}  // namespace engine
