#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Arrays.h"
#include "engine/render/Color32.h"
#include "engine/render/Texture2D.h"

namespace engine {

class GameObject;

struct TerrainLayer {
    std::shared_ptr<Texture2D> diffuseTexture;
    std::shared_ptr<Texture2D> normalMapTexture;
    Vector2 tileSize{15.0f, 15.0f};
    Vector2 tileOffset;
};

struct DetailPrototype {
    std::shared_ptr<Texture2D> prototypeTexture;
    Ref<GameObject> prototype;
    bool usePrototypeMesh = false;
    float minWidth = 1.0f, maxWidth = 2.0f, minHeight = 1.0f, maxHeight = 2.0f;
    Color healthyColor{0.26f, 0.98f, 0.16f, 1.0f};
    Color dryColor{0.8f, 0.74f, 0.1f, 1.0f};
};

struct TreePrototype {
    Ref<GameObject> prefab;  // a template tree whose mesh renderers are drawn per instance
    float bendFactor = 0.0f;
};

struct TreeInstance {
    Vector3 position;  // normalised to the terrain (x, z 0..1; y 0..1 of the height range)
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float rotation = 0.0f;  // radians about the vertical
    Color32 color{255, 255, 255, 255};
    Color32 lightmapColor{255, 255, 255, 255};
    int prototypeIndex = 0;
};

// The data of a terrain: a square height map of normalised heights (2^n + 1 samples a side,
// [z][x], 0..1 of size.y), splat weights per layer, detail layers, tree prototypes and instances.
// `heightmapVersion` grows when the heights a collider should use change (not for delayed sets until
// syncHeightmap); `version` grows with any change, for renderers.
class TerrainData : public Object, public std::enable_shared_from_this<TerrainData> {
public:
    TerrainData();
    static std::shared_ptr<TerrainData> create() { return std::make_shared<TerrainData>(); }

    Vector3 size() const { return size_; }
    void setSize(Vector3 s);
    static constexpr int minHeightmapResolution = 33;
    static constexpr int maxHeightmapResolution = 4097;
    static constexpr int minAlphamapResolution = 16;
    static constexpr int maxAlphamapResolution = 4096;
    int heightmapResolution() const { return heightRes_; }
    // Rounded to 2^n + 1 in 33..4097; the heights become 0.
    void setHeightmapResolution(int resolution);
    // Size of one height sample: (x spacing, height range, z spacing).
    Vector3 heightmapScale() const;

    // [row = z][column = x], normalised. Out-of-range blocks are clipped.
    Array2D<float> getHeights(int xBase, int yBase, int width, int height) const;
    void setHeights(int xBase, int yBase, const Array2D<float>& heights);
    // Sets the heights at once for drawing and reading; the collider's version waits for syncHeightmap.
    void setHeightsDelayLOD(int xBase, int yBase, const Array2D<float>& heights);
    void syncHeightmap();
    bool hasPendingHeightSync() const { return pendingSync_; }
    // World-unit height of a sample (clamped to the map).
    float getHeight(int x, int y) const;
    // Bilinear world-unit height at normalised (u along x, v along z).
    float getInterpolatedHeight(float u, float v) const;
    Vector3 getInterpolatedNormal(float u, float v) const;
    // Slope in degrees at normalised (u, v).
    float getSteepness(float u, float v) const;
    // For colliders: the whole map, row-major [z][x], normalised.
    const std::vector<float>& heights() const { return heights_; }
    uint64_t heightmapVersion() const { return heightmapVersion_; }
    uint64_t version() const { return version_; }

    int alphamapResolution() const { return alphaRes_; }
    void setAlphamapResolution(int resolution);
    int alphamapLayers() const { return int(layers_.size()); }
    const std::vector<TerrainLayer>& terrainLayers() const { return layers_; }
    // Keeps the weights of layers that remain; a new first layer starts at weight 1.
    void setTerrainLayers(std::vector<TerrainLayer> layers);
    // [row = z][column = x][layer].
    Array3D<float> getAlphamaps(int x, int y, int width, int height) const;
    void setAlphamaps(int x, int y, const Array3D<float>& maps);
    uint64_t alphamapVersion() const { return alphaVersion_; }

    // A whole heightmap and paint made ready on any thread (a streamed tile's loading), clamped as
    // the terrain keeps them, so that the frame thread only swaps them in.
    struct Prepared {
        Array2D<float> heights;
        Array3D<float> alphamaps;
    };
    static Prepared prepare(Array2D<float> heights, Array3D<float> alphamaps);
    // Takes the prepared values in as setHeights (0, 0) and, with layers, setAlphamaps (0, 0) would;
    // arrays that fit the resolutions and layer count are swapped in (`prepared` then holds the
    // previous values), others are copied.
    void adopt(Prepared& prepared);
    // What setHeights and setAlphamaps keep of a value.
    static float storedValue(float v) { return std::isfinite(v) ? Mathf::clamp01(v) : 0.0f; }
    int baseMapResolution() const { return baseMapRes_; }
    void setBaseMapResolution(int r) { baseMapRes_ = r; }

    int detailResolution() const { return detailRes_; }
    int detailResolutionPerPatch() const { return detailPerPatch_; }
    void setDetailResolution(int resolution, int resolutionPerPatch);
    const std::vector<DetailPrototype>& detailPrototypes() const { return detailPrototypes_; }
    void setDetailPrototypes(std::vector<DetailPrototype> p);
    Array2D<int> getDetailLayer(int x, int y, int width, int height, int layer) const;
    void setDetailLayer(int x, int y, int layer, const Array2D<int>& details);

    const std::vector<TreePrototype>& treePrototypes() const { return treePrototypes_; }
    void setTreePrototypes(std::vector<TreePrototype> p) { treePrototypes_ = std::move(p); ++treeVersion_; ++version_; }
    const std::vector<TreeInstance>& treeInstances() const { return trees_; }
    int treeInstanceCount() const { return int(trees_.size()); }
    TreeInstance getTreeInstance(int i) const { return i >= 0 && size_t(i) < trees_.size() ? trees_[size_t(i)] : TreeInstance{}; }
    void setTreeInstance(int i, const TreeInstance& t);
    // With snapToHeightmap each tree's y becomes the ground height under it.
    void setTreeInstances(std::vector<TreeInstance> trees, bool snapToHeightmap);
    void addTreeInstance(const TreeInstance& t);
    uint64_t treeVersion() const { return treeVersion_; }

    float thickness = 1.0f;
    float wavingGrassAmount = 0.5f;
    float wavingGrassSpeed = 0.5f;
    float wavingGrassStrength = 0.5f;
    Color wavingGrassTint{0.7f, 0.6f, 0.5f, 1.0f};

    // The sample rectangle changed since the renderer last looked (and clears it).
    bool takeDirtyRect(int& x0, int& y0, int& x1, int& y1);

private:
    void writeHeights(int xBase, int yBase, const Array2D<float>& h);
    float sampleNormalised(float u, float v) const;
    Vector3 size_{1000.0f, 600.0f, 1000.0f};
    int heightRes_ = 33;
    std::vector<float> heights_;
    int alphaRes_ = 16;
    std::vector<TerrainLayer> layers_;
    std::vector<float> alphas_;  // [z][x][layer]
    int baseMapRes_ = 1024;
    int detailRes_ = 0;
    int detailPerPatch_ = 8;
    std::vector<DetailPrototype> detailPrototypes_;
    std::vector<std::vector<int>> details_;
    std::vector<TreePrototype> treePrototypes_;
    std::vector<TreeInstance> trees_;
    bool pendingSync_ = false;
    uint64_t heightmapVersion_ = 1;
    uint64_t version_ = 1;
    uint64_t alphaVersion_ = 1;
    uint64_t treeVersion_ = 1;
    bool dirty_ = true;
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
};

}  // namespace engine
