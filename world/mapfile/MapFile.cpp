/*
 * Hands out byte ranges of one map file and keeps the list that lets them be reused. On opening,
 * setStream comes first, then readHeader, then readFreeList, which checks the free ranges against
 * the main block the header named. On saving, the old block goes to the free list, the new
 * contents grow in memory, and writeBlock allocates once their size is known. Block ends are
 * inclusive: 50 bytes at 100 end at 149. compactFreeList joins neighbouring ranges and shortens
 * the file.
 */
#include "world/mapfile/MapFile.h"

#include <algorithm>

#include "core/runtime/GameUtils.h"
#include "engine/core/Log.h"
#include "engine/io/FileStream.h"
#include "engine/io/ReadError.h"
#include "engine/io/Stream.h"

using engine::Log;

// ---- lock ----

MapFile::StreamGuard::StreamGuard(MapFile& file) : lock_(file.lock_), file_(file) {
    if (file_.stream_) saved_ = file_.stream_->position();
}

MapFile::StreamGuard::StreamGuard(MapFile& file, std::unique_lock<Lock> lock) : lock_(std::move(lock)), file_(file) {
    if (!lock_.owns_lock()) lock_.lock();
    if (file_.stream_) saved_ = file_.stream_->position();
}

MapFile::StreamGuard::~StreamGuard() {
    // This body runs before the member lock_ is destroyed, so the position is restored while the
    // lock is still held.
    if (file_.stream_) file_.stream_->seek(saved_);
}

MapFile::~MapFile() = default;

std::optional<std::unique_lock<MapFile::Lock>> MapFile::lockUnlessStopped(const std::function<bool()>& stopped) {
    // Woken by the release itself: the terrain workers hand the lock on a read (a tenth of a
    // millisecond) at a time, and a sleep between tries cost each of them whole milliseconds.
    std::unique_lock<Lock> lock(lock_, std::defer_lock);
    // `stopped` is asked only after a try of 2 ms has timed out, so a free lock is taken even when
    // a stop is pending.
    while (!lock.try_lock_for(std::chrono::milliseconds(2)))
        if (stopped && stopped()) return std::nullopt;
    return lock;
}

void MapFile::setStream(std::unique_ptr<engine::Stream> stream) {
    std::lock_guard<Lock> guard(lock_);
    reader_.reset();
    writer_.reset();
    stream_ = std::move(stream);
    if (stream_) {
        reader_ = std::make_unique<engine::BinaryReader>(*stream_);
        writer_ = std::make_unique<engine::BinaryWriter>(*stream_);
    }
    reservedEnd_ = 0;
}

std::int64_t MapFile::fileLength() const {
    // Blocks handed out but not yet written count as part of the file: with 1000 bytes in the
    // stream and [1000-1049] reserved, the next block starts at 1050.
    return std::max(stream_ ? stream_->length() : 0, reservedEnd_);
}

// ---- header and free list ----

void MapFile::readHeader(std::int32_t appVersion) {
    if (!reader_) throw MapFileError("No map file open");
    engine::BinaryReader& r = *reader_;
    r.seek(0);
    if (r.readString() != signature) throw MapFileError("Invalid file format");
    std::int32_t version = r.readInt32();
    if (appVersion < version) throw MapFileError("File version greater app version");
    FileBlock main;
    main.pos = r.readInt64();
    main.length = r.readInt64();
    // Subtracting the length from the file size avoids the overflow that adding it to a damaged
    // position could cause. In a file of 1000 bytes, a main block of 100 may start at 24 to 900;
    // an empty one passes at any position.
    if (main.length < 0 || (main.length > 0 && (main.pos < headerSize || main.pos > r.length() - main.length)))
        throw engine::ReadError(Log::concat("Main block [", main.start(), "-", main.end(), "] lies beyond the end of the file (",
                                            r.length(), " bytes)"));
    fileVersion = version;
    mainBlock = main;
    Log::info("Loading Main Block [", mainBlock.start(), "-", mainBlock.end(), "]");
}

void MapFile::readFreeList() {
    engine::BinaryReader& r = *reader_;
    std::vector<FileBlock> list;
    std::int64_t end = 0;
    try {
        end = GameUtils::readBlockEnd(r);
        std::int32_t n = r.readInt32();
        // Bounding the count by the bytes left keeps a damaged one from reserving huge memory: 40
        // bytes allow 2 entries.
        if (n < 0 || n > (end - r.position()) / freeEntrySize) throw MapFileError("Invalid file format");
        list.reserve(static_cast<std::size_t>(n));
        const std::int64_t length = r.length();
        for (std::int32_t i = 0; i < n; ++i) {
            FileBlock b;
            b.pos = r.readInt64();
            b.length = r.readInt64();
            if (b.length == 0) continue;
            // A range outside the file would be handed out over the header or past the end.
            if (b.length < 0 || b.pos < headerSize || b.pos > length - b.length) throw MapFileError("Invalid file format");
            list.push_back(b);
        }
    } catch (const engine::ReadError&) {
        throw MapFileError("Invalid file format");
    }
    // Overlapping ranges, or one over the main block, would hand out one range to two owners.
    std::vector<FileBlock> sorted = list;
    if (!mainBlock.empty()) sorted.push_back(mainBlock);
    std::sort(sorted.begin(), sorted.end(), [](const FileBlock& a, const FileBlock& b) { return a.pos < b.pos; });
    // After [100-199] the next range may start at 200 but not at 199. Comparing neighbours is
    // enough because the ranges are sorted.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].start() <= sorted[i - 1].end()) throw MapFileError("Invalid file format");
    freeBlocks = std::move(list);
    Log::info("Loading Free Blocks: ", freeListText());
    r.seek(end);
}

std::int64_t MapFile::writeFreeListSection(engine::BinaryWriter& w) const {
    std::int64_t s = GameUtils::beginSizedBlock(w);
    std::int64_t q = w.position() - s;
    w.writeInt32(static_cast<std::int32_t>(freeBlocks.size()));
    for (const FileBlock& b : freeBlocks) {
        w.writeInt64(b.pos);
        w.writeInt64(b.length);
    }
    GameUtils::endSizedBlock(w, s);
    return q;
}

bool MapFile::writeEmptyMap(const std::filesystem::path& path) {
    auto file = engine::FileStream::open(path, engine::FileStream::Mode::Write);
    if (!file) return false;
    engine::BinaryWriter w(*file);
    w.writeString(signature);
    w.writeInt32(0);
    w.writeInt64(0);
    w.writeInt64(0);
    return w.ok() && file->close();
}

// ---- allocation ----

FileBlock MapFile::allocateBlock(std::int64_t n) {
    if (n <= 0) return {};
    for (auto it = freeBlocks.begin(); it != freeBlocks.end(); ++it) {
        if (it->length < n) continue;
        // Cuts from the front: 30 bytes out of [100-199] give [100-129] and leave [130-199]. On an
        // exact fit the rest would run from 200 to 199, which has length 0, so the entry is
        // erased.
        FileBlock result = FileBlock::fromPosLength(it->pos, n);
        FileBlock rest = FileBlock::fromRange(result.end() + 1, it->end());
        if (rest.length > 0) *it = rest;
        else freeBlocks.erase(it);
        return result;
    }
    std::lock_guard<Lock> guard(lock_);
    // The block goes at the end; remember it so that a second allocation before the write cannot
    // land on the same bytes.
    FileBlock result = FileBlock::fromPosLength(fileLength(), n);
    reservedEnd_ = result.end() + 1;
    return result;
}

void MapFile::freeBlock(FileBlock block) {
    // A range must be freed only once: a second entry could give the same bytes to two owners, and
    // readFreeList would reject the saved list as overlapping.
    if (block.length > 0) freeBlocks.push_back(block);
}

std::unique_ptr<BlockWriter> MapFile::beginBlockRewrite(FileBlock oldBlock) {
    // From here the next allocation may take the old range, so whatever is still needed from it
    // must be read before the call.
    freeBlock(oldBlock);
    return std::make_unique<BlockWriter>();
}

FileBlock MapFile::writeBlock(BlockWriter& block) {
    std::span<const std::uint8_t> bytes = block.stream.bytes();
    FileBlock result = allocateBlock(static_cast<std::int64_t>(bytes.size()));
    if (result.empty()) return result;
    StreamGuard guard(*this);
    if (!writer_) throw MapFileError("No map file open");
    if (!writer_->seek(result.start())) throw MapFileError("Cannot seek in the map file");
    writer_->writeBytes(bytes);
    if (!writer_->ok()) throw MapFileError("Writing the map file failed");
    return result;
}

void MapFile::compactFreeList() {
    std::sort(freeBlocks.begin(), freeBlocks.end(), [](const FileBlock& a, const FileBlock& b) { return a.pos < b.pos; });
    for (std::size_t i = 0; i + 1 < freeBlocks.size();) {
        // The index stays put after a merge, so a run such as [100-149], [150-199], [200-249]
        // folds into [100-249].
        if (freeBlocks[i].end() + 1 == freeBlocks[i + 1].start()) {
            freeBlocks[i] = FileBlock::fromRange(freeBlocks[i].start(), freeBlocks[i + 1].end());
            freeBlocks.erase(freeBlocks.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
    if (freeBlocks.empty()) return;
    std::lock_guard<Lock> guard(lock_);
    const FileBlock last = freeBlocks.back();
    if (stream_ && last.end() + 1 == fileLength()) {
        // A range lying wholly in reserved space past the stream's end needs no cut, only a lower
        // reservedEnd_. With 1000 bytes in the stream and [900-1199] free, both ends become 900. A
        // failed cut throws before the range leaves the list.
        if (last.start() < stream_->length() && !stream_->setLength(last.start()))
            throw MapFileError("Cannot shorten the map file");
        reservedEnd_ = std::min(reservedEnd_, last.start());
        freeBlocks.pop_back();
    }
}

std::string MapFile::freeListText() const {
    std::string out;
    for (const FileBlock& b : freeBlocks) out += Log::concat("[", b.start(), "-", b.end(), "] ");
    return out;
}
