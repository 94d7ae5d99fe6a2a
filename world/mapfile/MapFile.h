#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/threading/RecursiveWaitLock.h"
#include "core/persistence/FileBlock.h"

namespace engine {
class Stream;
}

// A map file that cannot be used: bad signature, newer version, damaged bookkeeping. Its text is the
// message the player's log shows ("Invalid file format", "File version greater app version").
class MapFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A new block's contents, written in memory and handed whole to MapFile::writeBlock.
class BlockWriter {
public:
    BlockWriter() : writer(stream) {}
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;
    engine::MemoryStream stream;
    engine::BinaryWriter writer;
};

// The open map file as a block file: a 24-byte header naming the main block, blocks owned by one
// owner each, and a free list of unused ranges that later saves reuse first-fit. Blocks are replaced
// whole (beginBlockRewrite, then writeBlock), never patched.
//
// Header: string "KWY" (length prefix 3), int32 version, int64 main block pos, int64 main block length.
//
// The stream is guarded by one recursive lock (the file lock): every seek, read and write takes it
// through a StreamGuard, which puts the stream position back before releasing it. The loading routine
// holds it across frames on the frame thread. Take it before any lock of a block's owner, never after.
// The free list and the main block are changed on the frame thread only.
class MapFile {
public:
    static constexpr const char* signature = "KWY";
    static constexpr std::int64_t headerSize = 24;
    static constexpr std::int64_t freeEntrySize = 16;

    // A waiter is woken by the release, and can still look whether it is stopped meanwhile.
    using Lock = engine::RecursiveWaitLock;

    // Holds the file lock and restores the stream position on every way out.
    class StreamGuard {
    public:
        explicit StreamGuard(MapFile& file);
        // Takes the lock already held by `lock` (adopted) and remembers the position.
        StreamGuard(MapFile& file, std::unique_lock<Lock> lock);
        ~StreamGuard();
        StreamGuard(const StreamGuard&) = delete;
        StreamGuard& operator=(const StreamGuard&) = delete;

    private:
        std::unique_lock<Lock> lock_;
        MapFile& file_;
        std::int64_t saved_ = 0;
    };

    MapFile() = default;
    ~MapFile();
    MapFile(const MapFile&) = delete;
    MapFile& operator=(const MapFile&) = delete;

    // Keeps the stream and makes a new reader and writer over it; null closes the file.
    void setStream(std::unique_ptr<engine::Stream> stream);
    bool isOpen() const { return static_cast<bool>(stream_); }
    engine::Stream* stream() const { return stream_.get(); }
    engine::BinaryReader* reader() const { return reader_.get(); }
    engine::BinaryWriter* writer() const { return writer_.get(); }
    Lock& lock() { return lock_; }
    // The path the stream was opened from (empty for memory streams).
    std::filesystem::path path;

    // Waits for the file lock while `stopped` stays false (worker threads, so that a stop never waits
    // behind a loading routine that holds the lock across frames). Empty when stopped first.
    std::optional<std::unique_lock<Lock>> lockUnlessStopped(const std::function<bool()>& stopped);

    // ---- header and free list ----

    // Reads and checks the header at 0 (caller holds the lock). Throws MapFileError for a bad signature
    // or a version above appVersion, ReadError for a short file; nothing changes then.
    void readHeader(std::int32_t appVersion);
    // At the main block's start: reads the free-list section and leaves the reader behind it. Counts
    // or ranges that do not fit the file, or ranges that overlap, throw MapFileError("Invalid file
    // format") and leave the list as it was.
    void readFreeList();
    // Writes the free-list section (a sized block) at the writer's position; returns the offset of the
    // count from the section's start, where rewriteFreeList writes later.
    std::int64_t writeFreeListSection(engine::BinaryWriter& writer) const;
    // Writes the 24-byte header of a map that was never saved (version 0, main block (0, 0)).
    static bool writeEmptyMap(const std::filesystem::path& path);

    // ---- allocation ----

    FileBlock allocateBlock(std::int64_t length);
    void freeBlock(FileBlock block);
    // Frees the old block and hands out a writer over a new, empty buffer.
    std::unique_ptr<BlockWriter> beginBlockRewrite(FileBlock oldBlock);
    // Stores the buffer's whole contents in a newly allocated block; (0, 0) for an empty buffer.
    FileBlock writeBlock(BlockWriter& block);
    // Sorts by start, merges exactly adjacent ranges and cuts a trailing free range off the file.
    void compactFreeList();
    // "[start-end] " per block, in list order.
    std::string freeListText() const;

    // The state of the open file (frame thread).
    FileBlock mainBlock;
    std::vector<FileBlock> freeBlocks;
    std::int32_t fileVersion = 0;

private:
    std::int64_t fileLength() const;

    Lock lock_;
    std::unique_ptr<engine::Stream> stream_;
    std::unique_ptr<engine::BinaryReader> reader_;
    std::unique_ptr<engine::BinaryWriter> writer_;
    // End of the last block handed out at the end of the file, until the file grows past it.
    std::int64_t reservedEnd_ = 0;
};
