#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Largest image a decode accepts; larger ones are refused before any pixel is decoded.
struct ImageLimits {
    int maxWidth = 8192;
    int maxHeight = 8192;
    size_t maxBytes = 64u << 20;
};

enum class ImageFormat { Unknown, Png, Jpeg };

// An image decoded to RGBA8, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes images that come from outside the game (the player's skins): PNG with libpng, JPEG with
// libjpeg-turbo, both hardened against hostile files upstream. Every other format is refused. Any
// thread; no state.
class ImageDecoder {
public:
    // The format the first bytes announce.
    static ImageFormat formatOf(std::span<const uint8_t> bytes);
    // Width and height from the header alone; false (with the reason) when it is not a readable PNG
    // or JPEG header.
    static bool readSize(std::span<const uint8_t> bytes, int& width, int& height, std::string& error);
    // The whole image, or nothing (with the reason) when it is damaged, of another format, or larger
    // than the limits in bytes or in pixels.
    static std::optional<DecodedImage> decode(std::span<const uint8_t> bytes, const ImageLimits& limits,
                                              std::string& error);
    // Progressive JPEGs with more scans than this are refused: each scan redoes the whole image, so a
    // small file could make the decoder work for minutes.
    static constexpr int maxJpegScans = 100;
};

}  // namespace engine
