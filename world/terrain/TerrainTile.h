#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/runtime/SlicedUpdateClient.h"
#include "engine/core/Ref.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/math/Vector2Int.h"
#include "engine/render/Arrays.h"
#include "engine/render/TerrainData.h"
#include "core/persistence/FileBlock.h"
#include "world/terrain/EditorTreeInstance.h"
#include "world/terrain/TileArrayPool.h"

namespace engine {
class BinaryWriter;
class HeightfieldCollider;
class Terrain;
class Texture2D;
}  // namespace engine
class MapFile;
class TerrainTile;

// What a tile shares with the reads of its block on the terrain worker: the base heights `hs`
// ([z, x]), the manual paint weights `ts` ([z, x, layer]), the stored trees and, in the editor, the
// mirror of the engine terrain's tree instances with its cell index. Guarded by `lock` (the tile's
// data lock; the map file's lock is always taken first). `generation` grows whenever the tile is reset
// or starts a load, so a read begun for an earlier use of the tile never lands.
struct TerrainTileState {
    std::mutex lock;
    engine::Array2D<float> hs;
    engine::Array3D<float> ts;
    std::vector<EditorTreeInstance> trees;
    std::vector<engine::TreeInstance> treeList;
    std::unordered_map<engine::Vector2Int, std::vector<int>> treeCells;
    std::atomic<std::uint64_t> generation{0};
};

// Everything a block read needs, taken on the frame thread when the load starts.
struct TileReadRequest {
    engine::Ref<TerrainTile> tile;
    std::shared_ptr<TerrainTileState> state;
    std::shared_ptr<MapFile> file;
    FileBlock block;
    std::uint64_t generation = 0;
    int heightRes = 0;
    int splatRes = 0;
    int splatLayers = 0;
    // The terrain's size, for the collider's ground made ready on the worker.
    engine::Vector3 size;
    // The terrain's recycled value arrays the read decodes into (none: fresh ones).
    std::shared_ptr<TileArrayPool> arrays;
    std::int32_t maxVersion = 1;
    bool editor = false;
    // A synchronous read on the frame thread applies at once instead of through the dispatcher
    // (the map builder's bake, which reshapes the tile right after loading it).
    bool applyInline = false;
};

// One square cell of the streamed ground: an engine terrain and a height-field collider fed from the
// same heights, plus what the editor needs to change and store that ground (base heights, manual
// paint, the elevation image of the objects on it, the tile's trees). Its block in the map file:
//   int32 version, int32 H, H*H float heights, H*H float base heights, int32 S, int32 L,
//   S*S*L float splat weights, S*S*L float manual weights, int32 D, int32 N, N*D*D int32 details,
//   int32 T, T tree records of 32 bytes.
// Tiles are pooled, placed and streamed by the terrain manager.
class TerrainTile : public engine::Cloneable<TerrainTile, SlicedUpdateClient> {
public:
    static constexpr int treeResolution = 256;

    TerrainTile();
    TerrainTile(const TerrainTile& other);
    const char* typeName() const override { return "TerrainTile"; }

    // ---- state (frame thread) ----
    std::shared_ptr<engine::Texture2D> elevation;  // editor: red = target height, green = weight
    bool dirtElevation = true;
    bool isLoading = false;
    engine::Ref<TerrainTile> left, up, bottom, right;
    bool dirtNeighborn = true;
    bool dirtData = false;
    int heightRes = 0, splatRes = 0, splatLayers = 0, detailRes = 0, detailLayers = 0;
    FileBlock block;
    int visibleCount = 0;
    float appliedTreeDensity = -1.0f;
    engine::Vector2Int cell;

    TerrainTileState& state() { return *state_; }
    const std::shared_ptr<TerrainTileState>& sharedState() const { return state_; }
    engine::Terrain* terrain() const;
    engine::HeightfieldCollider* collider() const;
    engine::TerrainData* data() const;

    // ---- life cycle ----
    void resetTile();
    // Starts loading the cell's stored block (on the terrain worker when async) or makes flat ground.
    void loadCell(int x, int y, bool async);
    // Reads a block into the tile's state and posts the apply to the frame thread. Any thread; false
    // (logged) when the block could not be read, or when the tile moved on meanwhile. A stop request
    // ends the read between rows.
    static bool readTile(const TileReadRequest& request, const std::function<bool()>& stopped = {});
    // What a block holds, cut or padded to the request's resolutions and layer count.
    struct BlockContents {
        engine::Array2D<float> heights, baseHeights;
        engine::Array3D<float> splat, manual;
        std::vector<EditorTreeInstance> trees;
    };
    // Thrown by decodeBlock when `stopped` says so.
    struct ReadStopped {};
    // Decodes a block's bytes (no file, no state, no thread). Throws engine::ReadError on a damaged
    // block; the work it does is bounded by the bytes it has.
    static BlockContents decodeBlock(std::span<const std::uint8_t> bytes, const TileReadRequest& request,
                                     const std::function<bool()>& stopped = {});
    // Frame thread: heights and splat into the engine terrain and the collider; the terrain shows.
    void applyLoaded(const engine::Array2D<float>& heights, const engine::Array3D<float>& splat);
    // A read block's ground made ready on the worker: the values as the terrain keeps them and the
    // collider's heights and shape, for a request's resolution and size.
    struct PreparedGround {
        engine::TerrainData::Prepared values;
        engine::HeightfieldCollider::Prepared collider;
        int heightRes = 0;
        engine::Vector3 size;
    };
    static PreparedGround prepareGround(engine::Array2D<float> heights, engine::Array3D<float> splat,
                                        const TileReadRequest& request);
    // The same as applyLoaded with what the worker made ready: the frame thread swaps the values in
    // and hands the shape over (a tile whose terrain changed meanwhile takes them the long way).
    void applyPrepared(PreparedGround& ground);
    // Editor: writes the block again when the tile changed; returns the new block (or the old one).
    FileBlock save(engine::Vector2Int cellXY, MapFile& file, FileBlock recorded, std::int32_t version);
    // The block's fields from the terrain's current state.
    void writeBlock(engine::BinaryWriter& writer, std::int32_t version);
    void linkNeighbours(TerrainTile* leftTile, TerrainTile* rightTile, TerrainTile* upTile, TerrainTile* bottomTile);
    void slicedUpdate() override;
    void setTreeDensity(float density);
    static engine::Vector2Int treeCellOf(engine::Vector3 normalisedPosition);
    // Rebuilds the collider's heights in metres from the terrain data.
    void syncCollider();

    // ---- trees (editor) ----
    void addTree(float x, float z, int prototype, float scale);
    void removeTreesInCell(float x, float z);
    void compactTrees();

    // ---- paint ----
    // Composes manual weights (updated from `grid` when given) with the automatic rules into the
    // engine terrain's splat map over a region of the splat samples.
    void autoPaintRegion(engine::Vector2Int regionMin, engine::Vector2Int clampedMin, int width, int height,
                         const engine::Array3D<float>* grid);

    // ---- baking of the final-map mode ----
    void reduceHeights(int n);
    void reduceSplat(int n);
    void mergeQuad(TerrainTile* rightTile, TerrainTile* upTile, TerrainTile* diagonalTile);

    void awake() override;

private:
    void setTerrainShown(bool shown);
    // What every apply ends with: neighbours told, loading over, the terrain shown.
    void finishApply();
    std::shared_ptr<TerrainTileState> state_;
};
