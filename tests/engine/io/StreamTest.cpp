/*
 * Runs memory and file streams through one shared contract, then checks what is particular to each
 * kind. The contract tests get their stream from a factory and, once done, ask the same factory
 * for the stored bytes. The main one mirrors operations on a plain vector and compares position
 * and length after each step. The file tests reopen one path in several modes, and let each stream
 * go out of scope before the file is read back, since writes may still sit in its buffer. Failures
 * are checked through return values and through the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileStream.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed read is recorded as a test failure and then yields an empty vector, so the caller's
// comparison still runs and shows what was expected.
Bytes fileBytes(const std::filesystem::path& path) {
    auto bytes = FileSystem::readAllBytes(path);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(Bytes{});
}

// ASSERT_TRUE leaves only this helper. The calling test carries on with the failure recorded.
void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    ASSERT_TRUE(FileSystem::writeAllBytes(path, bytes));
}

// The cast in stored() is valid only for a stream that came from make() of the same factory.
// Taking the bytes also empties the stream, so stored() must be the last use of it.
struct MemoryFactory {
    std::unique_ptr<Stream> make(const test::TempDir&) { return std::make_unique<MemoryStream>(); }
    Bytes stored(const test::TempDir&, Stream& s) { return static_cast<MemoryStream&>(s).takeBytes(); }
};

struct FileFactory {
    std::unique_ptr<Stream> make(const test::TempDir& dir) {
        return FileStream::open(dir / "stream.bin", FileStream::Mode::ReadWrite);
    }
    // The stream is closed before the file is read, because buffered bytes may not have reached
    // the disk. The unique_ptr in the test still owns the closed object.
    Bytes stored(const test::TempDir& dir, Stream& s) {
        EXPECT_TRUE(static_cast<FileStream&>(s).close());
        return fileBytes(dir / "stream.bin");
    }
};

// Each TYPED_TEST below is compiled once per factory, with TypeParam naming the factory, so a new
// stream kind joins the contract by adding its factory to this list.
template <class Factory>
class StreamContract : public ::testing::Test {};
using Factories = ::testing::Types<MemoryFactory, FileFactory>;
TYPED_TEST_SUITE(StreamContract, Factories);

// Random reads, writes, seeks and resizes against a plain byte vector. Chunk sizes cross the file
// buffer size so the buffered and direct paths, and their hand-overs, are all taken.
TYPED_TEST(StreamContract, BehavesLikeAByteVectorUnderRandomOperations) {
    test::TempDir dir;
    TypeParam factory;
    auto stream = factory.make(dir);
    ASSERT_TRUE(stream);
    Bytes model;
    std::int64_t pos = 0;
    // The fixed seed replays the same operations on every run with the same standard library, so
    // the step number in the trace is enough to find a failure again.
    std::mt19937 rng(1234);
    auto pick = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    // One size in ten is large, one in ten is zero and the rest are 1 to 64 bytes, so many small
    // operations surround each large one and empty buffers are covered too.
    auto chunkSize = [&]() -> std::int64_t {
        switch (pick(0, 9)) {
            case 0: return pick(60000, 150000);
            case 1: return 0;
            default: return pick(1, 64);
        }
    };

    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        // The weights are 40% writes, 30% reads, 20% seeks and 10% resizes.
        auto op = pick(0, 9);
        if (op <= 3) {  // write
            Bytes data(static_cast<std::size_t>(chunkSize()));
            for (auto& b : data) b = static_cast<std::uint8_t>(rng());
            ASSERT_TRUE(stream->write(data));
            // Growing the vector fills with zeros, which is what the stream must show in a gap.
            // With 10 bytes and pos 15, writing 4 bytes gives length 19 and zeros at 10 to 14.
            if (pos + static_cast<std::int64_t>(data.size()) > static_cast<std::int64_t>(model.size()))
                model.resize(static_cast<std::size_t>(pos) + data.size());
            std::copy(data.begin(), data.end(), model.begin() + pos);
            pos += static_cast<std::int64_t>(data.size());
        } else if (op <= 6) {  // read
            Bytes got(static_cast<std::size_t>(chunkSize()));
            auto n = stream->read(got);
            // A read stops at the end of the data. With 10 bytes and pos 8, a 64-byte read gives
            // 2; with pos 15 the difference is -5 and the clamp makes it 0.
            auto expectedN = std::clamp<std::int64_t>(static_cast<std::int64_t>(model.size()) - pos, 0,
                                                      static_cast<std::int64_t>(got.size()));
            ASSERT_EQ(static_cast<std::int64_t>(n), expectedN);
            ASSERT_TRUE(std::equal(got.begin(), got.begin() + expectedN, model.begin() + pos));
            pos += expectedN;
        } else if (op <= 8) {  // seek, sometimes past the end
            // Moving past the end must not change the length by itself; the length check at the
            // bottom of the loop covers that.
            pos = pick(0, static_cast<std::int64_t>(model.size()) + 100);
            ASSERT_TRUE(stream->seek(pos));
        } else {  // resize
            auto len = pick(0, static_cast<std::int64_t>(model.size()) + 1000);
            ASSERT_TRUE(stream->setLength(len));
            model.resize(static_cast<std::size_t>(len));
            // The position is cut to the new length, even when the stream grows. At pos 120 with
            // length 50, setting the length to 100 moves the position to 100.
            pos = std::min(pos, len);
        }
        // Checking after each operation makes the test stop at the step that broke the state, not
        // at some later read that happens to notice.
        ASSERT_EQ(stream->position(), pos);
        ASSERT_EQ(stream->length(), static_cast<std::int64_t>(model.size()));
    }
    EXPECT_TRUE(stream->flush());
    EXPECT_EQ(factory.stored(dir, *stream), model);
}

TYPED_TEST(StreamContract, WritingPastTheEndFillsTheGapWithZeros) {
    test::TempDir dir;
    TypeParam factory;
    auto stream = factory.make(dir);
    ASSERT_TRUE(stream->write(Bytes{1, 2}));
    // The seek leaves the length at 2. Only the write at 5 extends it to 6, with bytes 2 to 4 as
    // zeros.
    ASSERT_TRUE(stream->seek(5));
    EXPECT_EQ(stream->length(), 2);
    ASSERT_TRUE(stream->write(Bytes{9}));
    // A negative position is refused, and the bytes already written must survive the refusal.
    EXPECT_FALSE(stream->seek(-1));
    EXPECT_EQ(factory.stored(dir, *stream), (Bytes{1, 2, 0, 0, 0, 9}));
}

// Googletest builds a new fixture object for each test, so the folder and the captured log are not
// shared between tests.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    test::TempDir dir;
    LogCapture log;
};

// The blocks depend on their order: each starts from the bytes that the one before left in the
// file.
TEST_F(FileStreamTest, OpenModes) {
    auto path = dir / "data.bin";
    writeFile(path, {1, 2, 3, 4});

    {
        auto s = FileStream::open(path, FileStream::Mode::Read);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->canRead());
        EXPECT_FALSE(s->canWrite());
        EXPECT_FALSE(s->write(Bytes{5}));
        EXPECT_TRUE(s->failed());
        EXPECT_EQ(s->length(), 4);
    }
    EXPECT_EQ(fileBytes(path), (Bytes{1, 2, 3, 4}));

    {
        auto s = FileStream::open(path, FileStream::Mode::ReadWrite);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->length(), 4);
        // Writing at 1 leaves the position at 2, so the read returns 3 and 4. The stream has to
        // bring its write and read sides into line without an explicit flush.
        ASSERT_TRUE(s->seek(1));
        ASSERT_TRUE(s->write(Bytes{7}));
        Bytes rest(2);
        EXPECT_EQ(s->read(rest), 2u);  // reads see the write just before them
        EXPECT_EQ(rest, (Bytes{3, 4}));
    }
    EXPECT_EQ(fileBytes(path), (Bytes{1, 7, 3, 4}));

    {
        auto s = FileStream::open(path, FileStream::Mode::Append);
        ASSERT_TRUE(s);
        // Append starts at the end and refuses to seek back, so existing bytes stay as they were.
        EXPECT_EQ(s->position(), 4);
        EXPECT_FALSE(s->seek(0));
        ASSERT_TRUE(s->write(Bytes{5, 6}));
    }
    EXPECT_EQ(fileBytes(path), (Bytes{1, 7, 3, 4, 5, 6}));

    EXPECT_EQ(FileStream::open(path, FileStream::Mode::CreateNew), nullptr);
    EXPECT_TRUE(log.contains("Cannot open"));

    {
        auto s = FileStream::open(path, FileStream::Mode::Write);
        ASSERT_TRUE(s);
        // Write mode empties an existing file on opening. Reading through it returns no bytes.
        EXPECT_EQ(s->length(), 0);
        Bytes none(4);
        EXPECT_EQ(s->read(none), 0u);
        ASSERT_TRUE(s->write(Bytes{8}));
    }
    EXPECT_EQ(fileBytes(path), (Bytes{8}));
}

TEST_F(FileStreamTest, OpenFailuresAreReportedAndLogged) {
    struct Case {
        const char* name;
        std::filesystem::path path;
        FileStream::Mode mode;
    };
    const Case cases[] = {
        {"missing file", dir / "missing.bin", FileStream::Mode::Read},
        {"missing folder", dir / "no" / "such.bin", FileStream::Mode::Write},
        {"a folder", dir.path(), FileStream::Mode::Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count below must cover this case alone. The constructor and open() are both tried,
        // yet together they may log just one error.
        log.clear();
        FileStream direct(c.path, c.mode);
        EXPECT_FALSE(direct.isOpen());
        EXPECT_FALSE(direct.openError().empty());
        EXPECT_EQ(FileStream::open(c.path, c.mode), nullptr);
        EXPECT_EQ(log.errorCount(), 1);
        EXPECT_TRUE(log.contains(c.path.string()));
    }
    // Trying to read a missing file must not create it.
    EXPECT_FALSE(FileSystem::exists(dir / "missing.bin"));
}

TEST_F(FileStreamTest, DestructorFlushesBufferedWrites) {
    auto path = dir / "small.bin";
    {
        FileStream s(path, FileStream::Mode::Write);
        // The writer is declared after the stream it uses, so it is destroyed first. Nothing here
        // flushes or closes; the bytes reach the file only through the stream's destructor.
        BinaryWriter w(s);
        w.writeString("kept");
        w.writeInt32(42);
    }
    auto bytes = fileBytes(path);
    auto stream = MemoryStream::readOnly(bytes);
    BinaryReader r(stream);
    EXPECT_EQ(r.readString(), "kept");
    EXPECT_EQ(r.readInt32(), 42);
}

TEST(MemoryStream, ReadOnlyViewAndOwnedBytes) {
    Bytes bytes = {1, 2, 3};
    auto view = MemoryStream::readOnly(bytes);
    EXPECT_FALSE(view.canWrite());
    EXPECT_FALSE(view.write(Bytes{9}));
    EXPECT_FALSE(view.setLength(1));
    Bytes got(5);
    // Asking for 5 bytes of a 3-byte view gives a short read, not a failure.
    EXPECT_EQ(view.read(got), 3u);
    EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
    // The comparison reads the source after the take, so taking from a view must leave the source
    // intact.
    EXPECT_EQ(view.takeBytes(), bytes);

    MemoryStream owned(bytes);
    // Starting at position 0 means that the first write replaces bytes instead of appending them.
    EXPECT_EQ(owned.position(), 0);
    ASSERT_TRUE(owned.write(Bytes{9}));
    EXPECT_EQ(owned.takeBytes(), (Bytes{9, 2, 3}));
    EXPECT_EQ(bytes, (Bytes{1, 2, 3}));  // the stream worked on its own copy
    EXPECT_EQ(owned.length(), 0);
}

}  // namespace
