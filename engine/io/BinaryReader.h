#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/io/ReadError.h"

namespace engine {

class Stream;

// Reads what BinaryWriter writes. Every read past the end or of a malformed length throws ReadError,
// and no length taken from the data can make it allocate more than the bytes left in the stream.
class BinaryReader {
public:
    explicit BinaryReader(Stream& stream) : stream_(stream) {}

    Stream& stream() { return stream_; }

    std::uint8_t readByte();
    std::vector<std::uint8_t> readBytes(std::int64_t count);
    // Fills `out` completely.
    void readBytes(std::span<std::uint8_t> out);
    // Any nonzero byte reads as true.
    bool readBool();
    std::int16_t readInt16();
    std::uint16_t readUInt16();
    std::int32_t readInt32();
    std::uint32_t readUInt32();
    std::int64_t readInt64();
    std::uint64_t readUInt64();
    float readFloat();
    double readDouble();
    std::string readString();
    // At most 5 bytes, and the value must fit a non-negative int32.
    std::int32_t read7BitEncodedInt();
    // An int32 record count, checked against what is left: each item needs at least minBytesPerItem.
    std::int32_t readLength(std::int64_t minBytesPerItem = 1);

    std::int64_t position() const;
    // Positions outside 0..length() throw.
    void seek(std::int64_t position);
    void skip(std::int64_t count);
    std::int64_t length() const;
    std::int64_t remaining() const;

private:
    void take(std::uint8_t* out, std::size_t size);
    void need(std::int64_t size, const char* what) const;
    template <class U>
    U takeLittleEndian();

    Stream& stream_;
};

}  // namespace engine
