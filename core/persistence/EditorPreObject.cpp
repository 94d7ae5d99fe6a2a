#include "core/persistence/EditorPreObject.h"

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/SpanReader.h"

void EditorPreObject::save(engine::BinaryWriter& w, std::int32_t /*version*/) const {
    w.writeString(id);
    w.writeString(uid);
    w.writeDouble(pos.x);
    w.writeDouble(pos.y);
    w.writeDouble(pos.z);
    engine::Vector3 size = bounds.size();
    w.writeFloat(bounds.center.x);
    w.writeFloat(bounds.center.y);
    w.writeFloat(bounds.center.z);
    w.writeFloat(size.x);
    w.writeFloat(size.y);
    w.writeFloat(size.z);
    w.writeInt64(block.pos);
    w.writeInt64(block.length);
}

namespace {
// A little-endian value of the record's fixed part.
template <class T>
T fromLittleEndian(const std::uint8_t* p) {
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) u |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return std::bit_cast<T>(u);
}

// Either reader: the record's layout is read in one place.
template <class Reader>
EditorPreObject readFrom(Reader& r) {
    EditorPreObject o;
    o.id = r.readString();
    o.uid = r.readString();
    // The fixed part after the two strings is taken in one read: a map holds 100 000 of these.
    constexpr std::size_t fixedBytes = 3 * 8 + 6 * 4 + 2 * 8;
    std::array<std::uint8_t, fixedBytes> b;
    r.readBytes(std::span<std::uint8_t>(b));
    const std::uint8_t* p = b.data();
    o.pos.x = fromLittleEndian<double>(p);
    o.pos.y = fromLittleEndian<double>(p + 8);
    o.pos.z = fromLittleEndian<double>(p + 16);
    engine::Vector3 c(fromLittleEndian<float>(p + 24), fromLittleEndian<float>(p + 28), fromLittleEndian<float>(p + 32));
    engine::Vector3 s(fromLittleEndian<float>(p + 36), fromLittleEndian<float>(p + 40), fromLittleEndian<float>(p + 44));
    o.bounds = engine::Bounds(c, s);
    o.block.pos = fromLittleEndian<std::int64_t>(p + 48);
    o.block.length = fromLittleEndian<std::int64_t>(p + 56);
    return o;
}
}  // namespace

EditorPreObject EditorPreObject::readRecord(engine::BinaryReader& r, std::int32_t /*version*/) { return readFrom(r); }

EditorPreObject EditorPreObject::readRecord(engine::SpanReader& r, std::int32_t /*version*/) { return readFrom(r); }
