/*
 * Draws a height field as square chunks with several levels of detail, and its trees as instanced
 * meshes or flat billboards. Collecting first brings derived data up to date with the TerrainData,
 * then picks a level per chunk from its projected error in pixels and appends render items.
 * Meshes, layer masks and billboards are made when first needed and kept until a version number or
 * dirty flag tells that they are stale. Render items hold plain pointers into the terrain's own
 * storage and the tree caches, so they must be used up before the next collection or change of
 * data.
 */
#include "engine/render/Terrain.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Copies the settings and points at the same TerrainData. Members left out of this list, such as
// the chunks, the material and the neighbours, start from their own initialisers, so the copy
// builds its own. A new setting has to be added here by hand or clones lose it.
Terrain::Terrain(const Terrain& o)
    : Cloneable<Terrain, Renderer>(o), heightmapPixelError(o.heightmapPixelError), basemapDistance(o.basemapDistance),
      treeDistance(o.treeDistance), treeBillboardDistance(o.treeBillboardDistance),
      detailObjectDistance(o.detailObjectDistance), detailObjectDensity(o.detailObjectDensity),
      drawTreesAndFoliage(o.drawTreesAndFoliage), drawHeightmap(o.drawHeightmap), materialTemplate(o.materialTemplate),
      data_(o.data_) {}

// Zeroing the built markers makes the next collect see a mismatch with the new data and rebuild
// chunks, control textures and tree parts; without it, equal resolutions or versions would leave
// the old terrain's results in use.
void Terrain::setTerrainData(std::shared_ptr<TerrainData> d) {
    data_ = std::move(d);
    chunks_.clear();
    builtRes_ = 0;
    builtAlphaVersion_ = 0;
    builtTreeProtoVersion_ = 0;
}

void Terrain::setNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

Vector3 Terrain::origin() const { return transform() ? transform()->position() : Vector3(); }

// Turns the position into a fraction of the terrain's extent: with the origin at x = 100 and a
// size of 500, p.x = 225 gives 0.25. The transform's rotation and scale play no part, and the
// origin's y is not added to the result.
float Terrain::sampleHeight(Vector3 p) const {
    if (!data_) return 0.0f;
    Vector3 rel = p - origin();
    Vector3 s = data_->size();
    return data_->getInterpolatedHeight(rel.x / s.x, rel.z / s.z);
}

// Spans the full height range of the data rather than the heights in use; collect culls with
// tighter boxes per chunk. Without data the box shrinks to a point at the origin.
Bounds Terrain::bounds() const {
    Vector3 s = data_ ? data_->size() : Vector3();
    Bounds b;
    b.setMinMax(origin(), origin() + s);
    return b;
}

// Takes the first terrain in the render system's list, so with several of them the list's order
// decides. Null when there is no runtime, render system or terrain.
Terrain* Terrain::activeTerrain() {
    Runtime* rt = Runtime::currentOrNull();
    if (auto* rs = rt ? rt->findSystem<RenderSystem>() : nullptr)
        for (Renderer* r : rs->renderers())
            if (auto* t = dynamic_cast<Terrain*>(r)) return t;
    return nullptr;
}

// Needs a resolution of at least 2, since chunkQuads_ is a divisor. A resolution of 513 gives
// chunks of 32 quads, 6 levels (steps of 1 to 32 samples) and 16 x 16 chunks. Adjacent chunks
// share their border samples.
void Terrain::rebuildChunks() {
    int res = data_->heightmapResolution();
    chunkQuads_ = std::min(32, res - 1);
    levels_ = 1;
    while ((1 << levels_) <= chunkQuads_) ++levels_;
    int n = (res - 1) / chunkQuads_;
    chunks_.assign(size_t(n) * size_t(n), Chunk());
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            Chunk& c = chunks_[size_t(z) * size_t(n) + size_t(x)];
            c.x0 = x * chunkQuads_;
            c.z0 = z * chunkQuads_;
            c.meshes.assign(size_t(levels_), nullptr);
        }
    builtRes_ = res;
    builtSize_ = data_->size();
    int a, b, cc, d;
    // The new chunks hold no meshes yet, so pending edits are already covered; taking the
    // rectangle here discards it.
    data_->takeDirtyRect(a, b, cc, d);
    builtHeightVersion_ = data_->heightmapVersion();
}

void Terrain::updateDirty() {
    if (builtRes_ != data_->heightmapResolution() || !(builtSize_ == data_->size())) rebuildChunks();
    int x0, y0, x1, y1;
    if (data_->takeDirtyRect(x0, y0, x1, y1)) {
        // For a chunk covering samples 32 to 64 the test spans 31 to 65, so an edit starting at 66
        // leaves it alone while one at 65 drops its meshes.
        for (auto& c : chunks_) {
            // A chunk's normals read one sample beyond it.
            if (c.x0 + chunkQuads_ + 1 < x0 || c.x0 - 1 > x1 || c.z0 + chunkQuads_ + 1 < y0 || c.z0 - 1 > y1) continue;
            // The coarse levels go too, as they read the same samples. collect builds again just
            // the levels it draws, after computeErrors has renewed the height range and errors.
            std::fill(c.meshes.begin(), c.meshes.end(), nullptr);
            c.errorDirty = true;
        }
    }
}

// Finds the chunk's height range and, for each level, the largest vertical gap between the
// full-resolution samples and the surface interpolated from that level's coarser grid. Stored
// heights are fractions, multiplied by the terrain's height to give units.
void Terrain::computeErrors(Chunk& c) {
    const auto& h = data_->heights();
    int res = data_->heightmapResolution();
    float hy = data_->size().y;
    // Entry 0 stays at zero because level 0 uses every sample.
    c.error.assign(size_t(levels_), 0.0f);
    c.minH = 1e30f;
    c.maxH = -1e30f;
    auto at = [&](int x, int z) { return h[size_t(z) * size_t(res) + size_t(x)]; };
    for (int z = 0; z <= chunkQuads_; ++z)
        for (int x = 0; x <= chunkQuads_; ++x) {
            float v = at(c.x0 + x, c.z0 + z);
            c.minH = std::min(c.minH, v * hy);
            c.maxH = std::max(c.maxH, v * hy);
        }
    for (int l = 1; l < levels_; ++l) {
        int s = 1 << l;
        float err = 0.0f;
        for (int z = 0; z <= chunkQuads_; ++z)
            for (int x = 0; x <= chunkQuads_; ++x) {
                // With s = 4 and x = 6 the coarse samples are 4 and 8 and tx is 0.5. At the far
                // border gx equals gx1, and the weight falls back to 0 instead of dividing by
                // zero.
                int gx = (x / s) * s, gz = (z / s) * s;
                int gx1 = std::min(gx + s, chunkQuads_), gz1 = std::min(gz + s, chunkQuads_);
                float tx = gx1 > gx ? float(x - gx) / float(gx1 - gx) : 0.0f;
                float tz = gz1 > gz ? float(z - gz) / float(gz1 - gz) : 0.0f;
                float a = at(c.x0 + gx, c.z0 + gz), b = at(c.x0 + gx1, c.z0 + gz);
                float cc = at(c.x0 + gx, c.z0 + gz1), d = at(c.x0 + gx1, c.z0 + gz1);
                float approx = (a + (b - a) * tx) * (1 - tz) + (cc + (d - cc) * tx) * tz;
                err = std::max(err, std::fabs(approx - at(c.x0 + x, c.z0 + z)) * hy);
            }
        // Carrying the finer level's error along keeps the list from ever decreasing. The last
        // entry is therefore the largest, which buildChunkMesh uses to size the skirts.
        c.error[size_t(l)] = std::max(err, c.error[size_t(l - 1)]);
    }
    c.errorDirty = false;
}

// Builds the grid in terrain space, leaving the origin to the item's model matrix. Level 2 of a
// 32-quad chunk takes every 4th sample: 8 x 8 quads, 81 vertices plus 36 for the skirts.
// computeErrors should have run first, since the skirt depth comes from its result.
std::shared_ptr<Mesh> Terrain::buildChunkMesh(const Chunk& c, int level) {
    int s = 1 << level;
    int n = chunkQuads_ / s;
    int res = data_->heightmapResolution();
    Vector3 size = data_->size();
    Vector3 scale = data_->heightmapScale();
    const auto& h = data_->heights();
    // Clamping lets the normals ask for a sample beyond the terrain's edge without reading outside
    // the array.
    auto H = [&](int x, int z) {
        x = std::clamp(x, 0, res - 1);
        z = std::clamp(z, 0, res - 1);
        return h[size_t(z) * size_t(res) + size_t(x)] * size.y;
    };
    std::vector<Vector3> v;
    std::vector<Vector3> nrm;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    v.reserve(size_t(n + 1) * size_t(n + 1) + size_t(n) * 8);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            int sx = c.x0 + x * s, sz = c.z0 + z * s;
            v.push_back({float(sx) * scale.x, H(sx, sz), float(sz) * scale.z});
            // The slope comes from the full-resolution neighbours at every level, so a vertex
            // keeps its normal when the level changes and matches the same sample in the next
            // chunk. With heights 2 and 4 on either side and a spacing of 1, the x slope is 1 and
            // the unnormalised normal (-1, 1, 0).
            Vector3 g(-(H(sx + 1, sz) - H(sx - 1, sz)) / (2.0f * scale.x), 1.0f, -(H(sx, sz + 1) - H(sx, sz - 1)) / (2.0f * scale.z));
            nrm.push_back(g.normalized());
            uv.push_back({float(sx) / float(res - 1), float(sz) / float(res - 1)});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Split along (x+1, z)-(x, z+1), the diagonal the physics heightfield uses, so the ground
            // drawn is the ground driven on.
            uint32_t a = uint32_t(z * (n + 1) + x), b = a + uint32_t(n + 1);
            // For n = 8 the first quad has a = 0 and b = 9, giving triangles (0, 9, 1) and (1, 9,
            // 10) that share the edge 1-9.
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    // Skirts hanging below the chunk's border hide cracks against neighbours drawn at other levels.
    float drop = (c.error.empty() ? 0.0f : c.error.back()) + scale.x * 0.5f + 0.5f;
    // Repeats the edge's vertices lowered by drop: the chunk's largest error plus a margin of half
    // a sample's spacing and 0.5 units. Normals and UVs are taken over unchanged, so a skirt is
    // shaded like the ground above it.
    auto border = [&](std::vector<uint32_t> edge) {
        uint32_t first = uint32_t(v.size());
        for (uint32_t e : edge) {
            v.push_back(v[e] - Vector3(0, drop, 0));
            nrm.push_back(nrm[e]);
            uv.push_back(uv[e]);
        }
        for (size_t i = 0; i + 1 < edge.size(); ++i) {
            uint32_t a = edge[i], b = edge[i + 1], a2 = first + uint32_t(i), b2 = a2 + 1;
            // Both windings, so the skirt shows from either side.
            idx.insert(idx.end(), {a, b, b2, a, b2, a2, a, b2, b, a, a2, b2});
        }
    };
    // Vertices are stored row by row, n + 1 to a row. With n = 8, south is 0 to 8, north 72 to 80,
    // west 0, 9, 18 and so on, and east 8, 17, 26 and so on.
    std::vector<uint32_t> south, north, west, east;
    for (int i = 0; i <= n; ++i) {
        south.push_back(uint32_t(i));
        north.push_back(uint32_t(n * (n + 1) + i));
        west.push_back(uint32_t(i * (n + 1)));
        east.push_back(uint32_t(i * (n + 1) + n));
    }
    border(south);
    border(north);
    border(west);
    border(east);
    auto m = Mesh::create("Terrain chunk");
    m->setVertices(std::move(v));
    m->setNormals(std::move(nrm));
    m->setUVs(0, std::move(uv));
    m->setTriangles(std::move(idx));
    return m;
}

// Makes the material on first use, then copies the layer weights into two control textures
// whenever the alphamap version has moved. collect calls it before findLayers, which reads those
// textures.
void Terrain::refreshMaterial() {
    if (!material_) {
        // Working on a material created from the template keeps the textures and floats set below
        // out of the template itself.
        material_ = materialTemplate ? Material::create(*materialTemplate) : Material::create("Nature/Terrain/Standard");
        material_->setName("Terrain material");
        builtAlphaVersion_ = 0;
    }
    // Layer textures, tiling and offsets are set below this test as well, so changing them takes
    // effect here only once the alphamap version moves.
    if (builtAlphaVersion_ == data_->alphamapVersion()) return;
    builtAlphaVersion_ = data_->alphamapVersion();
    int res = data_->alphamapResolution(), L = data_->alphamapLayers();
    Array3D<float> a = data_->getAlphamaps(0, 0, res, res);
    // Each texture carries four layers, one per channel: layer 5 lands in texture 1, channel 1.
    // Weights beyond the eighth layer are not stored, and channels without a layer stay 0.
    for (int k = 0; k < 2; ++k) {
        if (!control_[k] || control_[k]->width() != res) {
            control_[k] = Texture2D::create(res, res, TextureFormat::RGBA32, false);
            control_[k]->setWrapMode(TextureWrapMode::Clamp);
        }
        for (int y = 0; y < res; ++y)
            for (int x = 0; x < res; ++x) {
                float c[4] = {0, 0, 0, 0};
                for (int i = 0; i < 4; ++i)
                    if (k * 4 + i < L) c[i] = a(y, x, k * 4 + i);
                control_[k]->setPixel(x, y, {c[0], c[1], c[2], c[3]});
            }
        control_[k]->apply(false);
        material_->setTexture(k == 0 ? "_Control0" : "_Control1", control_[k]);
    }
    Vector3 size = data_->size();
    for (int i = 0; i < std::min(L, 8); ++i) {
        const TerrainLayer& l = data_->terrainLayers()[size_t(i)];
        std::string name = "_Splat" + std::to_string(i);
        material_->setTexture(name, l.diffuseTexture ? std::shared_ptr<Texture>(l.diffuseTexture) : nullptr);
        // Scale is the number of repeats across the terrain: a size of 500 with tiles of 10 gives
        // 50, and an offset of 5 becomes 0.5 of a tile. The lower limit keeps a zero tile size
        // from dividing by zero.
        Vector2 tile(std::max(l.tileSize.x, 1e-3f), std::max(l.tileSize.y, 1e-3f));
        material_->setTextureScale(name, {size.x / tile.x, size.z / tile.y});
        material_->setTextureOffset(name, {l.tileOffset.x / tile.x, l.tileOffset.y / tile.y});
    }
    material_->setFloat("_LayerCount", float(std::max(L, 1)));
}

// Records in the chunk's property block which layers have weight on it, as a bit mask, and whether
// a single layer covers it. On missing or mismatched control textures the result stays unknown, so
// collect draws without the block and tries again next time.
void Terrain::findLayers(Chunk& c) {
    c.layersKnown = true;
    c.layersVersion = builtAlphaVersion_;
    const int res = data_->heightmapResolution();
    const int a = control_[0] ? control_[0]->width() : 0;
    if (a <= 0 || res < 2 || !control_[1] || control_[1]->width() != a) {
        c.layersKnown = false;
        return;
    }
    // The texels that bilinear reads from the chunk's coordinates can reach, and one more each way.
    auto texel = [&](int sample) { return int(std::floor(float(sample) / float(res - 1) * float(a) - 0.5f)); };
    // With a resolution of 513 and a 512-texel map, samples 32 to 64 fall on texels 31 and 63,
    // widened to 30 to 65. Missing a texel here could hide a layer that filtering still blends in
    // at the border.
    const int x0 = std::clamp(texel(c.x0) - 1, 0, a - 1), x1 = std::clamp(texel(c.x0 + chunkQuads_) + 2, 0, a - 1);
    const int z0 = std::clamp(texel(c.z0) - 1, 0, a - 1), z1 = std::clamp(texel(c.z0 + chunkQuads_) + 2, 0, a - 1);
    // Reads the stored bytes rather than the original floats, so a weight that was rounded to zero
    // counts as absent, just as it does in the texture.
    const std::vector<uint8_t>* maps[2] = {&control_[0]->bytes(), &control_[1]->bytes()};
    unsigned mask = 0;
    bool bare = false;  // a texel of no weight at all (the shader shows layer 0 there)
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t at = (size_t(z) * size_t(a) + size_t(x)) * 4;
            unsigned here = 0;
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < 4; ++i)
                    if (at + size_t(i) < maps[k]->size() && (*maps[k])[at + size_t(i)] != 0) here |= 1u << (k * 4 + i);
            mask |= here;
            bare = bare || here == 0;
        }
    // Layers 0 and 5 give 1 + 32 = 33. With eight bits the mask stays at or below 255, which a
    // float holds exactly.
    c.layers.setFloat("_LayerMask", float(mask));
    // One layer with weight everywhere here: dividing by its weight leaves the layer itself.
    c.layers.setFloat("_LayerAlone", !bare && std::has_single_bit(mask) ? 1.0f : 0.0f);
}

namespace {

// Levels of detail of a tree part: 0 is the part's own mesh, 1 the low-poly one drawn from close
// range out to the billboard distance, 2 the tree's billboard beyond it (the coarse mesh of level 2
// stands in for a tree that has no billboard).
constexpr int treeLevels = 3;
// Cells per axis of the vertex clustering that makes levels 1 and 2.
constexpr int treeLevelCells[treeLevels] = {0, 6, 3};
// Within this share of the billboard distance a tree keeps its full mesh.
constexpr float treeFullDetailShare = 0.3f;

// The part's mesh with its vertices merged per cell of a cells^3 grid over its bounds: each cell
// keeps the vertex farthest from the centre (so the outline does not shrink) with the cell's mean
// normal, and triangles that collapse are dropped. Submeshes (and so materials) stay as they are.
std::shared_ptr<Mesh> clusteredMesh(const Mesh& source, int cells) {
    // A null result means the mesh cannot be reduced: it has no readable vertices or a submesh
    // that is not made of triangles. treeLevelMesh then uses the source mesh.
    const auto& v = source.vertices();
    if (v.empty()) return nullptr;
    for (int s = 0; s < source.subMeshCount(); ++s)
        if (source.topology(s) != MeshTopology::Triangles) return nullptr;
    Vector3 mn = v[0], mx = v[0];
    for (const Vector3& p : v) {
        mn = Vector3(std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z));
        mx = Vector3(std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z));
    }
    const Vector3 centre = (mn + mx) * 0.5f;
    // With 6 cells over 0 to 12, x = 5 falls in cell 2, while x = 12 would give 6 and is clamped
    // to 5. An axis without extent puts everything in cell 0.
    auto cellOf = [&](float x, float lo, float hi) {
        float t = hi > lo ? (x - lo) / (hi - lo) : 0.0f;
        return std::clamp(int(t * float(cells)), 0, cells - 1);
    };
    const auto& n = source.normals();
    const auto& uv = source.uvs(0);
    const auto& colors = source.colors();
    // An attribute whose count differs from the vertex count is ignored, since it could not be
    // indexed per vertex.
    const bool hasNormals = n.size() == v.size(), hasUv = uv.size() == v.size(), hasColors = colors.size() == v.size();
    std::unordered_map<int, std::uint32_t> cellVertex;
    std::vector<std::uint32_t> remap(v.size());
    std::vector<Vector3> positions, normals;
    std::vector<Vector4> uvs;
    std::vector<Color> cols;
    std::vector<float> reach;
    for (std::size_t i = 0; i < v.size(); ++i) {
        int key = (cellOf(v[i].x, mn.x, mx.x) * cells + cellOf(v[i].y, mn.y, mx.y)) * cells + cellOf(v[i].z, mn.z, mx.z);
        // The current size of positions becomes the index if the cell is new; otherwise k is the
        // index given earlier. positions, normals and reach must therefore grow together, as must
        // uvs and cols where present.
        auto [it, fresh] = cellVertex.try_emplace(key, std::uint32_t(positions.size()));
        std::uint32_t k = it->second;
        float d = (v[i] - centre).sqrMagnitude();
        if (fresh) {
            positions.push_back(v[i]);
            normals.push_back(hasNormals ? n[i] : Vector3());
            if (hasUv) uvs.push_back(uv[i]);
            if (hasColors) cols.push_back(colors[i]);
            reach.push_back(d);
        } else {
            if (hasNormals) normals[k] = normals[k] + n[i];
            // Position, UV and colour move together to the farther vertex, so the UV still belongs
            // to the point shown. Normals are summed instead and normalised at the end.
            if (d > reach[k]) {
                reach[k] = d;
                positions[k] = v[i];
                if (hasUv) uvs[k] = uv[i];
                if (hasColors) cols[k] = colors[i];
            }
        }
        remap[i] = k;
    }
    auto mesh = Mesh::create(source.name() + " (low)");
    mesh->setVertices(std::move(positions));
    if (hasUv) mesh->setUVs(0, std::move(uvs));
    if (hasColors) mesh->setColors(std::move(cols));
    mesh->setSubMeshCount(source.subMeshCount());
    for (int s = 0; s < source.subMeshCount(); ++s) {
        const auto& tris = source.triangles(s);
        std::vector<std::uint32_t> out;
        out.reserve(tris.size());
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            std::uint32_t a = remap[tris[t]], b = remap[tris[t + 1]], c = remap[tris[t + 2]];
            if (a == b || b == c || a == c) continue;
            out.insert(out.end(), {a, b, c});
        }
        mesh->setTriangles(std::move(out), s, false);
    }
    if (hasNormals) {
        // Normals facing opposite ways, as on the two sides of a leaf, can cancel out; such a sum
        // has no direction to normalise, so up is used.
        for (Vector3& m : normals) m = m.sqrMagnitude() > 1e-12f ? m.normalized() : Vector3::up();
        mesh->setNormals(std::move(normals));
    } else {
        mesh->recalculateNormals();
    }
    mesh->setBounds(source.bounds());
    return mesh;
}

// The lower levels of a part mesh, made once per mesh (and again when the mesh changes). Frame
// thread, like all drawing.
std::shared_ptr<Mesh> treeLevelMesh(const std::shared_ptr<Mesh>& source, int level) {
    if (level == 0 || !source) return source;
    struct Entry {
        std::weak_ptr<Mesh> source;
        std::uint64_t version = 0;
        std::array<std::shared_ptr<Mesh>, treeLevels> levels;
        bool made[treeLevels] = {};
    };
    // The key is an address, which a new mesh can reuse after the old one is gone. The weak
    // pointer tells the two apart, and the version catches changes to a living mesh.
    static std::unordered_map<const Mesh*, Entry> cache;
    Entry& e = cache[source.get()];
    if (e.source.lock() != source || e.version != source->version()) {
        // The entry gets its living source before the sweep below; otherwise the sweep could erase
        // it and leave e dangling.
        e = Entry();
        e.source = source;
        e.version = source->version();
        // Drop what belongs to meshes gone meanwhile.
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.source.expired() ? cache.erase(it) : std::next(it);
    }
    Entry& entry = cache[source.get()];
    // The made flag is kept apart from the pointer so that a null result is remembered and the
    // clustering is not tried again on every draw.
    if (!entry.made[level]) {
        entry.levels[size_t(level)] = clusteredMesh(*source, treeLevelCells[level]);
        entry.made[level] = true;
    }
    // A mesh that cannot be clustered (not readable, lines) is drawn as it is.
    return entry.levels[size_t(level)] ? entry.levels[size_t(level)] : source;
}

// The billboard of a tree, baked once per distinct tree (the same meshes, materials and placement
// of parts), whichever tiles show it. Frame thread, like all drawing.
const TreeBillboard& sharedTreeBillboard(const std::vector<TreeBillboard::Part>& parts) {
    struct Entry {
        // Weak pointers let the meshes die while cached. The material pointers below serve for
        // comparison and are not dereferenced here.
        std::vector<std::weak_ptr<Mesh>> meshes;
        std::vector<std::uint64_t> versions;
        std::vector<const Material*> materials;
        std::vector<Matrix4x4> locals;
        TreeBillboard billboard;
    };
    // Terrains keep pointers to the billboards inside, so entries are allocated one by one and
    // stay in place when the vector grows or is compacted.
    static std::vector<std::unique_ptr<Entry>> cache;
    auto same = [&](const Entry& e) {
        if (e.meshes.size() != parts.size()) return false;
        std::size_t m = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (e.meshes[i].lock() != parts[i].mesh || !parts[i].mesh || e.versions[i] != parts[i].mesh->version()) return false;
            if (!(e.locals[i] == parts[i].local)) return false;
            for (const auto& mat : parts[i].materials)
                if (m >= e.materials.size() || e.materials[m++] != mat.get()) return false;
        }
        return m == e.materials.size();
    };
    for (auto& e : cache)
        if (same(*e)) return e->billboard;
    // Drop what belongs to trees gone meanwhile (no terrain can still point at those).
    cache.erase(std::remove_if(cache.begin(), cache.end(),
                               [](const std::unique_ptr<Entry>& e) {
                                   return std::any_of(e->meshes.begin(), e->meshes.end(), [](const auto& w) { return w.expired(); });
                               }),
                cache.end());
    auto e = std::make_unique<Entry>();
    for (const auto& p : parts) {
        e->meshes.push_back(p.mesh);
        e->versions.push_back(p.mesh ? p.mesh->version() : 0);
        e->locals.push_back(p.local);
        for (const auto& mat : p.materials) e->materials.push_back(mat.get());
    }
    e->billboard = TreeBillboard::bake(parts);
    cache.push_back(std::move(e));
    return cache.back()->billboard;
}

}  // namespace

// Keeps one list per prototype, empty if the prefab is missing, so that a tree's prototypeIndex
// fits directly. The billboard pointers are cleared with the parts, because once the meshes are
// released their cache entries may be erased.
void Terrain::refreshTreeParts() {
    if (builtTreeProtoVersion_ == data_->treeVersion() && treeParts_.size() == data_->treePrototypes().size()) return;
    builtTreeProtoVersion_ = data_->treeVersion();
    treeParts_.clear();
    treeBillboards_.clear();
    for (auto& proto : data_->treePrototypes()) {
        std::vector<TreePart> parts;
        if (GameObject* root = proto.prefab.get()) {
            // Placement is relative to the prefab's root, so where the prefab itself stands drops
            // out: a root at x = 10 with a child at x = 12 gives an offset of 2, given no rotation
            // or scale.
            Matrix4x4 toRoot = root->transform()->worldToLocalMatrix();
            for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>(true)) {
                auto* f = r->getComponent<MeshFilter>();
                if (!f || !f->sharedMesh()) continue;
                parts.push_back({f->sharedMesh(), r->sharedMaterials(), toRoot * r->transform()->localToWorldMatrix()});
            }
        }
        treeParts_.push_back(std::move(parts));
    }
}

void Terrain::collect(const RenderContext& ctx, std::vector<RenderItem>& out) {
    if (!data_) return;
    updateDirty();
    refreshMaterial();
    Vector3 o = origin();
    Matrix4x4 model = Matrix4x4::translate(o);
    int layer = gameObject() ? gameObject()->layer() : 0;
    lastChunks_ = 0;
    // Pixels covered by one unit at distance 1. A height of 1080 and a field of view of 60 degrees
    // give about 935, so an error of 0.5 units seen from 100 units away covers about 4.7 pixels.
    float pixelsPerUnit = ctx.orthographic ? ctx.pixelHeight / (2.0f * std::max(ctx.orthographicSize, 1e-4f))
                                           : ctx.pixelHeight / (2.0f * std::tan(ctx.fieldOfView * Mathf::Deg2Rad * 0.5f));
    Vector3 scale = data_->heightmapScale();
    if (drawHeightmap) {
        for (auto& c : chunks_) {
            // Has to come before the culling box, which uses minH and maxH, and before the level
            // choice, which uses the errors.
            if (c.errorDirty) computeErrors(c);
            Vector3 mn = o + Vector3(float(c.x0) * scale.x, c.minH, float(c.z0) * scale.z);
            Vector3 mx = o + Vector3(float(c.x0 + chunkQuads_) * scale.x, c.maxH, float(c.z0 + chunkQuads_) * scale.z);
            Bounds b;
            b.setMinMax(mn - Vector3(0, 1, 0), mx + Vector3(0, 1, 0));
            if (!boundsInFrustum(b, ctx.frustum)) continue;
            // An orthographic view shows things at the same size at any distance, hence the
            // constant 1. The lower limit covers a camera inside the box, where the distance is 0.
            float dist = ctx.orthographic ? 1.0f : std::max(std::sqrt(b.sqrDistance(ctx.cameraPosition)), 1e-3f);
            int level = 0;
            // Tries the coarsest level first and stops at the first whose error is small enough on
            // screen. Level 0 is not tested, as it is the fallback.
            for (int l = levels_ - 1; l > 0; --l)
                if (c.error[size_t(l)] * pixelsPerUnit / dist <= heightmapPixelError) {
                    level = l;
                    break;
                }
            c.lastLevel = level;
            auto& mesh = c.meshes[size_t(level)];
            if (!mesh) mesh = buildChunkMesh(c, level);
            if (!c.layersKnown || c.layersVersion != builtAlphaVersion_) findLayers(c);
            RenderItem it;
            it.mesh = mesh.get();
            it.material = material_.get();
            if (c.layersKnown) it.block = &c.layers;
            // A lamp lights the chunks it reaches, not every chunk of its terrain.
            it.hasBounds = true;
            it.bounds = b;
            it.model = model;
            it.queue = material_->renderQueue();
            it.distance = dist;
            it.owner = this;
            it.layer = layer;
            out.push_back(it);
            ++lastChunks_;
        }
    }
    lastTrees_ = 0;
    if (!drawTreesAndFoliage || data_->treeInstances().empty()) return;
    refreshTreeParts();
    const size_t protos = treeParts_.size();
    size_t parts = 0;
    // With prototypes of 2 and 3 parts, firstPart is 0 and 2, and there are 5 * 3 + 2 = 17 lists.
    // Part 1 of prototype 1 at level 2 uses list (2 + 1) * 3 + 2 = 11, and that prototype's
    // billboards use list 16.
    std::vector<size_t> firstPart(protos);
    for (size_t k = 0; k < protos; ++k) {
        firstPart[k] = parts;
        parts += treeParts_[k].size();
    }
    treeBillboards_.resize(protos, nullptr);
    // Per part and level of detail: the poses of the trees drawn with it; then per prototype the
    // poses of its billboards.
    treeMatrices_.resize(parts * treeLevels + protos);
    // Clearing keeps each list's capacity for the next frame. The outer vector must not be resized
    // after this, as the items point at its elements.
    for (auto& m : treeMatrices_) m.clear();
    // The nearest tree of each level, so the level's draws sort with the rest front to back.
    std::array<float, treeLevels> nearest;
    nearest.fill(treeDistance);
    Vector3 size = data_->size();
    const float maxD2 = treeDistance * treeDistance;
    for (auto& t : data_->treeInstances()) {
        if (t.prototypeIndex < 0 || size_t(t.prototypeIndex) >= protos) continue;
        const size_t proto = size_t(t.prototypeIndex);
        Vector3 p = o + Vector3(t.position.x * size.x, t.position.y * size.y, t.position.z * size.z);
        float d2 = (p - ctx.cameraPosition).sqrMagnitude();
        if (d2 > maxD2) continue;
        // A rough culling box from the height scale alone, 10 units at scale 1; the prefab's real
        // size is not consulted. The lower limit keeps the box from collapsing at tiny scales.
        float hgt = 10.0f * std::max(t.heightScale, 0.1f);
        Bounds tb(p + Vector3(0, hgt * 0.5f, 0), Vector3(hgt, hgt, hgt));
        if (!boundsInFrustum(tb, ctx.frustum)) continue;
        const float d = std::sqrt(d2);
        int level = treeLevelFor(d, treeBillboardDistance, ctx.orthographic);
        nearest[size_t(level)] = std::min(nearest[size_t(level)], d);
        Matrix4x4 pose = Matrix4x4::TRS(p, Quaternion::angleAxis(t.rotation * Mathf::Rad2Deg, Vector3::up()),
                                        {t.widthScale, t.heightScale, t.widthScale});
        ++lastTrees_;
        if (level == treeLevels - 1) {
            // The bake is put off until a tree of this prototype is first seen beyond the
            // billboard distance.
            if (!treeBillboards_[proto]) treeBillboards_[proto] = &sharedTreeBillboard(treeParts_[proto]);
            if (treeBillboards_[proto]->material) {
                treeMatrices_[parts * treeLevels + proto].push_back(pose * treeBillboards_[proto]->local);
                continue;
            }
            // No picture of this tree (nothing readable to bake): its coarse mesh instead.
        }
        for (size_t i = 0; i < treeParts_[proto].size(); ++i)
            treeMatrices_[(firstPart[proto] + i) * treeLevels + size_t(level)].push_back(pose * treeParts_[proto][i].local);
    }
    // Adds one item that draws all the poses in mats. It keeps the address of mats, so the list
    // must outlive the item, and the returned pointer holds only until the next push_back.
    // material must not be null.
    auto emit = [&](const Mesh* mesh, int submesh, const Material* material, const std::vector<Matrix4x4>& mats, float distance) {
        RenderItem it;
        it.mesh = mesh;
        it.submesh = submesh;
        it.material = material;
        it.instances = &mats;
        it.distance = distance;
        it.queue = material->renderQueue();
        it.owner = this;
        it.layer = layer;
        it.receiveProjectors = false;
        out.push_back(it);
        return &out.back();
    };
    for (size_t k = 0; k < protos; ++k) {
        for (size_t i = 0; i < treeParts_[k].size(); ++i) {
            const TreePart& part = treeParts_[k][i];
            for (int level = 0; level < treeLevels; ++level) {
                auto& mats = treeMatrices_[(firstPart[k] + i) * treeLevels + size_t(level)];
                if (mats.empty()) continue;
                // The item takes a plain pointer; the mesh outlives this local handle because the
                // cache or the tree part also owns it.
                std::shared_ptr<Mesh> mesh = treeLevelMesh(part.mesh, level);
                for (int s = 0; s < mesh->subMeshCount() && s < int(part.materials.size()); ++s)
                    if (part.materials[size_t(s)]) emit(mesh.get(), s, part.materials[size_t(s)].get(), mats, nearest[size_t(level)]);
            }
        }
        const auto& boards = treeMatrices_[parts * treeLevels + k];
        // This list is filled only where the billboard had a material, so both pointers used below
        // are set.
        if (!boards.empty()) {
            // A flat picture would cast a flat shadow: the far trees cast none.
            emit(TreeBillboard::quad().get(), 0, treeBillboards_[k]->material.get(), boards, nearest[treeLevels - 1])->castsShadows = false;
        }
    }
}

// For a billboard distance of 50, trees up to 15 away get the full mesh, those up to 50 the
// low-poly one and the rest the billboard. Orthographic views use the full mesh at any distance.
int Terrain::treeLevelFor(float distance, float billboardDistance, bool orthographic) {
    if (orthographic || distance <= billboardDistance * treeFullDetailShare) return 0;
    return distance <= billboardDistance ? 1 : treeLevels - 1;
}

}  // namespace engine
