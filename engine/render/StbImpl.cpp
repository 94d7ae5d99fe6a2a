// The stb implementations, compiled once and privately (static linkage), so they can never clash
// with another library's copy.
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "engine/render/StbWrappers.h"

namespace engine::stb {

std::vector<uint8_t> decodeRgba8(const uint8_t* bytes, size_t size, int& width, int& height, std::string& error) {
    std::vector<uint8_t> out;
    // stb takes the length as an int, so a size above 0x7fffffff would turn negative in the cast
    // below.
    if (!bytes || size == 0 || size > 0x7fffffff) {
        error = "no image data";
        return out;
    }
    int comp = 0;
    // Asking for 4 channels makes stb expand grey or RGB images to RGBA, which the width * height
    // * 4 copy below relies on; comp receives the file's own channel count and is not used.
    unsigned char* px = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &comp, 4);
    if (!px) {
        const char* why = stbi_failure_reason();
        error = why ? why : "unknown format";
        return out;
    }
    // The pixels sit in stb's own allocation, so they are copied out before stbi_image_free
    // releases them.
    out.assign(px, px + size_t(width) * size_t(height) * 4);
    stbi_image_free(px);
    return out;
}

std::vector<uint8_t> encodePngRgba8(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out;
    // stb hands over encoded bytes through this callback, possibly in several pieces, so each
    // piece is appended to the vector passed as ctx.
    auto sink = [](void* ctx, void* data, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        auto* d = static_cast<uint8_t*>(data);
        v->insert(v->end(), d, d + n);
    };
    // The stride of width * 4 bytes means rows must be tightly packed. A zero or negative
    // dimension skips the encoder and returns an empty vector.
    if (width > 0 && height > 0) stbi_write_png_to_func(sink, &out, width, height, 4, rgba, width * 4);
    return out;
}

std::vector<uint8_t> encodeJpegRgba8(const uint8_t* rgba, int width, int height, int quality) {
    std::vector<uint8_t> out;
    auto sink = [](void* ctx, void* data, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        auto* d = static_cast<uint8_t*>(data);
        v->insert(v->end(), d, d + n);
    };
    if (width > 0 && height > 0) stbi_write_jpg_to_func(sink, &out, width, height, 4, rgba, quality);
    return out;
}

bool bakeFont(const std::vector<uint8_t>& ttf, float pixelHeight, int atlasSize, std::vector<uint8_t>& atlas,
              std::vector<BakedGlyph>& glyphs, float& ascent, float& lineHeight) {
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return false;
    atlas.assign(size_t(atlasSize) * size_t(atlasSize), 0);
    stbtt_bakedchar baked[95];
    int r = stbtt_BakeFontBitmap(ttf.data(), 0, pixelHeight, atlas.data(), atlasSize, atlasSize, 32, 95, baked);
    // Zero means that not one glyph fitted. By then the atlas has been resized, while glyphs,
    // ascent and lineHeight still hold what the caller passed in.
    if (r == 0) return false;
    glyphs.resize(95);
    for (int i = 0; i < 95; ++i) {
        glyphs[i] = {float(baked[i].x0), float(baked[i].y0), float(baked[i].x1), float(baked[i].y1),
                     baked[i].xoff, baked[i].yoff, baked[i].xadvance};
    }
    // The metrics come in font units with a negative descent, so a - d adds the two. With a =
    // 1500, d = -500, gap = 0 and pixelHeight 20, the scale is 0.01, the ascent 15 and the line
    // height 20 pixels.
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    ascent = a * scale;
    lineHeight = (a - d + gap) * scale;
    return true;
}

void bakeFallbackFont(int atlasSize, std::vector<uint8_t>& atlas, std::vector<BakedGlyph>& glyphs, float& ascent,
                      float& lineHeight) {
    // stb_easy_font draws 7-pixel-high glyphs as quads; we scale them by 2 into 16 x 16 cells.
    atlas.assign(size_t(atlasSize) * size_t(atlasSize), 0);
    glyphs.resize(95);
    // With atlasSize 256 a row holds 16 cells, so 'A' (i = 33) goes to column 1, row 2, at pixel
    // (16, 32). atlasSize must be at least 16, or the modulo below divides by zero.
    const int cell = 16, perRow = atlasSize / cell, scale = 2;
    static char buffer[4000];
    for (int i = 0; i < 95; ++i) {
        char text[2] = {char(32 + i), 0};
        int quads = stb_easy_font_print(0, 0, text, nullptr, buffer, sizeof(buffer));
        int cx = (i % perRow) * cell, cy = (i / perRow) * cell;
        // V matches the 16-byte vertex that stb_easy_font writes. A quad has four of them, and
        // corners 0 and 2 are opposite, which is enough to fill its rectangle.
        struct V { float x, y, z; unsigned char c[4]; };
        auto* v = reinterpret_cast<V*>(buffer);
        for (int q = 0; q < quads; ++q) {
            int x0 = int(v[q * 4].x) * scale, y0 = int(v[q * 4].y) * scale;
            int x1 = int(v[q * 4 + 2].x) * scale, y1 = int(v[q * 4 + 2].y) * scale;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    int px = cx + 1 + x, py = cy + 1 + y;
                    if (px >= 0 && py >= 0 && px < atlasSize && py < atlasSize) atlas[size_t(py) * atlasSize + px] = 255;
                }
        }
        int w = stb_easy_font_width(text) * scale;
        // The offset of -1 cancels the one-pixel margin left inside the cell, and -12 puts row 12
        // of the cell on the pen's line, in step with the ascent set below.
        glyphs[i] = {float(cx), float(cy), float(cx + cell), float(cy + cell), -1.0f, -12.0f, float(w + scale)};
    }
    ascent = 12.0f;
    lineHeight = 18.0f;
}

}  // namespace engine::stb
