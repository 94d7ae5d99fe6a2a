/*
 * Writes values through BinaryWriter into a MemoryStream, reads them back through BinaryReader and
 * compares the two. The stream carries no type marks, so reads must follow the writes in the same
 * order. Round trips show only that both sides agree; a table of fixed bytes pins the layout
 * itself, since the same mistake on both sides would cancel out. The last tests patch a length by
 * seeking back and check that a writer stays failed after its first error.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the callback on a writer over a fresh stream and hands back the bytes it produced. The
// check is EXPECT_TRUE because the ASSERT macros need a function returning void; after a failed
// write the bytes are still returned and the caller goes on.
template <class F>
Bytes written(F&& write) {
    MemoryStream stream;
    BinaryWriter writer(stream);
    write(writer);
    EXPECT_TRUE(writer.ok());
    return stream.takeBytes();
}

}  // namespace

// All values share one stream, so a type read with a different width than it was written with also
// upsets the values after it.
TEST(BinaryRoundTrip, EveryTypeKeepsItsValueAndBits) {
    // Held as bit patterns because comparing floats hides errors: negative zero equals zero, and a
    // NaN is unequal even to itself. Bits also show whether a NaN's payload survives.
    const std::vector<std::uint32_t> floatBits = {
        0x00000000, 0x80000000, 0x3FC00000, 0x00000001, 0x7F7FFFFF, 0x7F800000, 0xFF800000,
        0x7FC00000, 0x7FC12345, 0xFFC00001, 0x7F800001 /* signalling NaN */};
    const std::vector<std::uint64_t> doubleBits = {
        0x0000000000000000, 0x8000000000000000, 0x3FF8000000000000, 0x0000000000000001, 0x7FEFFFFFFFFFFFFF,
        0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0x7FF8000000ABCDEF, 0x7FF0000000000001};

    MemoryStream stream;
    BinaryWriter w(stream);
    w.writeByte(0);
    w.writeByte(255);
    w.writeBool(true);
    w.writeBool(false);
    // The elements of a braced list must share one type for the loop to compile, hence the casts
    // on 0 and -1.
    for (std::int16_t v : {std::int16_t(0), std::int16_t(-1), std::numeric_limits<std::int16_t>::min(),
                           std::numeric_limits<std::int16_t>::max()})
        w.writeInt16(v);
    w.writeUInt16(0xFFFF);
    w.writeUInt16(0x8001);
    for (std::int32_t v : {0, -1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()})
        w.writeInt32(v);
    w.writeUInt32(0xFFFFFFFFu);
    w.writeUInt32(0x80000001u);
    for (std::int64_t v : {std::int64_t(0), std::int64_t(-1), std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max()})
        w.writeInt64(v);
    w.writeUInt64(0xFFFFFFFFFFFFFFFFull);
    w.writeUInt64(0x8000000000000001ull);
    for (auto bits : floatBits) w.writeFloat(std::bit_cast<float>(bits));
    for (auto bits : doubleBits) w.writeDouble(std::bit_cast<double>(bits));
    w.writeBytes(Bytes{1, 2, 3});
    // Each byte holds seven bits of the value, so the list straddles the size steps: 127 takes one
    // byte and 128 two, 16383 still two and 16384 three. Negative values are absent because the
    // writer refuses them.
    for (std::int32_t v : {0, 1, 127, 128, 300, 16383, 16384, std::numeric_limits<std::int32_t>::max()})
        w.write7BitEncodedInt(v);
    ASSERT_TRUE(w.ok());

    // Writer and reader use the same stream, which stands at its end after the writing.
    stream.seek(0);
    BinaryReader r(stream);
    EXPECT_EQ(r.readByte(), 0);
    EXPECT_EQ(r.readByte(), 255);
    EXPECT_TRUE(r.readBool());
    EXPECT_FALSE(r.readBool());
    EXPECT_EQ(r.readInt16(), 0);
    EXPECT_EQ(r.readInt16(), -1);
    EXPECT_EQ(r.readInt16(), std::numeric_limits<std::int16_t>::min());
    EXPECT_EQ(r.readInt16(), std::numeric_limits<std::int16_t>::max());
    EXPECT_EQ(r.readUInt16(), 0xFFFF);
    EXPECT_EQ(r.readUInt16(), 0x8001);
    EXPECT_EQ(r.readInt32(), 0);
    EXPECT_EQ(r.readInt32(), -1);
    EXPECT_EQ(r.readInt32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.readInt32(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(r.readUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.readUInt32(), 0x80000001u);
    EXPECT_EQ(r.readInt64(), 0);
    EXPECT_EQ(r.readInt64(), -1);
    EXPECT_EQ(r.readInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r.readInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(r.readUInt64(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(r.readUInt64(), 0x8000000000000001ull);
    for (auto bits : floatBits) EXPECT_EQ(std::bit_cast<std::uint32_t>(r.readFloat()), bits);
    for (auto bits : doubleBits) EXPECT_EQ(std::bit_cast<std::uint64_t>(r.readDouble()), bits);
    EXPECT_EQ(r.readBytes(3), (Bytes{1, 2, 3}));
    for (std::int32_t v : {0, 1, 127, 128, 300, 16383, 16384, std::numeric_limits<std::int32_t>::max()})
        EXPECT_EQ(r.read7BitEncodedInt(), v);
    // Nothing may be left over: the reader consumed exactly what the writer produced.
    EXPECT_EQ(r.remaining(), 0);
}

TEST(BinaryRoundTrip, StringsOfEveryLengthClass) {
    struct Case {
        std::size_t length;
        std::size_t prefixBytes;
    };
    // The prefix grows at 2^7, 2^14 and 2^21 bytes of text; 2097152 is 2^21, the first length that
    // needs four prefix bytes.
    const Case cases[] = {{0, 1}, {1, 1}, {127, 1}, {128, 2}, {300, 2}, {16383, 2}, {16384, 3}, {2097152, 4}};
    for (auto c : cases) {
        SCOPED_TRACE(c.length);
        std::string text;
        // Cycling through the alphabet makes a shifted stretch of text visible, which a run of one
        // letter would not.
        for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        auto bytes = written([&](BinaryWriter& w) { w.writeString(text); });
        ASSERT_EQ(bytes.size(), c.prefixBytes + c.length);
        MemoryStream stream(bytes);
        BinaryReader r(stream);
        EXPECT_EQ(r.readString(), text);
        EXPECT_EQ(r.remaining(), 0);
    }
}

TEST(BinaryRoundTrip, NonAsciiStringsCountBytesNotCharacters) {
    // The last text needs its explicit length of 10, since building a string from a plain literal
    // stops at the first NUL.
    const std::string texts[] = {"Grüße aus Köln", "東京 → Ōsaka", "🚚🚛", std::string("nul\0inside", 10)};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto bytes = written([&](BinaryWriter& w) { w.writeString(text); });
        ASSERT_FALSE(bytes.empty());
        // One prefix byte is enough because each text is shorter than 128 bytes. The first has 14
        // characters but 17 bytes in UTF-8, so a count of characters would fail here.
        EXPECT_EQ(bytes[0], text.size());
        MemoryStream stream(bytes);
        BinaryReader r(stream);
        EXPECT_EQ(r.readString(), text);
    }
}

TEST(BinaryRoundTrip, GoldenBytes) {
    struct Case {
        const char* name;
        std::function<void(BinaryWriter&)> write;
        Bytes expected;
    };
    // Multi-byte numbers are stored lowest byte first. For the 7-bit form of 300, the low seven
    // bits are 44 (0x2C); more bits follow, so 0x80 is added and gives 0xAC, then 300 >> 7 leaves
    // 0x02. The largest int32 fills four bytes with 28 bits and leaves three bits, 0x07, for the
    // fifth.
    const Case cases[] = {
        {"int32 1", [](BinaryWriter& w) { w.writeInt32(1); }, {0x01, 0x00, 0x00, 0x00}},
        {"int32 -2", [](BinaryWriter& w) { w.writeInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"uint16", [](BinaryWriter& w) { w.writeUInt16(0x1234); }, {0x34, 0x12}},
        {"int64", [](BinaryWriter& w) { w.writeInt64(0x0102030405060708); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"float 1", [](BinaryWriter& w) { w.writeFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"float -2.5", [](BinaryWriter& w) { w.writeFloat(-2.5f); }, {0x00, 0x00, 0x20, 0xC0}},
        {"double 1", [](BinaryWriter& w) { w.writeDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"bools", [](BinaryWriter& w) {
             w.writeBool(true);
             w.writeBool(false);
         }, {0x01, 0x00}},
        {"string ab", [](BinaryWriter& w) { w.writeString("ab"); }, {0x02, 0x61, 0x62}},
        {"string ü", [](BinaryWriter& w) { w.writeString("ü"); }, {0x02, 0xC3, 0xBC}},
        {"7-bit 0", [](BinaryWriter& w) { w.write7BitEncodedInt(0); }, {0x00}},
        {"7-bit 127", [](BinaryWriter& w) { w.write7BitEncodedInt(127); }, {0x7F}},
        {"7-bit 128", [](BinaryWriter& w) { w.write7BitEncodedInt(128); }, {0x80, 0x01}},
        {"7-bit 300", [](BinaryWriter& w) { w.write7BitEncodedInt(300); }, {0xAC, 0x02}},
        {"7-bit 16384", [](BinaryWriter& w) { w.write7BitEncodedInt(16384); }, {0x80, 0x80, 0x01}},
        {"7-bit max", [](BinaryWriter& w) { w.write7BitEncodedInt(std::numeric_limits<std::int32_t>::max()); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.write), c.expected);
    }

    auto long300 = written([](BinaryWriter& w) { w.writeString(std::string(300, 'x')); });
    // Two prefix bytes plus 300 of text. This is an ASSERT because the indexing below needs the
    // bytes to be there.
    ASSERT_EQ(long300.size(), 302u);
    EXPECT_EQ(long300[0], 0xAC);
    EXPECT_EQ(long300[1], 0x02);
    EXPECT_EQ(long300[2], 'x');
}

TEST(BinaryRoundTrip, AnyNonzeroByteReadsAsTrue) {
    // The writer stores true as 0x01, but the reader must take every other nonzero value as true
    // as well.
    Bytes bytes = {0x00, 0x01, 0x02, 0x80, 0xFF};
    MemoryStream stream(bytes);
    BinaryReader r(stream);
    EXPECT_FALSE(r.readBool());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.readBool());
}

// Sized blocks write a placeholder, the content, then seek back to patch the length in place.
TEST(BinaryRoundTrip, SeekBackPatchesInPlaceWithoutTruncating) {
    // Positions in this test: the int32 ends at 4, which is start; the int64 ends at 12, the
    // string (one prefix byte and seven letters) at 20 and the last int32 at 24, which is end. The
    // patched length is thus 20 and counts its own eight bytes.
    MemoryStream stream;
    BinaryWriter w(stream);
    w.writeInt32(7);
    auto start = w.position();
    w.writeInt64(0);
    w.writeString("content");
    w.writeInt32(-5);
    auto end = w.position();
    ASSERT_TRUE(w.seek(start));
    w.writeInt64(end - start);
    // After the patch the writer stands at 12, on the string's prefix. Without this seek the next
    // byte would overwrite it instead of landing after the block.
    ASSERT_TRUE(w.seek(end));
    w.writeByte(9);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(stream.length(), end + 1);

    stream.seek(0);
    BinaryReader r(stream);
    EXPECT_EQ(r.readInt32(), 7);
    // Taken before the length is read, because the length counts from the start of its own field.
    // It is a separate statement since C++ does not fix which operand of + is evaluated first.
    auto blockStart = r.position();
    auto blockEnd = blockStart + r.readInt64();
    EXPECT_EQ(blockEnd, end);
    r.seek(blockEnd);  // skip the content as an older reader would
    EXPECT_EQ(r.readByte(), 9);
}

TEST(BinaryWriter, RefusesNegativeLengthsAndStopsAfterAFailure) {
    engine::Log::setEcho(false);
    {
        LogCapture log;
        MemoryStream stream;
        BinaryWriter w(stream);
        // The refusal must come before any byte is written, so the stream stays empty. The failure
        // then sticks: the next write adds neither bytes nor a second error.
        w.write7BitEncodedInt(-1);
        EXPECT_FALSE(w.ok());
        EXPECT_EQ(stream.length(), 0);
        w.writeInt32(5);  // nothing more once broken
        EXPECT_EQ(stream.length(), 0);
        EXPECT_EQ(log.errorCount(), 1);
    }
    {
        Bytes bytes = {1, 2, 3};
        // A stream that refuses writes must also turn the writer's ok() false, with the source
        // bytes unchanged.
        auto stream = MemoryStream::readOnly(bytes);
        BinaryWriter w(stream);
        w.writeInt16(5);
        EXPECT_FALSE(w.ok());
        EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
    }
}
