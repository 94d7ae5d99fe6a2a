#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/VectorInt.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Arrays.h"
#include "engine/threading/AutoResetEvent.h"
#include "engine/threading/WorkerThread.h"
#include "core/persistence/FileBlock.h"
#include "world/terrain/AutoPaintData.h"
#include "world/terrain/TerrainTile.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class Camera;
class GameObject;
class RenderTexture;
class Terrain;
}  // namespace engine
class ElevationSkirt;
class MapFile;

// Orders cells so that the terrain section is written in a stable order.
struct CellLess {
    bool operator()(engine::Vector2Int a, engine::Vector2Int b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

// Where a box falls on one tile's samples (heights, splat or tree cells, resolution N).
struct TileRegion {
    engine::Vector2Int min, max, clampedMin, clampedMax;
    int width = 0, height = 0;
};

// The streamed ground: a grid of square tiles made from the template "Editor/Terrain", pooled and
// shown around the camera, each with its stored block in the map file (listed in the terrain section
// of the main block: int32 count, then per cell int32 x, int32 y, int64 block pos, int64 length).
// Tile blocks are read on the terrain workers and applied on the frame thread. In the editor it also
// shapes the ground under placed objects from their rendered elevation, answers height queries, and
// paints and plants by brush and by rule.
class TerrainManager : public engine::Cloneable<TerrainManager>, public engine::SingleInstance<TerrainManager> {
public:
    static constexpr const char* templatePath = "Editor/Terrain";
    static constexpr int initialPoolSize = 32;

    TerrainManager();
    TerrainManager(const TerrainManager& other);
    ~TerrainManager() override;
    const char* typeName() const override { return "TerrainManager"; }

    // ---- settings ----
    std::int32_t version = 1;
    float viewDistance = 100.0f;
    float elevationWidth = 1.0f;
    std::vector<AutoPaintData> autoPaint;
    float treeHeightVar = 0.25f;
    // The map builder's bake (authoring): sections are loaded at once and baked for the final-map mode.
    bool authoring = false;
    // Tiles made at start (the pool grows by one whenever it runs dry).
    int poolSize = initialPoolSize;
    // Terrain workers started with the component: each takes the next queued tile, reads its block
    // under the map file's lock and decodes it on its own; the frame thread applies every result.
    int readWorkers = defaultReadWorkers();
    static int defaultReadWorkers();

    // ---- grid ----
    std::set<engine::Vector2Int, CellLess> map;
    std::map<engine::Vector2Int, FileBlock, CellLess> blocks;
    std::unordered_map<engine::Vector2Int, engine::Ref<TerrainTile>> loadedTiles;
    std::vector<engine::VectorInt> visibleCells;
    std::vector<engine::Ref<TerrainTile>> tilePool;
    engine::Vector3 tileSize;
    // Baked state of the final-map mode (kept with the prebuilt scene).
    std::vector<engine::Vector2Int> blocksKeys;
    std::vector<FileBlock> blocksValues;
    std::vector<engine::Ref<TerrainTile>> visibleValues;

    // ---- elevation ----
    bool refreshPending = false;
    engine::Bounds dirtyRegion;
    static engine::Bounds emptyBox();

    // The template tile; a test or tool may put its own here before the first use.
    engine::Ref<engine::GameObject> templateObject;
    engine::GameObject* getTerrainTemplate();
    engine::Terrain* templateTerrain();

    // ---- cells ----
    engine::Vector2Int cellOf(engine::Vector3 worldPoint) const;
    engine::Vector2Int cellOfCeil(engine::Vector3 worldPoint) const;
    engine::Vector3 cellOrigin(int x, int y) const;
    engine::Vector3 cellCentre(int x, int y) const;
    FileBlock blockOf(engine::Vector2Int cell) const;
    TerrainTile* tileAt(engine::Vector2Int cell) const;
    // The streaming radius in scene units (-1 when terrains are switched off).
    float streamingRadius() const;

    // ---- streaming ----
    void loadAround(engine::Vector3 worldPoint, bool async);
    TerrainTile* loadTile(int x, int y, bool async);
    TerrainTile* ensureTile(engine::Vector2Int cell);
    TerrainTile* createTile();
    void queueTileRead(TileReadRequest request);
    std::size_t queuedReads();
    // Hides the shown cells far from the point (the frame step's first half).
    void hideFarCells(engine::Vector3 localCamera);
    // The map file tile reads go through (the map store's, else one set by a tool or test).
    std::shared_ptr<MapFile> mapFile() const;
    // The value arrays this terrain's tile reads decode into and its applies hand back.
    const std::shared_ptr<TileArrayPool>& tileArrays() const { return tileArrays_; }
    void setMapFile(std::shared_ptr<MapFile> file) { file_ = std::move(file); }

    // ---- map file ----
    // Editor: writes the block of every shown tile that changed. The map store runs this before it
    // begins the main block, so the free list it writes already holds the ranges these writes free.
    void saveTiles();
    // The terrain section of the main block (cells and their blocks only).
    void save(engine::BinaryWriter& writer, std::int32_t mapVersion);
    void saveTileAt(int x, int y);
    void readTerrainSection(engine::BinaryReader& reader, std::int32_t mapVersion);

    // ---- elevation and heights (editor) ----
    void requestElevationRefresh() { refreshPending = true; }
    void refreshSkirt(ElevationSkirt* skirt);
    void renderElevation(TerrainTile& tile);
    void applyElevationRefresh();
    void applyHeights(engine::Bounds box, const engine::Array2D<float>* grid);
    void applyHeightsAround(engine::Vector3 centre, float radius, const engine::Array2D<float>& grid);
    engine::Array2D<float> heightsIn(engine::Bounds box, bool fromElevation);
    engine::Array2D<float> heightsAround(engine::Vector3 centre, float radius, bool fromElevation);
    static TileRegion regionOnTile(const engine::Bounds& box, const TerrainTile& tile, int n);
    // First terrain-collider hit along the ray, else the horizontal plane through the map origin.
    engine::RaycastHit raycastTerrain(const engine::Ray& ray, float& distance);
    // Ground height (metres) under a world point on the loaded tiles, on the collider's triangles;
    // empty where no tile is shown.
    std::optional<float> groundHeight(engine::Vector3 worldPoint) const;

    // ---- paint and trees (editor) ----
    void applySplat(engine::Bounds box, const engine::Array3D<float>* grid);
    void applySplatAround(engine::Vector3 centre, float radius, const engine::Array3D<float>& grid);
    engine::Array3D<float> splatIn(engine::Bounds box);
    engine::Array3D<float> splatAround(engine::Vector3 centre, float radius);
    engine::Array2D<float> treeGridIn(engine::Bounds box);
    engine::Array2D<float> treeGridAround(engine::Vector3 centre, float radius);
    void applyTrees(engine::Bounds box, const engine::Array2D<float>& grid, int prototype);
    void applyTreesAround(engine::Vector3 centre, float radius, const engine::Array2D<float>& grid, int prototype);

    // ---- baking (authoring) ----
    void bakeFinal(engine::Vector2Int minCell, engine::Vector2Int maxCell);
    bool finalMode() const;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

private:
    void streamingWorker(engine::WorkerThread::Context& context);
    bool anyLoading(engine::Vector2Int a, engine::Vector2Int b) const;
    // The shown tiles of the cell range that can be edited now (ensured, elevation current, marked
    // changed).
    std::vector<TerrainTile*> tilesToEdit(engine::Vector2Int a, engine::Vector2Int b);
    static engine::Bounds normalised(engine::Bounds box);
    static engine::Bounds brushBox(engine::Vector3 centre, float radius);
    void ensureElevationCamera();
    void disableTile(TerrainTile& tile);

    std::shared_ptr<MapFile> file_;
    std::shared_ptr<TileArrayPool> tileArrays_ = std::make_shared<TileArrayPool>();
    std::vector<std::unique_ptr<engine::WorkerThread>> workers_;
    std::mutex queueLock_;
    std::deque<TileReadRequest> readQueue_;
    engine::AutoResetEvent queueSignal_;
    std::atomic<bool> workerEnabled_{false};
    std::atomic<bool> isDestroyed_{false};
    engine::Ref<engine::Camera> elevationCamera_;
    std::shared_ptr<engine::RenderTexture> elevationTexture_;
};
