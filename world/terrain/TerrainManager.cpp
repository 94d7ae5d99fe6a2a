/*
 * Keeps terrain tiles loaded around the main camera and holds the table of where each cell lies in
 * the map file. readTerrainSection fills the cell set and its blocks; each update then hides far
 * cells and loads known ones that came near. Reads wait in a queue drained by worker threads, with
 * one lock over the queue and the enabled flag, and a tile's generation number ties a read to the
 * cell it was asked for. In the final mode baked tiles are switched on and off instead of being
 * pooled.
 */
#include "world/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "core/persistence/GameSettings.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Terrain.h"
#include "engine/resources/Resources.h"
#include "engine/threading/WorkerThread.h"
#include "core/components/QualityConfigLevel.h"
#include "world/mapfile/MapFile.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/terrain/TerrainTemplate.h"

using namespace engine;

TerrainManager::TerrainManager() : dirtyRegion(emptyBox()) {}

// A copy starts without tiles, worker or file: those belong to the live component.
TerrainManager::TerrainManager(const TerrainManager& o)
    : Cloneable<TerrainManager>(o), version(o.version), viewDistance(o.viewDistance), elevationWidth(o.elevationWidth),
      autoPaint(o.autoPaint), treeHeightVar(o.treeHeightVar), authoring(o.authoring), poolSize(o.poolSize),
      readWorkers(o.readWorkers), dirtyRegion(emptyBox()), templateObject(o.templateObject) {}

TerrainManager::~TerrainManager() {
    // Members are destroyed in reverse order of declaration, so the signal, the queue and its lock
    // go before workers_. The workers are therefore told to stop here, while all of these still
    // exist.
    isDestroyed_ = true;
    for (auto& w : workers_) w->stop();
}

int TerrainManager::defaultReadWorkers() {
    // Half the machine, at most four: the frame thread and the block worker keep their cores.
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; the lower bound still gives one
    // worker. 6 threads give 3, 16 give 8 and are cut to 4.
    return std::clamp(static_cast<int>(hw / 2), 1, 4);
}

Bounds TerrainManager::emptyBox() {
    Bounds b;
    b.center = {};
    float inf = -std::numeric_limits<float>::infinity();
    b.extents = {inf, inf, inf};
    return b;
}

// ---- template and cells ----

GameObject* TerrainManager::getTerrainTemplate() {
    if (GameObject* t = templateObject.get()) return t;
    TerrainTemplate::registerDefault();
    GameObject* t = Resources::load<GameObject>(templatePath);
    if (!t) {
        Log::error("No terrain template \"", templatePath, "\"");
        return nullptr;
    }
    templateObject = t;
    dirtyRegion = emptyBox();
    return t;
}

Terrain* TerrainManager::templateTerrain() {
    GameObject* t = getTerrainTemplate();
    Terrain* terrain = t ? t->getComponent<Terrain>() : nullptr;
    // Callers rely on this side effect, since the cell arithmetic divides by tileSize. A terrain
    // without data yields null, so a non-null result can be asked for its data without a further
    // test.
    if (terrain && terrain->terrainData()) tileSize = terrain->terrainData()->size();
    return terrain && terrain->terrainData() ? terrain : nullptr;
}

Vector2Int TerrainManager::cellOf(Vector3 p) const {
    Vector3 l = transform()->inverseTransformPoint(p);
    // Floor rather than a cast, which would round toward zero: with 50-unit tiles, local x = -10
    // gives -0.2 and cell -1, not 0.
    return {Mathf::floorToInt(l.x / tileSize.x), Mathf::floorToInt(l.z / tileSize.z)};
}

// Upper end for inclusive cell loops. With 50-unit tiles, x = 120 gives 3, one cell past the one
// that holds the point, while x = 100 gives 2, as cellOf does.
Vector2Int TerrainManager::cellOfCeil(Vector3 p) const {
    Vector3 l = transform()->inverseTransformPoint(p);
    return {Mathf::ceilToInt(l.x / tileSize.x), Mathf::ceilToInt(l.z / tileSize.z)};
}

Vector3 TerrainManager::cellOrigin(int x, int y) const { return {float(x) * tileSize.x, 0.0f, float(y) * tileSize.z}; }

Vector3 TerrainManager::cellCentre(int x, int y) const {
    return {(float(x) + 0.5f) * tileSize.x, 0.0f, (float(y) + 0.5f) * tileSize.z};
}

FileBlock TerrainManager::blockOf(Vector2Int cell) const {
    auto it = blocks.find(cell);
    return it == blocks.end() ? FileBlock{} : it->second;
}

TerrainTile* TerrainManager::tileAt(Vector2Int cell) const {
    auto it = loadedTiles.find(cell);
    return it == loadedTiles.end() ? nullptr : it->second.get();
}

float TerrainManager::streamingRadius() const {
    bool on = GameSettings::instance ? GameSettings::instance->getBool("TestTerrains", true) : true;
    // The setting counts as on while no GameSettings exists. The -1 makes hideFarCells drop all
    // shown cells and loadAround return at once.
    return on ? viewDistance * QualityLevels::config().viewDistance : -1.0f;
}

std::shared_ptr<MapFile> TerrainManager::mapFile() const {
    if (file_) return file_;
    return WorldMapStore::instance ? WorldMapStore::instance->file : nullptr;
}

bool TerrainManager::finalMode() const { return host<AppHost>().loadFinal(); }

// ---- life cycle ----

void TerrainManager::awake() {
    claimInstance();
    templateTerrain();
}

void TerrainManager::start() {
    if (!finalMode())
        for (int i = 0; i < poolSize; ++i)
            if (TerrainTile* t = createTile()) {
                disableTile(*t);
                tilePool.push_back(t);
            }
    for (int i = 0; i < std::max(1, readWorkers); ++i) {
        auto w = std::make_unique<WorkerThread>("TerrainWorker");
        w->addWake(queueSignal_);
        w->start([this](WorkerThread::Context& context) { streamingWorker(context); });
        workers_.push_back(std::move(w));
    }
}

void TerrainManager::onEnable() {
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        workerEnabled_ = true;
    }
    queueSignal_.set();
}

// Taken under the queue lock, which the worker holds while it takes a read: once disabled, the
// worker takes no further read until enabled again (a read it took before still finishes).
void TerrainManager::onDisable() {
    std::lock_guard<std::mutex> lock(queueLock_);
    workerEnabled_ = false;
}

void TerrainManager::onDestroy() {
    isDestroyed_ = true;
    for (auto& w : workers_) {
        w->stop();
        w->removeWake(queueSignal_);
    }
    releaseInstance();
}

void TerrainManager::disableTile(TerrainTile& tile) {
    if (auto* t = tile.terrain()) t->setEnabled(false);
    if (auto* c = tile.collider()) c->setEnabled(false);
}

TerrainTile* TerrainManager::createTile() {
    Terrain* tpl = templateTerrain();
    if (!tpl) return nullptr;
    GameObject* g = instantiate(tpl->gameObject(), transform());
    g->setActive(true);
    const TerrainData& src = *tpl->terrainData();
    // Each tile owns its data, so that heights and paint applied to one cell do not show in the
    // template or in other tiles. Settings are copied, but not the template's heights or planted
    // trees.
    auto data = TerrainData::create();
    data->setHeightmapResolution(src.heightmapResolution());
    // Layers before the resolution: the splat is then made once at its size, not made and then
    // copied over into a layer count that differs (the same first-layer fill either way).
    data->setTerrainLayers(src.terrainLayers());
    data->setAlphamapResolution(src.alphamapResolution());
    data->setSize(src.size());
    data->thickness = src.thickness;
    data->setTreePrototypes(src.treePrototypes());
    data->wavingGrassAmount = src.wavingGrassAmount;
    data->wavingGrassSpeed = src.wavingGrassSpeed;
    data->wavingGrassStrength = src.wavingGrassStrength;
    data->wavingGrassTint = src.wavingGrassTint;
    auto* tile = g->getComponent<TerrainTile>();
    if (auto* terrain = g->getComponent<Terrain>()) terrain->setTerrainData(data);
    if (!tile) {
        Log::error("The terrain template has no TerrainTile");
        destroyImmediate(g);
        return nullptr;
    }
    tile->syncCollider();
    return tile;
}

// ---- frame step ----

void TerrainManager::update() {
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 world = cam->transform()->position();
    // Hiding comes first, so tiles it returns to the pool can serve the cells loaded just after.
    // It takes a local position, while loadAround takes the world one and converts it in cellOf.
    hideFarCells(transform()->inverseTransformPoint(world));
    loadAround(world, true);
    if (EditorSelection::editorRunning() && refreshPending) applyElevationRefresh();
}

void TerrainManager::hideFarCells(Vector3 local) {
    float r = streamingRadius();
    // The margin of three tiles keeps a cell at the edge from being dropped and reloaded on small
    // camera moves: radius 100 with 50-unit tiles hides beyond 250. With streaming off, no
    // distance is at or below minus infinity, so all cells go.
    float limit = r > 0.0f ? r + 3.0f * tileSize.x : -std::numeric_limits<float>::infinity();
    const bool final = finalMode();
    // i moves on only past a kept cell; after an erase the next cell already stands at i.
    for (std::size_t i = 0; i < visibleCells.size();) {
        VectorInt c = visibleCells[i];
        // Measured over the ground: a camera high above shown tiles keeps them (loading is by cell).
        if ((cellCentre(c.x, c.y) - Vector3(local.x, 0.0f, local.z)).magnitude() <= limit) {
            ++i;
            continue;
        }
        // Has to run while the tile is still in loadedTiles, since it finds the tile through
        // tileAt.
        saveTileAt(c.x, c.y);
        Vector2Int cell(c.x, c.y);
        if (TerrainTile* tile = tileAt(cell)) {
            if (final) {
                // Counted per tile rather than flagged, so a tile listed under two cells stays
                // active until both are hidden.
                if (--tile->visibleCount <= 0) {
                    tile->visibleCount = 0;
                    tile->gameObject()->setActive(false);
                }
            } else {
                tilePool.push_back(tile);
                disableTile(*tile);
                // Whatever is still being read for it belongs to the old cell.
                tile->sharedState()->generation.fetch_add(1);
                tile->isLoading = false;
                // loadAround skips cells present here, so the cell can only be loaded again once
                // its entry is gone.
                loadedTiles.erase(cell);
            }
        } else if (!final) {
            loadedTiles.erase(cell);
        }
        visibleCells.erase(visibleCells.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void TerrainManager::loadAround(Vector3 point, bool async) {
    float r = streamingRadius();
    if (r <= 0.0f || tileSize.x <= 0.0f) return;
    int n = Mathf::ceilToInt(r / tileSize.x);
    Vector2Int c = cellOf(point);
    const bool final = finalMode();
    for (int x = c.x - n; x <= c.x + n; ++x)
        for (int y = c.y - n; y <= c.y + n; ++y) {
            Vector2Int cell(x, y);
            if (final) {
                TerrainTile* tile = tileAt(cell);
                if (!tile) continue;
                VectorInt v(x, y, 0);
                if (std::find(visibleCells.begin(), visibleCells.end(), v) != visibleCells.end()) continue;
                visibleCells.push_back(v);
                if (tile->visibleCount == 0) tile->gameObject()->setActive(true);
                ++tile->visibleCount;
            } else if (map.count(cell) && !loadedTiles.count(cell)) {
                loadTile(x, y, async);
            }
        }
}

TerrainTile* TerrainManager::loadTile(int x, int y, bool async) {
    // A new tile joins the pool as a pooled one is: hidden, its flat collider unbuilt, until its
    // cell's ground is applied.
    if (tilePool.empty())
        if (TerrainTile* t = createTile()) {
            disableTile(*t);
            tilePool.push_back(t);
        }
    TerrainTile* tile = nullptr;
    while (!tilePool.empty() && !tile) {
        tile = tilePool.back().get();
        tilePool.pop_back();
    }
    if (!tile) return nullptr;
    tile->transform()->setLocalPosition(cellOrigin(x, y));
    tile->resetTile();
    tile->linkNeighbours(tileAt({x - 1, y}), tileAt({x + 1, y}), tileAt({x, y + 1}), tileAt({x, y - 1}));
    // Entered before loadCell, so lookups by cell already find the tile while it loads.
    loadedTiles[{x, y}] = tile;
    tile->loadCell(x, y, async);
    // hideFarCells and saveTiles visit only the cells listed here. Tiles loaded for the bake stay
    // out, so the frame step does not take them away.
    if (!finalMode() && !authoring) {
        visibleCells.emplace_back(x, y, 0);
    } else if (authoring) {
        tile->reduceHeights(2);
        tile->reduceSplat(4);
    }
    return tile;
}

TerrainTile* TerrainManager::ensureTile(Vector2Int cell) {
    // Null is an ordinary answer: a cell that is in the map but not loaded is not loaded by this
    // call. A new cell joins the map at once with an empty block, so the next save lists it even
    // if it is not painted.
    if (!map.count(cell)) {
        map.insert(cell);
        blocks[cell] = FileBlock{};
        return loadTile(cell.x, cell.y, false);
    }
    return tileAt(cell);
}

// ---- terrain worker ----

void TerrainManager::queueTileRead(TileReadRequest request) {
    std::lock_guard<std::mutex> lock(queueLock_);
    readQueue_.push_back(std::move(request));
    // Only the change from empty to one signals. If five reads arrive at once, the first worker
    // takes one, sees four left and passes the signal on.
    if (readQueue_.size() == 1) queueSignal_.set();
}

std::size_t TerrainManager::queuedReads() {
    std::lock_guard<std::mutex> lock(queueLock_);
    return readQueue_.size();
}

void TerrainManager::streamingWorker(WorkerThread::Context& context) {
    auto stopped = [this, &context] { return isDestroyed_.load() || context.stopRequested(); };
    while (!stopped()) {
        std::optional<TileReadRequest> next;
        bool enabled = false;
        bool more = false;
        {
            std::lock_guard<std::mutex> lock(queueLock_);
            enabled = workerEnabled_;
            if (enabled && !readQueue_.empty()) {
                next = std::move(readQueue_.front());
                readQueue_.pop_front();
                more = !readQueue_.empty();
            }
        }
        // The signal wakes one worker: one that leaves reads behind wakes the next, so every
        // worker joins in when many tiles are queued at once.
        if (more) queueSignal_.set();
        if (!enabled) {
            queueSignal_.waitFor(std::chrono::milliseconds(100));
            continue;
        }
        if (!next) {
            // The time limit bounds the delay if a signal finds no worker waiting, as repeated
            // sets of an auto-reset event merge into one.
            queueSignal_.waitFor(std::chrono::milliseconds(250));
            continue;
        }
        // A tile that went back to the pool meanwhile has a newer generation: nothing to read.
        if (next->tile.alive() && next->state->generation.load() == next->generation) TerrainTile::readTile(*next, stopped);
    }
}

// ---- map file ----

void TerrainManager::saveTiles() {
    if (!EditorSelection::editorRunning()) return;
    for (const VectorInt& c : visibleCells) saveTileAt(c.x, c.y);
}

void TerrainManager::save(BinaryWriter& w, std::int32_t /*mapVersion*/) {
    // Each entry is 24 bytes (4 + 4 + 8 + 8), the size readTerrainSection passes to readLength;
    // both must change together.
    w.writeInt32(static_cast<std::int32_t>(map.size()));
    for (const Vector2Int& cell : map) {
        FileBlock b = blockOf(cell);
        w.writeInt32(cell.x);
        w.writeInt32(cell.y);
        w.writeInt64(b.pos);
        w.writeInt64(b.length);
    }
    Log::info("Saving Terrains ", map.size());
}

void TerrainManager::saveTileAt(int x, int y) {
    if (!EditorSelection::editorRunning()) return;
    Log::info("Save map", x, ", ", y);
    TerrainTile* tile = tileAt({x, y});
    std::shared_ptr<MapFile> file = mapFile();
    if (!tile || !tile->dirtData) return;
    if (!file || !file->isOpen()) {
        Log::error("No map file open: terrain tile ", x, ", ", y, " stays unsaved");
        return;
    }
    // The old block goes in and the block now in use comes back. Without storing it, the section
    // written by save would still point at the old range.
    blocks[{x, y}] = tile->save({x, y}, *file, blockOf({x, y}), version);
}

void TerrainManager::readTerrainSection(BinaryReader& r, std::int32_t /*mapVersion*/) {
    map.clear();
    blocks.clear();
    if (finalMode() && !authoring) {
        // The three lists run in parallel. Keys without a value are ignored, a missing or null
        // tile leaves the cell known but unloaded, and nothing is taken from the reader.
        for (std::size_t i = 0; i < blocksKeys.size() && i < blocksValues.size(); ++i) {
            map.insert(blocksKeys[i]);
            blocks[blocksKeys[i]] = blocksValues[i];
            if (i < visibleValues.size() && visibleValues[i]) loadedTiles[blocksKeys[i]] = visibleValues[i];
        }
        return;
    }
    std::int32_t count = r.readLength(24);
    Log::info("Loading Terrains ", count);
    Vector2Int lo(999, 999), hi(-999, -999);
    for (std::int32_t i = 0; i < count; ++i) {
        Vector2Int cell;
        cell.x = r.readInt32();
        cell.y = r.readInt32();
        FileBlock b;
        b.pos = r.readInt64();
        b.length = r.readInt64();
        // Tested after all four fields are read, so that a skipped entry leaves the reader at the
        // start of the next one.
        if (cell.x == std::numeric_limits<std::int32_t>::min() || cell.y == std::numeric_limits<std::int32_t>::min()) continue;
        map.insert(cell);
        blocks[cell] = b;
        lo = {std::min(lo.x, cell.x), std::min(lo.y, cell.y)};
        hi = {std::max(hi.x, cell.x), std::max(hi.y, cell.y)};
    }
    if (!authoring) return;
    // The loop runs over a copy, so it does not depend on map staying unchanged during loadTile.
    // The cells are loaded before bakeFinal gets their range.
    std::vector<Vector2Int> cells(map.begin(), map.end());
    for (const Vector2Int& c : cells) loadTile(c.x, c.y, false);
    bakeFinal(lo, hi);
}
