// A custom skin image the player put in the skins folder: PNG or JPEG, anything else refused.
#include "engine/render/ImageDecoder.h"
#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Smaller caps than the game's keep each input quick; the decoders' checks are the same.
    const engine::ImageLimits limits{1024, 1024, 1u << 20};
    std::string error;
    int w = 0, h = 0;
    bool header = engine::ImageDecoder::readSize(fuzz::bytes(data, size), w, h, error);
    std::optional<engine::DecodedImage> image = engine::ImageDecoder::decode(fuzz::bytes(data, size), limits, error);
    if (image) {
        fuzz::check(header, "a decoded image has a readable header");
        fuzz::check(image->width > 0 && image->height > 0 && image->width <= 1024 && image->height <= 1024,
                    "a decoded image is within the limits");
        fuzz::check(image->rgba.size() == std::size_t(image->width) * std::size_t(image->height) * 4,
                    "a decoded image has all its pixels");
    } else {
        fuzz::check(!error.empty(), "a refused image says why");
    }
    return 0;
}
