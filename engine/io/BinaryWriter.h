#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

class Stream;

// Writes little-endian values to a stream. Strings are UTF-8 bytes after a 7-bit encoded byte count.
// A failed write is remembered: check ok() once after writing a whole record or file.
class BinaryWriter {
public:
    explicit BinaryWriter(Stream& stream) : stream_(stream) {}

    Stream& stream() { return stream_; }
    bool ok() const { return ok_; }

    void writeByte(std::uint8_t value);
    void writeBytes(std::span<const std::uint8_t> bytes);
    void writeBool(bool value);
    void writeInt16(std::int16_t value);
    void writeUInt16(std::uint16_t value);
    void writeInt32(std::int32_t value);
    void writeUInt32(std::uint32_t value);
    void writeInt64(std::int64_t value);
    void writeUInt64(std::uint64_t value);
    void writeFloat(float value);
    void writeDouble(double value);
    void writeString(std::string_view text);
    // 7 bits per byte, low bits first, top bit set while more follow. Negative values are refused
    // (readers take the value as a length).
    void write7BitEncodedInt(std::int32_t value);

    std::int64_t position() const;
    bool seek(std::int64_t position);

private:
    void put(const std::uint8_t* data, std::size_t size);
    template <class U>
    void putLittleEndian(U value);

    Stream& stream_;
    bool ok_ = true;
};

}  // namespace engine
