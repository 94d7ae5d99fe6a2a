/*
 * Recognises PNG and JPEG data by its first bytes and runs the matching library, either for the
 * header's size alone or for the whole RGBA image. readSize and decode share one run function per
 * format: a null row buffer means header only, and the limits are then not read, so readSize
 * passes null for both. Failures return false or nullopt with a reason in the error text. libpng's
 * simplified calls return their failures, while libjpeg's leave by longjmp, which dictates the
 * order of steps in the JPEG half.
 */
#include "engine/render/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <png.h>

namespace engine {

namespace {

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Only the header when `rows` is null; else the whole image, refused when larger than `limits`.
bool pngRun(std::span<const uint8_t> bytes, const ImageLimits* limits, int& width, int& height,
            std::vector<uint8_t>* rows, std::string& error) {
    // libpng needs the struct zeroed and its version set before the read begins.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("damaged PNG: ") + image.message;
        return false;
    }
    // A dimension beyond the range of int is reported as 0 instead of turning negative in the
    // cast.
    width = image.width > 0x7fffffffu ? 0 : static_cast<int>(image.width);
    height = image.height > 0x7fffffffu ? 0 : static_cast<int>(image.height);
    if (!rows) {
        png_image_free(&image);
        return true;
    }
    // Checked on the unsigned header values before the buffer is allocated. The default limits cap
    // it at 8192 x 8192 x 4 bytes, which is 256 MiB.
    if (image.width == 0 || image.height == 0 || image.width > unsigned(limits->maxWidth) ||
        image.height > unsigned(limits->maxHeight)) {
        error = "PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) + " is larger than " +
                std::to_string(limits->maxWidth) + " x " + std::to_string(limits->maxHeight);
        png_image_free(&image);
        return false;
    }
    // Makes libpng convert every PNG colour type to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which computes the buffer size from the format.
    image.format = PNG_FORMAT_RGBA;
    try {
        rows->assign(PNG_IMAGE_SIZE(image), 0);
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        error = "out of memory";
        return false;
    }
    // A row stride of 0 means tightly packed rows, top row first, which matches the size allocated
    // above.
    if (!png_image_finish_read(&image, nullptr, rows->data(), 0, nullptr)) {
        error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// libjpeg reports errors through a callback that must not return: it jumps back to the decode call.
// The frames it leaves are libjpeg's own, and the function that set the jump point keeps only plain
// values and objects made before it, so nothing is skipped that needs destroying.
struct JpegErrors {
    // Must stay the first member: jpegErrorExit gets a pointer to this part and casts it back to
    // the whole JpegErrors.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegProgress {
    // First member for the same reason: jpegScanLimit casts it back to reach the jump point.
    jpeg_progress_mgr mgr;
    JpegErrors* errors;
};

void jpegErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}  // warnings (corrupt data) are not worth a log line each

// libjpeg calls this while it works. The callback has no return value to stop the decoder with, so
// it jumps out as an error does; with a limit of 100, scan 101 ends the decode.
void jpegScanLimit(j_common_ptr info) {
    if (!info->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > ImageDecoder::maxJpegScans) {
        auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
        std::snprintf(progress->errors->message, sizeof progress->errors->message, "more than %d scans",
                      ImageDecoder::maxJpegScans);
        std::longjmp(progress->errors->jump, 1);
    }
}

// `rows` is the caller's: it is filled here but made and destroyed outside the jump's reach.
bool jpegRun(std::span<const uint8_t> bytes, const ImageLimits* limits, int& width, int& height,
             std::vector<uint8_t>* rows, std::string& error) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    JpegProgress progress;
    // Zeroed so that the destroy call after a failed creation finds a null memory manager and does
    // nothing.
    std::memset(&info, 0, sizeof info);
    std::memset(&progress, 0, sizeof progress);
    errors.message[0] = '\0';
    info.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegErrorExit;
    errors.mgr.emit_message = jpegQuiet;
    progress.mgr.progress_monitor = jpegScanLimit;
    progress.errors = &errors;
    // setjmp gives 0 on the first pass; a fatal error in a later libjpeg call resumes here with 1.
    // It has to come before jpeg_create_decompress, which can itself fail.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("damaged JPEG: ") + errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // Attached only after creation, because jpeg_create_decompress clears the struct apart from a
    // few fields such as the error manager.
    info.progress = &progress.mgr;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    if (!rows) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    // Refused before jpeg_start_decompress, which allocates working memory by image size and, for
    // a progressive file, reads through its scans.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(limits->maxWidth) ||
        info.image_height > unsigned(limits->maxHeight)) {
        jpeg_destroy_decompress(&info);
        error = "JPEG larger than " + std::to_string(limits->maxWidth) + " x " + std::to_string(limits->maxHeight);
        return false;
    }
    // Set after the header, since reading it chooses a default output colour space. This
    // libjpeg-turbo extension writes four bytes per pixel with alpha at 255.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * 4;
    // Caught here because an exception leaving the function would skip destroying the decoder.
    try {
        rows->assign(stride * info.output_height, 0);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&info);
        error = "out of memory";
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // output_scanline advances with each row read, so it is both loop counter and row index:
        // at 100 pixels wide the stride is 400, and row 2 starts at byte 800.
        JSAMPROW row = rows->data() + size_t(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

ImageFormat ImageDecoder::formatOf(std::span<const uint8_t> bytes) {
    // Sizes are tested before the bytes, so an empty or short span is never read past its end and
    // comes out as Unknown.
    if (bytes.size() >= sizeof pngSignature && std::memcmp(bytes.data(), pngSignature, sizeof pngSignature) == 0)
        return ImageFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool ImageDecoder::readSize(std::span<const uint8_t> bytes, int& width, int& height, std::string& error) {
    width = height = 0;
    switch (formatOf(bytes)) {
        case ImageFormat::Png: return pngRun(bytes, nullptr, width, height, nullptr, error);
        case ImageFormat::Jpeg: return jpegRun(bytes, nullptr, width, height, nullptr, error);
        case ImageFormat::Unknown: break;
    }
    error = "not a PNG or JPEG image";
    return false;
}

std::optional<DecodedImage> ImageDecoder::decode(std::span<const uint8_t> bytes, const ImageLimits& limits,
                                                 std::string& error) {
    if (bytes.size() > limits.maxBytes) {
        error = std::to_string(bytes.size()) + " bytes is more than the limit of " + std::to_string(limits.maxBytes);
        return std::nullopt;
    }
    DecodedImage out;
    bool ok = false;
    switch (formatOf(bytes)) {
        case ImageFormat::Png: ok = pngRun(bytes, &limits, out.width, out.height, &out.rgba, error); break;
        case ImageFormat::Jpeg: ok = jpegRun(bytes, &limits, out.width, out.height, &out.rgba, error); break;
        case ImageFormat::Unknown: error = "not a PNG or JPEG image"; break;
    }
    // A failed run may already have set the size or filled some rows; returning nullopt drops
    // them.
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace engine
