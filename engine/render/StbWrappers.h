#pragma once
// Our only door to the stb libraries, whose implementations are compiled privately in StbImpl.cpp.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::stb {

// Decodes PNG or JPEG to RGBA8 rows, top row first. Empty on failure, with the reason in `error`.
// Only for images the game made itself (screenshots): files from outside go through ImageDecoder.
std::vector<uint8_t> decodeRgba8(const uint8_t* bytes, size_t size, int& width, int& height, std::string& error);
// PNG of RGBA8 rows given top row first.
std::vector<uint8_t> encodePngRgba8(const uint8_t* rgba, int width, int height);
// Baseline JPEG of RGBA8 rows given top row first (alpha dropped); quality 1..100.
std::vector<uint8_t> encodeJpegRgba8(const uint8_t* rgba, int width, int height, int quality = 90);

// Glyph baking for text meshes: ASCII 32..126 into a single-channel atlas.
struct BakedGlyph {
    float x0, y0, x1, y1;      // atlas rectangle in pixels
    float xoff, yoff, xadvance;  // placement relative to the pen (y down)
};
bool bakeFont(const std::vector<uint8_t>& ttf, float pixelHeight, int atlasSize, std::vector<uint8_t>& atlas,
              std::vector<BakedGlyph>& glyphs, float& ascent, float& lineHeight);
// The built-in fallback: glyphs drawn from stb's tiny vector font into an atlas.
void bakeFallbackFont(int atlasSize, std::vector<uint8_t>& atlas, std::vector<BakedGlyph>& glyphs, float& ascent,
                      float& lineHeight);

}  // namespace engine::stb
