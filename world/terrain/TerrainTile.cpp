#include "world/terrain/TerrainTile.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <exception>
#include <random>
#include <span>

#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/PendingWork.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/ReadError.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"
#include "world/mapfile/MapFile.h"
#include "world/terrain/TerrainManager.h"

using engine::Array2D;
using engine::Array3D;
using engine::Log;
using engine::Vector2Int;

TerrainTile::TerrainTile() : state_(std::make_shared<TerrainTileState>()) {}

// A copy (a tile made from the template) starts with its own, empty state.
TerrainTile::TerrainTile(const TerrainTile& other)
    : engine::Cloneable<TerrainTile, SlicedUpdateClient>(other), state_(std::make_shared<TerrainTileState>()) {}

engine::Terrain* TerrainTile::terrain() const { return getComponent<engine::Terrain>(); }
engine::HeightfieldCollider* TerrainTile::collider() const { return getComponent<engine::HeightfieldCollider>(); }
engine::TerrainData* TerrainTile::data() const {
    auto* t = terrain();
    return t ? t->terrainData().get() : nullptr;
}

void TerrainTile::awake() {}

void TerrainTile::setTerrainShown(bool shown) {
    if (auto* t = terrain()) t->setEnabled(shown);
    if (auto* c = collider()) c->setEnabled(shown);
}

void TerrainTile::syncCollider() {
    auto* c = collider();
    engine::TerrainData* d = data();
    if (!c || !d) return;
    // The collider takes metres; the terrain keeps heights as a share of its height range.
    const std::vector<float>& h = d->heights();
    auto metres = std::make_shared<std::vector<float>>(h.size());
    const float range = d->size().y;
    for (std::size_t i = 0; i < h.size(); ++i) (*metres)[i] = h[i] * range;
    c->setHeights(d->heightmapResolution(), d->size().x, d->size().z, std::move(metres));
}

// ---- reset and load ----

void TerrainTile::resetTile() {
    left = right = up = bottom = nullptr;
    if (auto* t = terrain()) t->setNeighbors(nullptr, nullptr, nullptr, nullptr);
    dirtNeighborn = false;
    state_->generation.fetch_add(1);
    engine::TerrainData* d = data();
    // The previous cell's trees must not show on the next one (in play too).
    if (d) d->setTreeInstances({}, false);
    appliedTreeDensity = -1.0f;
    if (!EditorSelection::editorRunning() || !d) return;
    const int R = d->heightmapResolution(), S = d->alphamapResolution(), L = d->alphamapLayers();
    elevation = engine::Texture2D::create(R, R, engine::TextureFormat::RGBAHalf, false);
    elevation->setWrapMode(engine::TextureWrapMode::Clamp);
    std::lock_guard<std::mutex> lock(state_->lock);
    state_->hs = Array2D<float>(R, R);
    state_->ts = Array3D<float>(S, S, L);
}

void TerrainTile::loadCell(int x, int y, bool async) {
    TerrainManager* manager = TerrainManager::instance;
    cell = {x, y};
    block = manager ? manager->blockOf(cell) : FileBlock{};
    engine::Vector3 size;
    if (engine::TerrainData* d = data()) {
        size = d->size();
        heightRes = d->heightmapResolution();
        splatRes = d->alphamapResolution();
        splatLayers = d->alphamapLayers();
        detailRes = d->detailResolution();
        detailLayers = static_cast<int>(d->detailPrototypes().size());
    }
    isLoading = true;
    const std::uint64_t generation = state_->generation.fetch_add(1) + 1;
    const bool editor = EditorSelection::editorRunning();
    if (block.length >= 1 && manager && manager->mapFile()) {
        TileReadRequest req;
        req.tile = this;
        req.state = state_;
        req.file = manager->mapFile();
        req.block = block;
        req.generation = generation;
        req.heightRes = heightRes;
        req.splatRes = splatRes;
        req.splatLayers = splatLayers;
        req.size = size;
        req.arrays = manager->tileArrays();
        req.maxVersion = manager->version;
        req.editor = editor;
        req.applyInline = !async && manager->authoring;
        if (async) manager->queueTileRead(std::move(req));
        else readTile(req);
        return;
    }
    // No stored data yet: flat ground at 0 painted with the first layer, no trees.
    Array2D<float> heights(heightRes, heightRes);
    Array3D<float> splat(splatRes, splatRes, splatLayers);
    if (splatLayers > 0)
        for (int j = 0; j < splatRes; ++j)
            for (int i = 0; i < splatRes; ++i) splat(j, i, 0) = 1.0f;
    {
        std::lock_guard<std::mutex> lock(state_->lock);
        if (editor) {
            state_->hs = Array2D<float>(heightRes, heightRes);
            state_->ts = Array3D<float>(splatRes, splatRes, splatLayers);
            state_->treeList.clear();
            state_->treeCells.clear();
        }
        state_->trees.clear();
    }
    applyLoaded(heights, splat);
}

namespace {
// Bounds every count by what is left of the block before reading it: a damaged block cannot make
// the reader allocate or loop beyond its bytes. The factors are checked one by one, so no product
// of stored counts can overflow; the result is the number of values.
std::int64_t needValues(engine::BinaryReader& r, std::initializer_list<std::int64_t> counts, std::int64_t each) {
    const std::int64_t fit = r.remaining() / each;
    std::int64_t total = 1;
    for (std::int64_t c : counts) {
        if (c < 0)
            throw engine::ReadError(Log::concat("Damaged terrain block: negative count ", c, " at ", r.position()));
        if (c == 0) return 0;
    }
    for (std::int64_t c : counts) {
        if (total > fit / c)
            throw engine::ReadError(Log::concat("Damaged terrain block: more values of ", each, " bytes at ", r.position(),
                                                " than the ", r.remaining(), " bytes left"));
        total *= c;
    }
    return total;
}

void checkStopped(const std::function<bool()>& stopped) {
    if (stopped && stopped()) throw TerrainTile::ReadStopped();
}

// Reads out.size() little-endian float32 at once: a little-endian host takes the bytes as they are.
void readFloatsInBulk(engine::BinaryReader& r, std::span<float> out) {
    r.readBytes(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(out.data()), out.size_bytes()));
    if constexpr (std::endian::native == std::endian::big)
        for (float& v : out) {
            auto u = std::bit_cast<std::uint32_t>(v);
            u = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
            v = std::bit_cast<float>(u);
        }
}

// Storage for a decoded array, recycled when the terrain has one: stale values, which its reader
// writes over or fills.
std::vector<float> storageFor(TileArrayPool* pool, std::size_t size) {
    return pool ? pool->take(size) : std::vector<float>(size);
}

void fillZero(std::vector<float>& values) { std::fill(values.begin(), values.end(), 0.0f); }

// The stored square is read a row at a time (bounded first by the bytes the block has, stoppable
// between rows); what lies beyond the tile's own resolution is dropped.
Array2D<float> readSquare(engine::BinaryReader& r, int stored, int res, const std::function<bool()>& stopped,
                          TileArrayPool* pool) {
    Array2D<float> out(res, res, storageFor(pool, static_cast<std::size_t>(res) * static_cast<std::size_t>(res)));
    // Only a square stored at the tile's own resolution gives every value; the rest stay 0.
    const std::int64_t values = needValues(r, {stored, stored}, 4);
    if (values == 0 || stored != res) fillZero(out.data());
    if (values == 0) return out;
    const std::size_t side = static_cast<std::size_t>(stored);
    if (stored == res) {
        // Stored as the tile holds it: each row goes straight into place.
        for (std::size_t i = 0; i < side; ++i) {
            checkStopped(stopped);
            readFloatsInBulk(r, std::span<float>(out.data()).subspan(i * side, side));
        }
        return out;
    }
    std::vector<float> row(side);
    for (int i = 0; i < stored; ++i) {
        checkStopped(stopped);
        readFloatsInBulk(r, row);
        if (i < res)
            for (int j = 0; j < stored && j < res; ++j) out(i, j) = row[static_cast<std::size_t>(j)];
    }
    return out;
}

Array3D<float> readLayers(engine::BinaryReader& r, int stored, int layers, int res, int resLayers,
                          const std::function<bool()>& stopped, TileArrayPool* pool) {
    Array3D<float> out(res, res, resLayers,
                       storageFor(pool, static_cast<std::size_t>(res) * static_cast<std::size_t>(res) *
                                            static_cast<std::size_t>(std::max(0, resLayers))));
    // No layers means no values, whatever the stored resolution says: nothing to walk over.
    const std::int64_t values = needValues(r, {stored, stored, layers}, 4);
    if (values == 0 || stored != res || layers != resLayers) fillZero(out.data());
    if (values == 0) return out;
    const std::size_t rowValues = static_cast<std::size_t>(stored) * static_cast<std::size_t>(layers);
    if (stored == res && layers == resLayers) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(stored); ++i) {
            checkStopped(stopped);
            readFloatsInBulk(r, std::span<float>(out.data()).subspan(i * rowValues, rowValues));
        }
        return out;
    }
    std::vector<float> row(rowValues);
    for (int i = 0; i < stored; ++i) {
        checkStopped(stopped);
        readFloatsInBulk(r, row);
        if (i >= res) continue;
        for (int j = 0; j < stored && j < res; ++j)
            for (int k = 0; k < layers && k < resLayers; ++k)
                out(i, j, k) = row[static_cast<std::size_t>(j) * static_cast<std::size_t>(layers) + static_cast<std::size_t>(k)];
    }
    return out;
}
}  // namespace

TerrainTile::BlockContents TerrainTile::decodeBlock(std::span<const std::uint8_t> bytes, const TileReadRequest& req,
                                                    const std::function<bool()>& stopped) {
    engine::MemoryStream mem = engine::MemoryStream::readOnly(bytes);
    engine::BinaryReader r(mem);
    BlockContents out;
    std::int32_t version = r.readInt32();
    if (version > req.maxVersion) throw engine::ReadError("Terrain file version greater app version");
    int H = r.readInt32();
    TileArrayPool* pool = req.arrays.get();
    out.heights = readSquare(r, H, req.heightRes, stopped, pool);
    out.baseHeights = readSquare(r, H, req.heightRes, stopped, pool);
    int S = r.readInt32();
    int L = r.readInt32();
    if (L < 0) throw engine::ReadError("Damaged terrain block: negative layer count");
    out.splat = readLayers(r, S, L, req.splatRes, req.splatLayers, stopped, pool);
    out.manual = readLayers(r, S, L, req.splatRes, req.splatLayers, stopped, pool);
    int D = r.readInt32();
    int N = r.readInt32();
    if (D < 0) throw engine::ReadError("Damaged terrain block: negative detail resolution");
    r.skip(needValues(r, {N, D, D}, 4) * 4);  // detail layers are not used
    int T = r.readInt32();
    out.trees.resize(static_cast<std::size_t>(needValues(r, {T}, EditorTreeInstance::storedSize)));
    for (EditorTreeInstance& t : out.trees) {
        t.prototypeIndex = r.readInt32();
        t.position.x = r.readFloat();
        t.position.y = r.readFloat();
        t.position.z = r.readFloat();
        t.rotation = r.readFloat();
        t.heightScale = r.readFloat();
        t.widthScale = r.readFloat();
        t.color.r = r.readByte();
        t.color.g = r.readByte();
        t.color.b = r.readByte();
        t.color.a = r.readByte();
    }
    return out;
}

bool TerrainTile::readTile(const TileReadRequest& req, const std::function<bool()>& stopped) {
    if (!req.file || !req.state) return false;
    // Each worker keeps its read buffer: a tile's block is most of a megabyte, and fresh pages for
    // every tile cost more than reading into them.
    static thread_local std::vector<std::uint8_t> buffer;
    std::span<const std::uint8_t> bytes;
    try {
        auto lock = req.file->lockUnlessStopped(stopped);
        if (!lock) return false;
        MapFile::StreamGuard guard(*req.file, std::move(*lock));
        engine::BinaryReader* fileReader = req.file->reader();
        if (!fileReader) throw engine::ReadError("No map file open");
        fileReader->seek(req.block.start());
        if (req.block.length < 0 || req.block.length > fileReader->remaining())
            fileReader->readBytes(req.block.length);  // throws the short read's error
        buffer.resize(static_cast<std::size_t>(req.block.length));
        fileReader->readBytes(std::span<std::uint8_t>(buffer));
        bytes = buffer;
    } catch (const std::exception& e) {
        Log::error(e.what());
        return false;
    }
    // The block is in memory: the file lock is free again while it is decoded.
    try {
        BlockContents block = decodeBlock(bytes, req, stopped);
        Array2D<float> baseHeights = std::move(block.baseHeights);
        Array3D<float> manual = std::move(block.manual);
        std::vector<EditorTreeInstance> trees = std::move(block.trees);
        {
            std::lock_guard<std::mutex> lock(req.state->lock);
            // The tile went back to the pool or moved on to another cell meanwhile.
            if (req.state->generation.load() != req.generation) return false;
            // The values replaced go back to the terrain's arrays (below, once the lock is free).
            std::swap(req.state->hs, baseHeights);
            std::swap(req.state->ts, manual);
            if (req.editor) {
                req.state->treeList.clear();
                req.state->treeCells.clear();
                for (const EditorTreeInstance& t : trees) {
                    req.state->treeCells[treeCellOf(t.position)].push_back(static_cast<int>(req.state->treeList.size()));
                    req.state->treeList.push_back(t.toTreeInstance());
                }
            }
            req.state->trees = std::move(trees);
        }
        if (req.arrays) {
            req.arrays->give(std::move(baseHeights.data()));
            req.arrays->give(std::move(manual.data()));
        }
        if (req.applyInline && MainThreadDispatcher::isMainThread()) {
            if (TerrainTile* t = req.tile.get()) t->applyLoaded(block.heights, block.splat);
            return true;
        }
        // The passes over the values and the collider's shape are made here, off the frame thread.
        auto ground = std::make_shared<PreparedGround>(prepareGround(std::move(block.heights), std::move(block.splat), req));
        engine::Ref<TerrainTile> tile = req.tile;
        auto state = req.state;
        std::uint64_t generation = req.generation;
        bool posted = MainThreadDispatcher::postAction(
            [tile, state, generation, ground, arrays = req.arrays, pending = PendingWork::streaming().token()] {
                TerrainTile* t = tile.get();
                // A stale read (the tile was reused since) never lands.
                if (!t || state->generation.load() != generation) return;
                t->applyPrepared(*ground);
                // What the terrain held before (or, taken the long way, what was read) is free again.
                if (arrays) {
                    arrays->give(std::move(ground->values.heights.data()));
                    arrays->give(std::move(ground->values.alphamaps.data()));
                }
            },
            true, 100);
        // Refused while the game closes: nobody waits for the tile any more.
        if (!posted && !MainThreadDispatcher::closing())
            Log::error("Terrain tile ", req.block.start(), ": its data could not be handed to the frame thread");
        return posted;
    } catch (const ReadStopped&) {
        return false;  // the worker is stopping: nobody waits for this tile any more
    } catch (const std::exception& e) {
        Log::error(e.what());
        return false;
    }
}

void TerrainTile::applyLoaded(const Array2D<float>& heights, const Array3D<float>& splat) {
    engine::TerrainData* d = data();
    if (d) {
        d->setHeights(0, 0, heights);
        if (d->alphamapLayers() > 0) d->setAlphamaps(0, 0, splat);
    }
    syncCollider();
    finishApply();
}

TerrainTile::PreparedGround TerrainTile::prepareGround(Array2D<float> heights, Array3D<float> splat,
                                                      const TileReadRequest& req) {
    PreparedGround g;
    g.values = engine::TerrainData::prepare(std::move(heights), std::move(splat));
    g.heightRes = req.heightRes;
    g.size = req.size;
    // The collider's metres, as syncCollider makes them from the terrain's kept values.
    const std::vector<float>& h = g.values.heights.data();
    if (h.size() == static_cast<std::size_t>(req.heightRes) * static_cast<std::size_t>(req.heightRes)) {
        auto metres = std::make_shared<std::vector<float>>(h.size());
        for (std::size_t i = 0; i < h.size(); ++i) (*metres)[i] = h[i] * req.size.y;
        g.collider = engine::HeightfieldCollider::prepare(req.heightRes, req.size.x, req.size.z, std::move(metres));
    }
    return g;
}

void TerrainTile::applyPrepared(PreparedGround& g) {
    engine::TerrainData* d = data();
    if (d) d->adopt(g.values);
    auto* c = collider();
    // Made for this terrain as it is: handed over; otherwise (or without ground) built from the terrain.
    if (c && d && g.collider.shape && d->heightmapResolution() == g.heightRes && d->size().equalsExactly(g.size))
        c->setPrepared(std::move(g.collider));
    else
        syncCollider();
    finishApply();
}

void TerrainTile::finishApply() {
    appliedTreeDensity = -1.0f;
    for (TerrainTile* n : {left.get(), up.get(), right.get(), bottom.get()})
        if (n) n->dirtNeighborn = true;
    dirtNeighborn = true;
    isLoading = false;
    setTerrainShown(true);
}

// ---- save ----

void TerrainTile::writeBlock(engine::BinaryWriter& w, std::int32_t version) {
    engine::TerrainData* d = data();
    const int H = d ? d->heightmapResolution() : 0;
    w.writeInt32(version);
    w.writeInt32(H);
    Array2D<float> heights = d ? d->getHeights(0, 0, H, H) : Array2D<float>();
    for (float v : heights.data()) w.writeFloat(v);
    {
        std::lock_guard<std::mutex> lock(state_->lock);
        for (int i = 0; i < H; ++i)
            for (int j = 0; j < H; ++j) w.writeFloat(state_->hs.contains(i, j) ? state_->hs(i, j) : 0.0f);
    }
    const int S = d ? d->alphamapResolution() : 0, L = d ? d->alphamapLayers() : 0;
    w.writeInt32(S);
    w.writeInt32(L);
    Array3D<float> splat = d && L > 0 ? d->getAlphamaps(0, 0, S, S) : Array3D<float>(S, S, L);
    for (float v : splat.data()) w.writeFloat(v);
    {
        std::lock_guard<std::mutex> lock(state_->lock);
        const auto& ts = state_->ts;
        bool fits = ts.rows() == S && ts.cols() == S && ts.layers() == L;
        for (int i = 0; i < S; ++i)
            for (int j = 0; j < S; ++j)
                for (int k = 0; k < L; ++k) w.writeFloat(fits ? ts(i, j, k) : 0.0f);
    }
    const int D = d ? d->detailResolution() : 0;
    const int N = d ? static_cast<int>(d->detailPrototypes().size()) : 0;
    w.writeInt32(D);
    w.writeInt32(N);
    for (int layer = 0; layer < N; ++layer) {
        Array2D<int> details = d->getDetailLayer(0, 0, D, D, layer);
        for (int v : details.data()) w.writeInt32(v);
    }
    const auto& trees = d ? d->treeInstances() : std::vector<engine::TreeInstance>{};
    w.writeInt32(static_cast<std::int32_t>(trees.size()));
    for (const engine::TreeInstance& t : trees) EditorTreeInstance(t).write(w);
}

FileBlock TerrainTile::save(Vector2Int c, MapFile& file, FileBlock recorded, std::int32_t version) {
    if (!dirtData) return recorded;
    auto w = file.beginBlockRewrite(recorded);
    writeBlock(w->writer, version);
    dirtData = false;
    FileBlock b = file.writeBlock(*w);
    block = b;
    Log::info("Terrain Block [", b.start(), "-", b.end(), "]");
    (void)c;
    return b;
}

// ---- neighbours, density ----

void TerrainTile::linkNeighbours(TerrainTile* l, TerrainTile* r, TerrainTile* u, TerrainTile* b) {
    if (l) {
        left = l;
        l->right = this;
    }
    if (r) {
        right = r;
        r->left = this;
    }
    if (u) {
        up = u;
        u->bottom = this;
    }
    if (b) {
        bottom = b;
        b->up = this;
    }
}

void TerrainTile::slicedUpdate() {
    if (!dirtNeighborn) return;
    auto terrainOf = [](const engine::Ref<TerrainTile>& t) { return t ? t->terrain() : nullptr; };
    if (auto* t = terrain()) t->setNeighbors(terrainOf(left), terrainOf(up), terrainOf(right), terrainOf(bottom));
    dirtNeighborn = false;
}

void TerrainTile::setTreeDensity(float density) {
    if (density == appliedTreeDensity) return;
    // Asked every frame of every tile: a tile without trees (most of them) answers before its
    // terrain is looked up.
    std::lock_guard<std::mutex> lock(state_->lock);
    if (state_->trees.empty()) return;
    engine::TerrainData* d = data();
    if (!d) return;
    static thread_local std::mt19937_64 rng(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const bool editor = EditorSelection::editorRunning();
    std::vector<engine::TreeInstance> kept;
    kept.reserve(state_->trees.size());
    for (const EditorTreeInstance& t : state_->trees) {
        double draw = uniform(rng);
        if (draw < density || editor) kept.push_back(t.toTreeInstance());
    }
    d->setTreeInstances(std::move(kept), false);
    appliedTreeDensity = density;
}

Vector2Int TerrainTile::treeCellOf(engine::Vector3 p) {
    return {engine::Mathf::floorToInt(p.x * treeResolution), engine::Mathf::floorToInt(p.z * treeResolution)};
}
