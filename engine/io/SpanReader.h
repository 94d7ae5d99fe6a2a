#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "engine/io/ReadError.h"

namespace engine {

// Reads what BinaryWriter writes straight from bytes in memory, with BinaryReader's checks and
// errors. For long runs of small values (the map's object records): no stream call per value.
class SpanReader {
public:
    explicit SpanReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::int64_t position() const { return static_cast<std::int64_t>(at_); }
    std::int64_t remaining() const { return static_cast<std::int64_t>(bytes_.size() - at_); }

    // Fills `out` completely.
    void readBytes(std::span<std::uint8_t> out) {
        need(static_cast<std::int64_t>(out.size()), "bytes");
        if (!out.empty()) std::memcpy(out.data(), bytes_.data() + at_, out.size());
        at_ += out.size();
    }

    std::string readString() {
        std::string out;
        readString(out);
        return out;
    }
    // The same into a string of the caller's (no temporary).
    void readString(std::string& out) {
        const std::int32_t size = read7BitEncodedInt();
        need(size, "a string");
        out.assign(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<std::size_t>(size));
        at_ += static_cast<std::size_t>(size);
    }

    // At most 5 bytes, and the value must fit a non-negative int32.
    std::int32_t read7BitEncodedInt() {
        const std::size_t start = at_;
        std::uint32_t value = 0;
        for (int i = 0; i < 5; ++i) {
            if (at_ == bytes_.size()) endOfData();
            const std::uint8_t b = bytes_[at_++];
            if (i == 4) {
                // The fifth byte carries bits 28..31; anything beyond bit 30 is negative or too large.
                if (b > 0x07) malformedNumber(start);
                return static_cast<std::int32_t>(value | (static_cast<std::uint32_t>(b) << 28));
            }
            value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        return static_cast<std::int32_t>(value);
    }

private:
    void need(std::int64_t size, const char* what) const {
        if (size < 0 || size > remaining()) shortOf(size, what);
    }
    [[noreturn]] void shortOf(std::int64_t size, const char* what) const;
    [[noreturn]] void endOfData() const;
    [[noreturn]] static void malformedNumber(std::size_t start);

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace engine
