/*
 * Decodes little-endian numbers, byte blocks and length-prefixed strings from a Stream. Fixed-size
 * values go through takeLittleEndian() and take(), which turns a short read into a ReadError.
 * Variable-size reads first call need() or readLength(), so a bad length is rejected before memory
 * is allocated for it. The position lives in the stream, not here, so anyone else moving that
 * stream also moves this reader.
 */
#include "engine/io/BinaryReader.h"

#include <bit>
#include <limits>

#include "engine/core/Log.h"
#include "engine/io/Stream.h"

namespace engine {

std::int64_t BinaryReader::position() const { return stream_.position(); }
std::int64_t BinaryReader::length() const { return stream_.length(); }
std::int64_t BinaryReader::remaining() const {
    // A stream may stand beyond its end, as FileStream::seek() allows; that counts as nothing
    // left, not as a negative amount.
    auto left = stream_.length() - stream_.position();
    return left > 0 ? left : 0;
}

void BinaryReader::need(std::int64_t size, const char* what) const {
    auto left = remaining();
    // The negative check comes first in importance for callers that cast the size to size_t
    // afterwards: -1 would turn into a huge allocation.
    if (size < 0 || size > left)
        throw ReadError(Log::concat("Unexpected end of data reading ", what, " at ", position(), ": needs ", size,
                                    " bytes, ", left, " left"));
}

void BinaryReader::take(std::uint8_t* out, std::size_t size) {
    if (size == 0) return;
    if (stream_.read({out, size}) != size)
        throw ReadError(Log::concat("Unexpected end of data at ", position()));
}

// Assembles the value by shifts, so the host's byte order does not matter: bytes 34 12 (hex) give
// 0x34 | 0x12 << 8 = 0x1234.
template <class U>
U BinaryReader::takeLittleEndian() {
    std::uint8_t bytes[sizeof(U)];
    take(bytes, sizeof(U));
    U value = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    return value;
}

std::uint8_t BinaryReader::readByte() {
    std::uint8_t b;
    take(&b, 1);
    return b;
}

std::vector<std::uint8_t> BinaryReader::readBytes(std::int64_t count) {
    need(count, "bytes");
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
    take(out.data(), out.size());
    return out;
}

void BinaryReader::readBytes(std::span<std::uint8_t> out) {
    // Checked before reading, so a request that is too large throws without consuming anything.
    need(static_cast<std::int64_t>(out.size()), "bytes");
    take(out.data(), out.size());
}

bool BinaryReader::readBool() { return readByte() != 0; }
// Signed types are read as unsigned and then cast, which keeps the bit pattern: 0xFFFF becomes -1.
std::int16_t BinaryReader::readInt16() { return static_cast<std::int16_t>(takeLittleEndian<std::uint16_t>()); }
std::uint16_t BinaryReader::readUInt16() { return takeLittleEndian<std::uint16_t>(); }
std::int32_t BinaryReader::readInt32() { return static_cast<std::int32_t>(takeLittleEndian<std::uint32_t>()); }
std::uint32_t BinaryReader::readUInt32() { return takeLittleEndian<std::uint32_t>(); }
std::int64_t BinaryReader::readInt64() { return static_cast<std::int64_t>(takeLittleEndian<std::uint64_t>()); }
std::uint64_t BinaryReader::readUInt64() { return takeLittleEndian<std::uint64_t>(); }
float BinaryReader::readFloat() { return std::bit_cast<float>(takeLittleEndian<std::uint32_t>()); }
double BinaryReader::readDouble() { return std::bit_cast<double>(takeLittleEndian<std::uint64_t>()); }

// Each byte adds 7 bits, lowest first, until one has its top bit clear. AC 02 (hex) gives 0x2C +
// (2 << 7) = 44 + 256 = 300.
std::int32_t BinaryReader::read7BitEncodedInt() {
    auto start = position();
    std::uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        std::uint8_t b = readByte();
        if (i == 4) {
            // The fifth byte carries bits 28..31; anything beyond bit 30 is negative or too large.
            if (b > 0x07)
                throw ReadError(Log::concat("Malformed 7-bit encoded number at ", start));
            return static_cast<std::int32_t>(value | (static_cast<std::uint32_t>(b) << 28));
        }
        value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) return static_cast<std::int32_t>(value);
    }
    return static_cast<std::int32_t>(value);  // not reached
}

std::string BinaryReader::readString() {
    std::int32_t size = read7BitEncodedInt();
    need(size, "a string");
    std::string out(static_cast<std::size_t>(size), '\0');
    take(reinterpret_cast<std::uint8_t*>(out.data()), out.size());
    return out;
}

// Dividing the bytes left avoids a product that could overflow. With 100 bytes left after the
// count and 16 per item, 100 / 16 = 6, so a count of 7 throws. A minimum of 0 turns the upper
// limit off and leaves just the check for negative counts.
std::int32_t BinaryReader::readLength(std::int64_t minBytesPerItem) {
    auto start = position();
    std::int32_t count = readInt32();
    // Both factors fit 32 bits in practice; the product is checked in 64 bits against what is left.
    if (count < 0 || (minBytesPerItem > 0 && count > remaining() / minBytesPerItem))
        throw ReadError(Log::concat("Invalid count ", count, " at ", start, " (", remaining(), " bytes left)"));
    return count;
}

void BinaryReader::seek(std::int64_t position) {
    // The position equal to length() is allowed: it is where a reader stands after the last byte.
    if (position < 0 || position > length())
        throw ReadError(Log::concat("Seek to ", position, " outside the data (length ", length(), ")"));
    if (!stream_.seek(position)) throw ReadError(Log::concat("Cannot seek to ", position));
}

void BinaryReader::skip(std::int64_t count) {
    // Also rejects negative counts, so skip() cannot move backwards.
    need(count, "skipped bytes");
    seek(position() + count);
}

}  // namespace engine
