/*
 * Encodes values as little-endian bytes in the layout BinaryReader decodes. Every write ends in
 * put(), which stops writing once ok_ is false; refused lengths clear the same flag. ok() tells
 * that the stream accepted the bytes, not that they reached the disk: a FileStream may still hold
 * them until it is flushed or closed.
 */
#include "engine/io/BinaryWriter.h"

#include <bit>
#include <limits>

#include "engine/core/Log.h"
#include "engine/io/Stream.h"

namespace engine {

void BinaryWriter::put(const std::uint8_t* data, std::size_t size) {
    // After a failure nothing more is written, so a broken record is never followed by valid ones.
    if (!ok_) return;
    if (!stream_.write({data, size})) ok_ = false;
}

// The lowest byte goes first on any host: 0x1234 is written as 34 12 (hex).
template <class U>
void BinaryWriter::putLittleEndian(U value) {
    std::uint8_t bytes[sizeof(U)];
    for (std::size_t i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    put(bytes, sizeof(U));
}

void BinaryWriter::writeByte(std::uint8_t value) { put(&value, 1); }
void BinaryWriter::writeBytes(std::span<const std::uint8_t> bytes) { put(bytes.data(), bytes.size()); }
void BinaryWriter::writeBool(bool value) { writeByte(value ? 1 : 0); }
void BinaryWriter::writeInt16(std::int16_t value) { putLittleEndian(static_cast<std::uint16_t>(value)); }
void BinaryWriter::writeUInt16(std::uint16_t value) { putLittleEndian(value); }
void BinaryWriter::writeInt32(std::int32_t value) { putLittleEndian(static_cast<std::uint32_t>(value)); }
void BinaryWriter::writeUInt32(std::uint32_t value) { putLittleEndian(value); }
void BinaryWriter::writeInt64(std::int64_t value) { putLittleEndian(static_cast<std::uint64_t>(value)); }
void BinaryWriter::writeUInt64(std::uint64_t value) { putLittleEndian(value); }
void BinaryWriter::writeFloat(float value) { putLittleEndian(std::bit_cast<std::uint32_t>(value)); }
void BinaryWriter::writeDouble(double value) { putLittleEndian(std::bit_cast<std::uint64_t>(value)); }

void BinaryWriter::write7BitEncodedInt(std::int32_t value) {
    if (value < 0) {
        Log::error("Cannot write a negative length: ", value);
        ok_ = false;
        return;
    }
    // Five bytes are enough, as 31 value bits at 7 per byte need at most five. For 300 the loop
    // stores AC (hex) and leaves 2, which becomes the last byte 02. Zero skips the loop and still
    // writes one byte.
    std::uint8_t bytes[5];
    std::size_t n = 0;
    auto v = static_cast<std::uint32_t>(value);
    while (v >= 0x80) {
        bytes[n++] = static_cast<std::uint8_t>(v | 0x80);
        v >>= 7;
    }
    bytes[n++] = static_cast<std::uint8_t>(v);
    put(bytes, n);
}

void BinaryWriter::writeString(std::string_view text) {
    // Must come before the cast to int32, which would otherwise change a larger size.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        Log::error("Cannot write a string of ", text.size(), " bytes");
        ok_ = false;
        return;
    }
    write7BitEncodedInt(static_cast<std::int32_t>(text.size()));
    put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::int64_t BinaryWriter::position() const { return stream_.position(); }

// Leaves ok_ alone: after a failure the stream can still be moved, but nothing more is written.
bool BinaryWriter::seek(std::int64_t position) { return stream_.seek(position); }

}  // namespace engine
