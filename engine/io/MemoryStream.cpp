/*
 * Serves reads and writes from one of two stores, and a non-null view pointer decides which: the
 * view when set, the owned vector otherwise. Reading goes through bytes(), so it works the same
 * for both, while writing and resizing refuse a view. One position is shared by reads and writes.
 */
#include "engine/io/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace engine {

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes) : owned_(std::move(bytes)) {}

MemoryStream MemoryStream::readOnly(std::span<const std::uint8_t> bytes) {
    MemoryStream s;
    // A non-null view marks the stream read-only, even for an empty span.
    static const std::uint8_t empty = 0;
    s.view_ = bytes.empty() ? &empty : bytes.data();
    s.viewSize_ = bytes.size();
    return s;
}

std::span<const std::uint8_t> MemoryStream::bytes() const {
    if (view_) return {view_, viewSize_};
    return owned_;
}

std::vector<std::uint8_t> MemoryStream::takeBytes() {
    std::vector<std::uint8_t> out;
    if (view_) {
        out.assign(view_, view_ + viewSize_);
        // The view pointer stays set, so the emptied stream is still read-only.
        viewSize_ = 0;
    } else {
        out = std::move(owned_);
        // A moved-from vector has unspecified content, so clear() makes it empty for certain.
        owned_.clear();
    }
    position_ = 0;
    return out;
}

std::int64_t MemoryStream::length() const {
    return static_cast<std::int64_t>(view_ ? viewSize_ : owned_.size());
}

std::size_t MemoryStream::read(std::span<std::uint8_t> dst) {
    auto data = bytes();
    if (position_ >= static_cast<std::int64_t>(data.size())) return 0;
    // With 10 bytes, position 8 and room for 4, n is 2 and the position ends at 10.
    std::size_t n = std::min(dst.size(), data.size() - static_cast<std::size_t>(position_));
    if (n > 0) std::memcpy(dst.data(), data.data() + position_, n);
    position_ += static_cast<std::int64_t>(n);
    return n;
}

bool MemoryStream::write(std::span<const std::uint8_t> src) {
    if (view_) return false;
    // Returns before the resize, so an empty write past the end adds no length.
    if (src.empty()) return true;
    auto end = static_cast<std::size_t>(position_) + src.size();
    if (end > owned_.size()) owned_.resize(end);  // zero-fills a gap after a seek past the end
    std::memcpy(owned_.data() + position_, src.data(), src.size());
    position_ = static_cast<std::int64_t>(end);
    return true;
}

bool MemoryStream::seek(std::int64_t position) {
    if (position < 0) return false;
    position_ = position;
    return true;
}

bool MemoryStream::setLength(std::int64_t length) {
    if (view_ || length < 0) return false;
    owned_.resize(static_cast<std::size_t>(length));
    position_ = std::min(position_, length);
    return true;
}

}  // namespace engine
