#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/Renderer.h"
#include "engine/render/TerrainData.h"
#include "engine/render/TreeBillboard.h"

namespace engine {

class Mesh;
class Texture2D;

// Draws a TerrainData at the object's position (rotation and scale are ignored, as terrains are
// axis-aligned): the height map in chunks whose level of detail is picked per camera so that the
// height error on screen stays below `heightmapPixelError` pixels, splat blending of up to eight
// layers, and tree instances within `treeDistance` (instanced per prototype part): their own mesh
// close by, a low-poly one out to `treeBillboardDistance` and a camera-facing billboard beyond.
class Terrain : public Cloneable<Terrain, Renderer> {
public:
    Terrain() = default;
    Terrain(const Terrain& other);
    const char* typeName() const override { return "Terrain"; }

    const std::shared_ptr<TerrainData>& terrainData() const { return data_; }
    void setTerrainData(std::shared_ptr<TerrainData> d);
    float heightmapPixelError = 5.0f;
    float basemapDistance = 1000.0f;
    float treeDistance = 5000.0f;
    float treeBillboardDistance = 50.0f;
    float detailObjectDistance = 80.0f;
    float detailObjectDensity = 1.0f;
    bool drawTreesAndFoliage = true;
    bool drawHeightmap = true;
    // The material the terrain is drawn with (a copy per terrain); "Nature/Terrain/Standard" when none.
    std::shared_ptr<Material> materialTemplate;

    void setNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Terrain* leftNeighbor() const { return left_.get(); }
    Terrain* topNeighbor() const { return top_.get(); }
    Terrain* rightNeighbor() const { return right_.get(); }
    Terrain* bottomNeighbor() const { return bottom_.get(); }

    // Ground height under a world position, relative to the terrain's own height.
    float sampleHeight(Vector3 worldPosition) const;
    void addTreeInstance(const TreeInstance& t) { if (data_) data_->addTreeInstance(t); }
    // Finishes delayed height changes (the collider takes them from the data's heightmapVersion).
    void applyDelayedHeightmapModification() { if (data_) data_->syncHeightmap(); }
    void flush() {}

    Bounds bounds() const override;
    void collect(const RenderContext& ctx, std::vector<RenderItem>& out) override;
    // The level (0 = full detail) a chunk gets for a camera; for tests and the benchmark.
    int chunkCount() const { return int(chunks_.size()); }
    int lastDrawnChunks() const { return lastChunks_; }
    int lastDrawnTrees() const { return lastTrees_; }
    // The level a tree is drawn with at this distance from the camera: 0 its own mesh, 1 the
    // low-poly mesh (out to the billboard distance), 2 its billboard. Orthographic views (maps,
    // icons) always show the mesh.
    static int treeLevelFor(float distance, float billboardDistance, bool orthographic);
    int chunkLevel(int chunk) const { return chunk >= 0 && size_t(chunk) < chunks_.size() ? chunks_[size_t(chunk)].lastLevel : -1; }

    static Terrain* activeTerrain();

private:
    struct Chunk {
        int x0 = 0, z0 = 0;  // first sample
        std::vector<float> error;  // world-unit height error per level
        std::vector<std::shared_ptr<Mesh>> meshes;
        float minH = 0, maxH = 0;
        bool errorDirty = true;
        int lastLevel = 0;
        // "_LayerMask" and "_LayerAlone" for the shader: the layers that weigh anything where the
        // chunk reads the control maps, taken from the maps of `layersVersion`.
        PropertySheet layers;
        uint64_t layersVersion = 0;
        bool layersKnown = false;
    };
    using TreePart = TreeBillboard::Part;
    void rebuildChunks();
    void updateDirty();
    void computeErrors(Chunk& c);
    std::shared_ptr<Mesh> buildChunkMesh(const Chunk& c, int level);
    void refreshMaterial();
    void findLayers(Chunk& c);
    void refreshTreeParts();
    Vector3 origin() const;

    std::shared_ptr<TerrainData> data_;
    Ref<Terrain> left_, top_, right_, bottom_;
    std::vector<Chunk> chunks_;
    int chunkQuads_ = 32;
    int levels_ = 1;
    int builtRes_ = 0;
    Vector3 builtSize_;
    uint64_t builtHeightVersion_ = 0;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Texture2D> control_[2];
    uint64_t builtAlphaVersion_ = 0;
    std::vector<std::vector<TreePart>> treeParts_;
    uint64_t builtTreeProtoVersion_ = 0;
    std::vector<std::vector<Matrix4x4>> treeMatrices_;  // per prototype part and level, then per prototype's billboard
    std::vector<const TreeBillboard*> treeBillboards_;   // per prototype, baked when first needed
    int lastChunks_ = 0;
    int lastTrees_ = 0;
};

}  // namespace engine
