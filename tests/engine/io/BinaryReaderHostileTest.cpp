/*
 * Checks that BinaryReader answers damaged or dishonest data with ReadError, before it allocates
 * memory for a length the data cannot back. A sample record is written with BinaryWriter and read
 * back whole and cut short, and tables of byte patterns probe lengths, counts and seeks. To see
 * what is allocated, the global operator new is replaced and notes the largest request while an
 * AllocationWatch is alive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"

// The replaced global allocator pairs malloc with free on purpose; g++ cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Records the largest allocation while a test watches, to prove that hostile lengths are refused
// before anything is allocated for them.
namespace {
std::atomic<bool> watching{false};
std::atomic<std::size_t> largestAllocation{0};
}  // namespace

// Serves the whole program, not just these tests. The default array form calls it too, so vectors
// and strings are seen as well as single objects.
void* operator new(std::size_t size) {
    if (watching.load(std::memory_order_relaxed)) {
        auto prev = largestAllocation.load(std::memory_order_relaxed);
        // A failed exchange reloads prev, so the loop ends once this size is stored or another
        // thread has stored one at least as large.
        while (size > prev && !largestAllocation.compare_exchange_weak(prev, size)) {
        }
    }
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call the sized form instead, so both must free what malloc gave.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Clears the old maximum before switching on, so that earlier allocations do not count. The state
// is global, so use one watch at a time.
struct AllocationWatch {
    AllocationWatch() {
        largestAllocation = 0;
        watching = true;
    }
    ~AllocationWatch() { watching = false; }
    std::size_t largest() const { return largestAllocation.load(); }
};

// A record using every read the game's loaders use, with a counted list.
Bytes sampleRecord() {
    MemoryStream stream;
    BinaryWriter w(stream);
    w.writeInt32(3);
    w.writeString("Truck");
    w.writeDouble(12.5);
    w.writeBool(true);
    w.writeInt32(2);  // count of (int16, float) items
    w.writeInt16(-4);
    w.writeFloat(1.5f);
    w.writeInt16(8);
    w.writeFloat(-0.25f);
    // Over 127 characters, so the length prefix takes two bytes and a cut can fall inside it.
    w.writeString(std::string(200, 'z'));
    w.writeUInt64(99);
    w.write7BitEncodedInt(3);
    w.writeBytes(Bytes{7, 8, 9});
    w.writeByte(0xEE);
    EXPECT_TRUE(w.ok());
    return stream.takeBytes();
}

// Must read the fields in the order sampleRecord() writes them. It uses up the whole record, so
// any cut leaves some read short of bytes.
void parseSample(BinaryReader& r) {
    EXPECT_EQ(r.readInt32(), 3);
    EXPECT_EQ(r.readString(), "Truck");
    EXPECT_EQ(r.readDouble(), 12.5);
    EXPECT_TRUE(r.readBool());
    // An item takes at least 6 bytes, 2 for the int16 and 4 for the float; the count is checked
    // against that before the loop trusts it.
    auto n = r.readLength(6);
    EXPECT_EQ(n, 2);
    for (int i = 0; i < n; ++i) {
        r.readInt16();
        r.readFloat();
    }
    EXPECT_EQ(r.readString().size(), 200u);
    EXPECT_EQ(r.readUInt64(), 99u);
    auto size = r.read7BitEncodedInt();
    EXPECT_EQ(r.readBytes(size), (Bytes{7, 8, 9}));
    EXPECT_EQ(r.readByte(), 0xEE);
}

}  // namespace

TEST(BinaryReaderHostile, EveryTruncationThrowsReadError) {
    auto full = sampleRecord();
    {
        MemoryStream stream(full);
        BinaryReader r(stream);
        ASSERT_NO_THROW(parseSample(r));
        EXPECT_EQ(r.remaining(), 0);
    }
    // Runs from no bytes at all to one byte short of the full record.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        auto stream = MemoryStream::readOnly(std::span(full.data(), cut));
        BinaryReader r(stream);
        EXPECT_THROW(parseSample(r), ReadError);
    }
}

TEST(BinaryReaderHostile, HugeLengthsThrowWithoutAllocating) {
    // 7-bit length 0x7FFFFFFF (2 GB) followed by five bytes.
    const Bytes hugeString = {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a', 'b', 'c', 'd', 'e'};
    // The int32 is stored lowest byte first, so this count is 0x7FFFFFFF with six bytes after it.
    const Bytes hugeCount = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6};
    struct Case {
        const char* name;
        const Bytes& bytes;
        std::function<void(BinaryReader&)> read;
    };
    const Case cases[] = {
        {"string", hugeString, [](BinaryReader& r) { r.readString(); }},
        {"bytes by 7-bit size", hugeString, [](BinaryReader& r) { r.readBytes(r.read7BitEncodedInt()); }},
        {"bytes by int32 size", hugeCount, [](BinaryReader& r) { r.readBytes(r.readInt32()); }},
        {"count of one-byte items", hugeCount, [](BinaryReader& r) { r.readLength(1); }},
        {"bytes beyond int32", hugeString, [](BinaryReader& r) { r.readBytes(std::int64_t(1) << 40); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = MemoryStream::readOnly(c.bytes);
        BinaryReader r(stream);
        // Made after the stream and the reader, so that their own setup is not measured.
        AllocationWatch watch;
        EXPECT_THROW(c.read(r), ReadError);
        // The bound leaves room for small allocations, such as an error's message, but is far
        // below the 2 GB asked for.
        EXPECT_LT(watch.largest(), 4096u);
    }
}

TEST(BinaryReaderHostile, SevenBitEncodingTable) {
    struct Case {
        Bytes bytes;
        std::optional<std::int32_t> value;  // nothing: must throw
    };
    // A byte carries seven bits, lowest group first, and its top bit says that another follows: AC
    // 02 is 44 + 2 * 128 = 300. Four bytes hold 28 bits, so a fifth may add no more than 0x07
    // before the value passes the int32 maximum.
    const Case cases[] = {
        {{0x00}, 0},
        {{0x7F}, 127},
        {{0x80, 0x01}, 128},
        {{0xAC, 0x02}, 300},
        {{0x80, 0x00}, 0},  // a longer form than needed is still a valid number
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x07}, std::numeric_limits<std::int32_t>::max()},
        {{0x80, 0x80, 0x80, 0x80, 0x08}, std::nullopt},  // 2^31 does not fit
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, std::nullopt},  // -1 as a 32-bit pattern
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, std::nullopt},  // six bytes
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, std::nullopt},
        {{0x80}, std::nullopt},  // continuation with nothing after it
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        auto stream = MemoryStream::readOnly(c.bytes);
        BinaryReader r(stream);
        if (c.value) {
            EXPECT_EQ(r.read7BitEncodedInt(), *c.value);
            // Nothing may be left over, even when the form is longer than needed.
            EXPECT_EQ(r.remaining(), 0);
        } else {
            EXPECT_THROW(r.read7BitEncodedInt(), ReadError);
        }
    }
}

TEST(BinaryReaderHostile, ReadLengthChecksSignAndRoomForTheItems) {
    struct Case {
        std::int32_t count;
        std::int64_t minBytesPerItem;
        std::size_t bytesAfter;
        bool valid;
    };
    // Sign and room are separate rules: with zero-sized items the room check would let a negative
    // count through. Three items of 8 fit in 24 bytes but not in 23. The largest count times 2^30
    // is near 2^61, so the product must not be cut to 32 bits.
    const Case cases[] = {
        {-1, 1, 100, false},
        {std::numeric_limits<std::int32_t>::min(), 0, 100, false},
        {0, 8, 0, true},
        {3, 8, 24, true},
        {3, 8, 23, false},
        {100, 1, 99, false},
        {std::numeric_limits<std::int32_t>::max(), 1 << 30, 16, false},
        {1000, 0, 0, true},  // zero-sized items take no room
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " x " << c.minBytesPerItem << " in " << c.bytesAfter);
        MemoryStream stream;
        BinaryWriter w(stream);
        w.writeInt32(c.count);
        w.writeBytes(Bytes(c.bytesAfter, 0));
        // Writing leaves the stream at its end; go back so that the reader starts at the count.
        stream.seek(0);
        BinaryReader r(stream);
        if (c.valid)
            EXPECT_EQ(r.readLength(c.minBytesPerItem), c.count);
        else
            EXPECT_THROW(r.readLength(c.minBytesPerItem), ReadError);
    }
}

TEST(BinaryReaderHostile, SeekAndSkipStayInsideTheData) {
    Bytes bytes(10, 0);
    auto stream = MemoryStream::readOnly(bytes);
    BinaryReader r(stream);
    EXPECT_THROW(r.seek(-1), ReadError);
    EXPECT_THROW(r.seek(11), ReadError);
    // The end itself is a valid position, though nothing can be read there.
    EXPECT_NO_THROW(r.seek(10));
    EXPECT_EQ(r.remaining(), 0);
    EXPECT_THROW(r.readByte(), ReadError);
    r.seek(4);
    // Six bytes are left after position 4, so 7 is one too many. A refused skip must not move the
    // reader, or skip(6) below would not end at 10.
    EXPECT_THROW(r.skip(7), ReadError);
    EXPECT_THROW(r.skip(-1), ReadError);
    r.skip(6);
    EXPECT_EQ(r.position(), 10);
    EXPECT_THROW(r.readBytes(-1), ReadError);
}
