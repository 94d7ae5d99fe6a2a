/*
 * Keeps a graph's nodes in a stream of per-cell blocks and brings each cell into memory on first
 * request. The stream starts with a directory of positions and lengths, which loadGraph reads
 * once; ensureBlockLoaded then lets one thread load a cell while others wait on that cell's event.
 * prepareSource comes first, since it sets the source flags and data folder the loading relies on.
 * saveGraph pulls in the known cells, writes a new stream and stores it as base64 text or as a
 * file. Where locks nest, the directory lock is taken before the reader and node locks.
 */
#include <openssl/evp.h>

#include <exception>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileStream.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "engine/io/ReadError.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/threading/ManualResetEvent.h"
#include "roads/NavGraph.h"
#include "core/runtime/HostRegistry.h"
#include "roads/GraphMapHost.h"

using engine::Log;

namespace {
// Two int32 cell coordinates and two int64 values, position and length: 4 + 4 + 8 + 8 bytes.
constexpr std::int64_t directoryEntrySize = 24;

std::filesystem::path& authoringFolderSlot() {
    static std::filesystem::path folder;
    return folder;
}

std::string cellText(engine::Vector2Int c) { return Log::concat(c.x, ", ", c.y); }
}  // namespace

// Setting an empty path brings back the default folder under the content path.
void NavGraph::setAuthoringFolder(std::filesystem::path folder) { authoringFolderSlot() = std::move(folder); }

std::filesystem::path NavGraph::authoringFolder() {
    return authoringFolderSlot().empty() ? engine::Paths::contentPath() / "Graphs" : authoringFolderSlot();
}

// Returned by reference so that the builder can be replaced or emptied; loadGraph checks for an
// empty one. A builder runs under the directory lock and has to leave its result in the data text,
// as saveGraph does, for loadGraph to read it.
std::function<void(NavGraph&)>& NavGraph::sourceBuilder() {
    static std::function<void(NavGraph&)> builder = [](NavGraph& g) { g.buildFromSources(); };
    return builder;
}

// ---- base64 (the `data` form of a graph) ----

std::string NavGraph::encodeBase64(const std::vector<std::uint8_t>& bytes) {
    // Four characters for each started group of three bytes: 5 bytes give 8 characters. The
    // encoder also writes a closing zero, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::vector<std::uint8_t>> NavGraph::decodeBase64(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    // Line breaks and blanks are dropped first, so wrapped text decodes and the length test below
    // sees base64 characters alone.
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean += c;
    if (clean.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out(clean.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // The decoder counts the padding as zero bytes.
    std::size_t padding = 0;
    if (!clean.empty() && clean.back() == '=') ++padding;
    if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++padding;
    // "TWE=" decodes to 3 bytes with one padding sign, so 2 bytes remain.
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

// ---- sources ----

std::filesystem::path NavGraph::graphFilePath() const {
    // A name that leads out of the data folder gives an empty path, which callers must test for.
    auto p = engine::Paths::resolveInside(dataFolder_, fileSrc + ".dat");
    return p ? *p : std::filesystem::path();
}

void NavGraph::prepareSource() {
    hasTextSource_ = graphSrc.alive();
    hasPointSource_ = !pointsSrc.empty();
    // One source of any kind is enough. Without one, loadCellBlock does not touch the stream.
    hasSource_ = (!data.empty() || !fileSrc.empty() || hasTextSource_) ? true : hasPointSource_.load();
    std::filesystem::path file;
    {
        std::lock_guard<Lock> guard(directoryLock_);
        // Set before graphFilePath, which resolves against it, and under the lock that loadGraph
        // holds when it reads the folder.
        dataFolder_ = engine::Paths::persistentDataPath();
        if (fileSrc.empty()) return;
        file = graphFilePath();
    }
    if (file.empty()) {
        Log::error("Graph file name \"", fileSrc, "\" leaves the data folder; the graph has no file");
        return;
    }
    // An existing copy is left alone, so the built-in graph does not overwrite it on later runs.
    if (engine::FileSystem::exists(file)) return;
    // First run: the built-in graph becomes the player's copy, byte for byte.
    auto* asset = engine::Resources::load<engine::TextAsset>("Graphs/" + fileSrc);
    if (!asset) {
        Log::warning("No built-in graph \"Graphs/", fileSrc, "\"");
        return;
    }
    if (!engine::FileSystem::writeAllBytes(file, asset->bytes())) Log::error("Cannot write the graph file ", file.string());
}

// The reader and writer refer to the stream object, so they are dropped before it is replaced. A
// null stream leaves no reader, which the loading code treats as nothing stored.
void NavGraph::openStream(std::unique_ptr<engine::Stream> stream) {
    std::lock_guard<Lock> guard(readerLock_);
    reader_.reset();
    writer_.reset();
    stream_ = std::move(stream);
    if (stream_) {
        reader_ = std::make_unique<engine::BinaryReader>(*stream_);
        writer_ = std::make_unique<engine::BinaryWriter>(*stream_);
    }
}

void NavGraph::loadGraph() {
    std::lock_guard<Lock> guard(directoryLock_);
    // A marker of non-zero length means the directory was loaded or the attempt was made.
    if (loadMarker_.length != 0) return;
    // Set before any work, so the builder's own calls to loadGraph return at once instead of
    // starting a second build. It also means a failed load is not repeated until clearGraph resets
    // it.
    loadMarker_ = FileBlock::fromPosLength(0, 1);
    if (data.empty() && fileSrc.empty()) {
        // The builder's saveGraph fills the data text, which the next step decodes like any stored
        // graph.
        if (sourceBuilder() && (hasTextSource_ || hasPointSource_)) sourceBuilder()(*this);
    }
    if (!data.empty()) {
        if (auto bytes = decodeBase64(data)) openStream(std::make_unique<engine::MemoryStream>(std::move(*bytes)));
        else Log::error("Graph ", name(), ": its data is not base64 text");
    }
    if (!fileSrc.empty()) {
        // Only an existing file: an empty one made here would stand in for the built-in graph for ever.
        std::filesystem::path file = graphFilePath();
        auto opened = file.empty() || !engine::FileSystem::isFile(file)
                          ? nullptr
                          : engine::FileStream::open(file, engine::FileStream::Mode::Read);
        // Comes after the data text, so a file that opens replaces the stream made from it.
        if (opened) openStream(std::move(opened));
        else Log::error("Cannot open the graph file \"", file.string(), "\"");
    }
    std::lock_guard<Lock> readGuard(readerLock_);
    if (!reader_) return;
    engine::BinaryReader& r = *reader_;
    try {
        r.seek(0);
        if (r.remaining() < 4) return;
        std::int32_t count = r.readInt32();
        if (count <= 0) return;
        // Checked before any entry is read, by division so that a huge count cannot overflow: with
        // 100 bytes left there is room for 4 entries, and a count of 5 throws.
        if (count > r.remaining() / directoryEntrySize)
            throw engine::ReadError(Log::concat("Graph directory of ", count, " cells is longer than the stream"));
        for (std::int32_t i = 0; i < count; ++i) {
            engine::Vector2Int cell;
            cell.x = r.readInt32();
            cell.y = r.readInt32();
            FileBlock b;
            b.pos = r.readInt64();
            b.length = r.readInt64();
            directory_[cell] = b;
        }
    } catch (const std::exception& e) {
        Log::error("Graph ", name(), ": ", e.what());
    }
}

// ---- cells ----

void NavGraph::waitForCell(engine::ManualResetEvent& event) {
    // A worker may simply block. The main thread has to keep serving its queue, or a loader
    // waiting for it would never finish.
    if (!MainThreadDispatcher::isMainThread()) {
        event.wait();
        return;
    }
    // The loader may be waiting for work of the frame thread (a pool copy, a merge step).
    while (!event.waitFor(std::chrono::milliseconds(1))) MainThreadDispatcher::drainQueue(5);
}

// Returns once the cell is loaded or its loading has failed. The thread that creates the cell's
// event becomes the loader; the others wait for it.
void NavGraph::ensureBlockLoaded(engine::Vector2Int cell) {
    {
        std::lock_guard<Lock> guard(directoryLock_);
        directory_.try_emplace(cell, FileBlock{});
    }
    {
        std::lock_guard<Lock> guard(nodesLock_);
        nodes_.try_emplace(cell);
    }
    // A merge adds nodes itself and needs just the two entries made above.
    if (mergeInProgress) return;
    std::shared_ptr<engine::ManualResetEvent> event;
    bool loader = false;
    {
        // Testing for the event and creating it happen under one lock, so two threads cannot both
        // become the loader.
        std::lock_guard<Lock> guard(eventLock_);
        std::shared_ptr<engine::ManualResetEvent>& slot = cellEvents_[cell];
        if (!slot) {
            slot = std::make_shared<engine::ManualResetEvent>();
            loader = true;
        }
        event = slot;
    }
    if (!loader) {
        waitForCell(*event);
        return;
    }
    try {
        loadCellBlock(cell);
    } catch (const std::exception& e) {
        Log::error("Graph ", name(), " cell ", cellText(cell), ": ", e.what());
    }
    // Reached after a logged failure as well; otherwise the waiting threads would hang on a
    // damaged cell.
    std::lock_guard<Lock> guard(eventLock_);
    event->set();
}

void NavGraph::ensureCellsAround(engine::Vector2Int cell, int r) {
    // A square of cells with side 2r + 1: r = 1 covers nine.
    for (int x = cell.x - r; x <= cell.x + r; ++x)
        for (int y = cell.y - r; y <= cell.y + r; ++y) ensureBlockLoaded({x, y});
}

// Reads into the caller's list and not into the graph, so an exception half way leaves the cell
// untouched. The stream position is put back on both ways out.
void NavGraph::readCellNodes(engine::Vector2Int cell, FileBlock entry, NodeList& out) {
    std::lock_guard<Lock> guard(readerLock_);
    if (!reader_) return;
    engine::BinaryReader& r = *reader_;
    const std::int64_t saved = r.position();
    try {
        r.seek(entry.pos);
        std::int32_t slots = r.readLength(1);
        if (slots > 32767) throw engine::ReadError(Log::concat("Graph cell of ", slots, " slots"));
        out.reserve(static_cast<std::size_t>(slots));
        for (std::int32_t i = 0; i < slots; ++i) {
            if (!r.readBool()) {
                // An empty slot is kept as null because keys count slots: in a cell of node,
                // empty, node, the last one has number 2.
                out.push_back(nullptr);
                continue;
            }
            auto node = std::make_shared<RoadGraphNode>(this, RoadNodeRef{cell, static_cast<std::int16_t>(i)}, engine::Vector3());
            node->read(r);
            out.push_back(std::move(node));
        }
    } catch (...) {
        r.seek(saved);
        throw;
    }
    r.seek(saved);
    ++blockReads_;
}

void NavGraph::loadCellBlock(engine::Vector2Int cell) {
    if (hasSource_) {
        loadGraph();
        FileBlock entry;
        {
            // The entry is copied so that the directory lock is not held during the read.
            std::lock_guard<Lock> guard(directoryLock_);
            entry = directory_[cell];
        }
        NodeList list;
        bool read = true;
        if (entry.length > 0) {
            try {
                readCellNodes(cell, entry, list);
            } catch (const std::exception& e) {
                // A damaged block keeps the cell as it was; the cell still counts as loaded.
                Log::error("Graph ", name(), " cell ", cellText(cell), " block [", entry.start(), "-", entry.end(),
                           "] cannot be read: ", e.what());
                read = false;
            }
        }
        if (read) {
            std::lock_guard<Lock> guard(nodesLock_);
            // Replaces the whole list. A cell with no stored block gets an empty one.
            nodes_[cell] = std::move(list);
        }
    }
    // Runs after the stored block is in place, since storing that block replaces the list.
    if (loadFromObjects) requestObjectPieces(cell);
}

void NavGraph::requestObjectPieces(engine::Vector2Int cell) {
    GraphMapHost& store = host<GraphMapHost>();
    const double lo_x = double(cell.x) * mapStep, lo_z = double(cell.y) * mapStep;
    const double hi_x = double(cell.x + 1) * mapStep, hi_z = double(cell.y + 1) * mapStep;
    std::vector<RecordPtr> kept;
    for (RecordPtr& r : store.objectsInArea({lo_x, 0, lo_z}, {hi_x, 0, hi_z}))
        if (r->pos.x >= lo_x && r->pos.x < hi_x && r->pos.z >= lo_z && r->pos.z < hi_z) kept.push_back(std::move(r));
    // With nothing requested nobody would set the event, so waiting here would not end.
    if (kept.empty()) return;
    std::shared_ptr<engine::ManualResetEvent> event;
    {
        std::lock_guard<Lock> guard(eventLock_);
        event = cellEvents_[cell];
    }
    {
        std::lock_guard<Lock> guard(pendingLock_);
        // Recorded before the requests go out, since a piece that finishes at once must find its
        // cell in this list.
        pendingObjects_[cell] = kept;
    }
    for (const RecordPtr& r : kept) store.requestGraphLoad(type, r, cell);
    if (event) waitForCell(*event);
}

// Crosses one object off the cell's list; the last one sets the event that requestObjectPieces
// waits on. The event lock is taken inside the pending lock, so code holding the event lock must
// not ask for the pending lock.
void NavGraph::markCellObjectLoaded(engine::Vector2Int cell, const RecordPtr& record) {
    std::lock_guard<Lock> guard(pendingLock_);
    auto it = pendingObjects_.find(cell);
    if (it == pendingObjects_.end()) return;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), record);
    if (found != list.end()) list.erase(found);
    if (!list.empty()) return;
    std::lock_guard<Lock> events(eventLock_);
    auto e = cellEvents_.find(cell);
    if (e != cellEvents_.end()) e->second->set();
}

// ---- saving ----

void NavGraph::saveGraph() {
    // Every stored block in memory first. This runs before the directory lock is taken for the
    // write, so a cell that another thread is loading can finish (its loader needs that lock).
    std::vector<engine::Vector2Int> cells;
    {
        std::lock_guard<Lock> guard(directoryLock_);
        for (auto& [cell, block] : directory_) cells.push_back(cell);
    }
    for (engine::Vector2Int c : cells) ensureBlockLoaded(c);

    std::lock_guard<Lock> guard(directoryLock_);
    // Drops the old stream, and with it every block not yet in memory, which is why all cells were
    // loaded first.
    openStream(std::make_unique<engine::MemoryStream>());
    std::lock_guard<Lock> readGuard(readerLock_);
    engine::BinaryWriter& w = *writer_;
    auto writeDirectory = [&] {
        w.writeInt32(static_cast<std::int32_t>(directory_.size()));
        for (auto& [cell, block] : directory_) {
            w.writeInt32(cell.x);
            w.writeInt32(cell.y);
            w.writeInt64(block.pos);
            w.writeInt64(block.length);
        }
    };
    const std::int64_t start = w.position();
    // Written once to reserve room and again below with the final positions. Two cells take 4 + 2
    // * 24 = 52 bytes, so the first block starts at 52. The held directory lock keeps the number
    // of entries the same between the two.
    writeDirectory();
    {
        std::lock_guard<Lock> nodesGuard(nodesLock_);
        for (auto& [cell, list] : nodes_) {
            auto entry = directory_.find(cell);
            // A cell without an entry has no room in the directory written above.
            if (entry == directory_.end()) continue;
            // Each cell goes through a buffer of its own, which gives the block's length for its
            // entry.
            engine::MemoryStream buffer;
            engine::BinaryWriter bw(buffer);
            // Counts empty slots too, so nodes keep their numbers when read back.
            bw.writeInt32(static_cast<std::int32_t>(list.size()));
            for (const NodePtr& node : list) {
                bw.writeBool(node != nullptr);
                if (node) node->save(bw);
            }
            const std::int64_t at = w.position();
            w.writeBytes(buffer.bytes());
            entry->second = FileBlock::fromPosLength(at, static_cast<std::int64_t>(buffer.bytes().size()));
        }
    }
    const std::int64_t end = w.position();
    w.seek(start);
    writeDirectory();
    w.seek(end);
    loadMarker_ = FileBlock::fromPosLength(0, 1);

    // The cast holds because the stream was opened above as a MemoryStream and the directory lock
    // has been held since.
    auto* memory = static_cast<engine::MemoryStream*>(stream_.get());
    std::vector<std::uint8_t> bytes(memory->bytes().begin(), memory->bytes().end());
    if (fileSrc.empty()) {
        data = encodeBase64(bytes);
        return;
    }
    // Goes to the authoring folder as ".bytes"; the ".dat" copy that loadGraph opens is not
    // changed by a save.
    std::filesystem::path target = authoringFolder() / (fileSrc + ".bytes");
    if (!engine::Paths::resolveInside(authoringFolder(), fileSrc + ".bytes")) {
        Log::error("Graph file name \"", fileSrc, "\" leaves the graph folder; not written");
        return;
    }
    engine::FileSystem::createDirectories(authoringFolder());
    if (engine::FileSystem::atomicReplace(target, bytes)) Log::info("Saved graph ", target.string());
    else Log::error("Cannot write the graph ", target.string());
}

void NavGraph::clearGraph() {
    {
        std::lock_guard<Lock> guard(directoryLock_);
        directory_.clear();
        // Lets the next loadGraph start over; with the data text empty and no file name set, it
        // turns to the source builder again.
        loadMarker_ = FileBlock{};
        data.clear();
    }
    std::lock_guard<Lock> guard(nodesLock_);
    nodes_.clear();
}
