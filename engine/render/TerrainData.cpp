/*
 * Stores a terrain's heights, layer weights, detail counts and trees as flat arrays, and answers
 * height and slope queries from them. Edits clip to the map, write into the arrays and raise
 * counters, so that users compare version numbers instead of data. Height edits also grow a dirty
 * rectangle that lasts until takeDirtyRect hands it over. A delayed height edit raises the
 * collider's counter only when syncHeightmap, or a later immediate edit, follows. Large maps can
 * be clamped beforehand with prepare and then swapped in by adopt.
 */
#include "engine/render/TerrainData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

TerrainData::TerrainData() : Object("TerrainData") {
    heights_.assign(size_t(heightRes_) * size_t(heightRes_), 0.0f);
    // The dirty flag starts out true, so the far corner must reach the last sample for the first
    // takeDirtyRect to report the whole map.
    dirtyX1_ = dirtyY1_ = heightRes_ - 1;
}

void TerrainData::setSize(Vector3 s) {
    // The lower bound keeps the extents above zero, since the sample spacing and the slopes are
    // derived from them.
    size_ = {std::max(s.x, 1e-3f), std::max(s.y, 1e-3f), std::max(s.z, 1e-3f)};
    ++version_;
    // Stored heights are normalised, so a new size changes the world height of existing samples
    // without touching the array; colliders and the whole rectangle are therefore marked as
    // changed.
    ++heightmapVersion_;
    dirty_ = true;
    dirtyX0_ = dirtyY0_ = 0;
    dirtyX1_ = dirtyY1_ = heightRes_ - 1;
}

void TerrainData::setHeightmapResolution(int r) {
    // Doubles the quad count until n + 1 samples cover the request: 100 goes through 33 and 65 to
    // 129, while 65 stays 65. The loop stops at 4096 quads, which caps the side at 4097.
    int n = 32;
    while (n + 1 < r && n < 4096) n *= 2;
    heightRes_ = n + 1;
    heights_.assign(size_t(heightRes_) * size_t(heightRes_), 0.0f);
    ++version_;
    ++heightmapVersion_;
    // The new counter value already announces the cleared map, so no delayed edit is left to
    // publish.
    pendingSync_ = false;
    dirty_ = true;
    dirtyX0_ = dirtyY0_ = 0;
    dirtyX1_ = dirtyY1_ = heightRes_ - 1;
}

Vector3 TerrainData::heightmapScale() const {
    // There is one interval fewer than samples: at 33 samples, a width of 1000 gives a spacing of
    // 1000 / 32 = 31.25.
    float d = float(heightRes_ - 1);
    return {size_.x / d, size_.y, size_.z / d};
}

Array2D<float> TerrainData::getHeights(int xBase, int yBase, int width, int height) const {
    // The result keeps the requested size, and cells outside the map stay 0; a negative width or
    // height gives an empty array.
    Array2D<float> out(std::max(height, 0), std::max(width, 0), 0.0f);
    for (int j = 0; j < out.rows(); ++j)
        for (int i = 0; i < out.cols(); ++i) {
            int x = xBase + i, y = yBase + j;
            if (x >= 0 && y >= 0 && x < heightRes_ && y < heightRes_) out(j, i) = heights_[size_t(y) * size_t(heightRes_) + size_t(x)];
        }
    return out;
}

// Shared by the immediate and delayed setters. It leaves heightmapVersion_ alone, because when
// colliders hear of the edit is the only difference between the two.
void TerrainData::writeHeights(int xBase, int yBase, const Array2D<float>& h) {
    int x0 = std::max(xBase, 0), y0 = std::max(yBase, 0);
    int x1 = std::min(xBase + h.cols(), heightRes_) - 1, y1 = std::min(yBase + h.rows(), heightRes_) - 1;
    if (x1 < x0 || y1 < y0) return;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Indexed from the unclipped base, so a block placed at xBase -2 supplies its column 2
            // to map column 0.
            float v = h(y - yBase, x - xBase);
            heights_[size_t(y) * size_t(heightRes_) + size_t(x)] = storedValue(v);
        }
    if (!dirty_) {
        dirtyX0_ = x0;
        dirtyY0_ = y0;
        dirtyX1_ = x1;
        dirtyY1_ = y1;
    } else {
        // Edits not yet taken merge into one bounding box: columns 0..3 followed by 10..12 give
        // 0..12, including the untouched ones between.
        dirtyX0_ = std::min(dirtyX0_, x0);
        dirtyY0_ = std::min(dirtyY0_, y0);
        dirtyX1_ = std::max(dirtyX1_, x1);
        dirtyY1_ = std::max(dirtyY1_, y1);
    }
    dirty_ = true;
    ++version_;
}

void TerrainData::setHeights(int xBase, int yBase, const Array2D<float>& h) {
    writeHeights(xBase, yBase, h);
    // Raising the collider's counter also publishes earlier delayed edits, as they are already in
    // the same array.
    pendingSync_ = false;
    ++heightmapVersion_;
}

void TerrainData::setHeightsDelayLOD(int xBase, int yBase, const Array2D<float>& h) {
    writeHeights(xBase, yBase, h);
    pendingSync_ = true;
}

void TerrainData::syncHeightmap() {
    // Without a pending edit the counters stay put, so calling this repeatedly costs colliders no
    // rebuild.
    if (!pendingSync_) return;
    pendingSync_ = false;
    ++heightmapVersion_;
    ++version_;
}

bool TerrainData::takeDirtyRect(int& x0, int& y0, int& x1, int& y1) {
    // The outputs are left unwritten when nothing changed. Taking the rectangle resets it, so it
    // serves a single consumer.
    if (!dirty_) return false;
    x0 = dirtyX0_;
    y0 = dirtyY0_;
    x1 = dirtyX1_;
    y1 = dirtyY1_;
    dirty_ = false;
    return true;
}

float TerrainData::getHeight(int x, int y) const {
    x = std::clamp(x, 0, heightRes_ - 1);
    y = std::clamp(y, 0, heightRes_ - 1);
    return heights_[size_t(y) * size_t(heightRes_) + size_t(x)] * size_.y;
}

float TerrainData::sampleNormalised(float u, float v) const {
    float fx = Mathf::clamp01(u) * float(heightRes_ - 1), fz = Mathf::clamp01(v) * float(heightRes_ - 1);
    // The cell index stops one short of the last sample so that x0 + 1 stays in the map. With 33
    // samples, u = 1 gives fx = 32, x0 = 31 and tx = 1, which yields exactly sample 32.
    int x0 = std::min(int(fx), heightRes_ - 2), z0 = std::min(int(fz), heightRes_ - 2);
    float tx = fx - float(x0), tz = fz - float(z0);
    auto h = [&](int x, int z) { return heights_[size_t(z) * size_t(heightRes_) + size_t(x)]; };
    float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return a + (b - a) * tz;
}

float TerrainData::getInterpolatedHeight(float u, float v) const { return sampleNormalised(u, v) * size_.y; }

// Takes central differences one sample to each side and builds the normal from the negated slopes
// along x and z.
Vector3 TerrainData::getInterpolatedNormal(float u, float v) const {
    float du = 1.0f / float(heightRes_ - 1), dv = du;
    float hl = getInterpolatedHeight(u - du, v), hr = getInterpolatedHeight(u + du, v);
    float hd = getInterpolatedHeight(u, v - dv), hu = getInterpolatedHeight(u, v + dv);
    // Sampling clamps at the border, so the distance is clamped alike: at u = 0 the two heights
    // lie one spacing apart, not two, and the slope stays right.
    float sx = size_.x * (std::min(u + du, 1.0f) - std::max(u - du, 0.0f));
    float sz = size_.z * (std::min(v + dv, 1.0f) - std::max(v - dv, 0.0f));
    Vector3 n(-(hr - hl) / std::max(sx, 1e-6f), 1.0f, -(hu - hd) / std::max(sz, 1e-6f));
    return n.normalized();
}

float TerrainData::getSteepness(float u, float v) const { return Vector3::angle(getInterpolatedNormal(u, v), Vector3::up()); }

void TerrainData::setAlphamapResolution(int r) {
    alphaRes_ = std::clamp(r, minAlphamapResolution, maxAlphamapResolution);
    // Counts at least one layer, so the array is never empty and the stride below is never 0.
    size_t layers = std::max<size_t>(layers_.size(), 1);
    alphas_.assign(size_t(alphaRes_) * size_t(alphaRes_) * layers, 0.0f);
    // Old paint is dropped: the first layer gets full weight at each texel and the others 0.
    for (size_t i = 0; i < alphas_.size(); i += layers) alphas_[i] = 1.0f;
    ++alphaVersion_;
    ++version_;
}

void TerrainData::setTerrainLayers(std::vector<TerrainLayer> layers) {
    size_t oldN = layers_.size(), newN = layers.size();
    size_t px = size_t(alphaRes_) * size_t(alphaRes_);
    std::vector<float> a(px * std::max<size_t>(newN, 1), 0.0f);
    for (size_t p = 0; p < px; ++p)
        for (size_t l = 0; l < newN; ++l) {
            // Weights are interleaved per texel, so a changed layer count changes the stride and
            // each value has to move. Layers match by index, and added ones start at 0 unless
            // there were none before.
            if (l < oldN && alphas_.size() == px * oldN) a[p * newN + l] = alphas_[p * oldN + l];
            else if (oldN == 0 && l == 0) a[p * newN] = 1.0f;
        }
    layers_ = std::move(layers);
    alphas_ = std::move(a);
    ++alphaVersion_;
    ++version_;
}

Array3D<float> TerrainData::getAlphamaps(int x, int y, int width, int height) const {
    int L = alphamapLayers();
    Array3D<float> out(std::max(height, 0), std::max(width, 0), L, 0.0f);
    for (int j = 0; j < out.rows(); ++j)
        for (int i = 0; i < out.cols(); ++i) {
            int sx = x + i, sy = y + j;
            if (sx < 0 || sy < 0 || sx >= alphaRes_ || sy >= alphaRes_) continue;
            // The offset is texel times layer count plus layer: at resolution 16 with 3 layers, x
            // = 2, y = 1, layer 0 is (16 + 2) * 3 = 54.
            for (int l = 0; l < L; ++l) out(j, i, l) = alphas_[(size_t(sy) * size_t(alphaRes_) + size_t(sx)) * size_t(L) + size_t(l)];
        }
    return out;
}

void TerrainData::setAlphamaps(int x, int y, const Array3D<float>& maps) {
    int L = alphamapLayers();
    if (L == 0) {
        Log::warning("TerrainData.setAlphamaps: the terrain has no layers");
        return;
    }
    if (x == 0 && y == 0 && maps.rows() == alphaRes_ && maps.cols() == alphaRes_ && maps.layers() == L) {
        // The whole map at once (a streamed tile's paint): one pass over the values.
        const std::vector<float>& in = maps.data();
        for (std::size_t k = 0; k < in.size(); ++k) alphas_[k] = storedValue(in[k]);
        ++alphaVersion_;
        ++version_;
        return;
    }
    for (int j = 0; j < maps.rows(); ++j)
        for (int i = 0; i < maps.cols(); ++i) {
            int sx = x + i, sy = y + j;
            if (sx < 0 || sy < 0 || sx >= alphaRes_ || sy >= alphaRes_) continue;
            // Surplus layers in the input are ignored, and terrain layers the input lacks keep
            // their weights.
            for (int l = 0; l < std::min(L, maps.layers()); ++l) {
                float v = maps(j, i, l);
                alphas_[(size_t(sy) * size_t(alphaRes_) + size_t(sx)) * size_t(L) + size_t(l)] = storedValue(v);
            }
        }
    ++alphaVersion_;
    ++version_;
}

// Touches no terrain state. Clamping happens here because adopt swaps fitting arrays in without
// looking at their values.
TerrainData::Prepared TerrainData::prepare(Array2D<float> heights, Array3D<float> alphamaps) {
    for (float& v : heights.data()) v = storedValue(v);
    for (float& v : alphamaps.data()) v = storedValue(v);
    return {std::move(heights), std::move(alphamaps)};
}

void TerrainData::adopt(Prepared& p) {
    if (p.heights.rows() == heightRes_ && p.heights.cols() == heightRes_ && heights_.size() == p.heights.data().size()) {
        // Exchanges the buffers instead of copying, so the cost does not grow with the map, and
        // the old heights leave with the caller's object.
        heights_.swap(p.heights.data());
        dirty_ = true;
        dirtyX0_ = dirtyY0_ = 0;
        dirtyX1_ = dirtyY1_ = heightRes_ - 1;
        ++version_;
        pendingSync_ = false;
        ++heightmapVersion_;
    } else {
        setHeights(0, 0, p.heights);
    }
    const int L = alphamapLayers();
    if (L == 0) return;
    if (p.alphamaps.rows() == alphaRes_ && p.alphamaps.cols() == alphaRes_ && p.alphamaps.layers() == L &&
        alphas_.size() == p.alphamaps.data().size()) {
        alphas_.swap(p.alphamaps.data());
        ++alphaVersion_;
        ++version_;
    } else {
        setAlphamaps(0, 0, p.alphamaps);
    }
}

void TerrainData::setDetailResolution(int resolution, int perPatch) {
    detailRes_ = std::clamp(resolution, 0, 4048);
    detailPerPatch_ = std::clamp(perPatch, 8, 128);
    // Counts are not resampled: a call clears the detail layers even if the resolution stays the
    // same.
    for (auto& d : details_) d.assign(size_t(detailRes_) * size_t(detailRes_), 0);
    ++version_;
}

void TerrainData::setDetailPrototypes(std::vector<DetailPrototype> p) {
    detailPrototypes_ = std::move(p);
    details_.resize(detailPrototypes_.size());
    // Detail maps belong to prototypes by index. Existing ones keep their counts, and only newly
    // added ones, still empty, are allocated with zeros.
    for (auto& d : details_)
        if (d.size() != size_t(detailRes_) * size_t(detailRes_)) d.assign(size_t(detailRes_) * size_t(detailRes_), 0);
    ++version_;
}

Array2D<int> TerrainData::getDetailLayer(int x, int y, int width, int height, int layer) const {
    Array2D<int> out(std::max(height, 0), std::max(width, 0), 0);
    if (layer < 0 || size_t(layer) >= details_.size()) return out;
    for (int j = 0; j < out.rows(); ++j)
        for (int i = 0; i < out.cols(); ++i) {
            int sx = x + i, sy = y + j;
            if (sx >= 0 && sy >= 0 && sx < detailRes_ && sy < detailRes_)
                out(j, i) = details_[size_t(layer)][size_t(sy) * size_t(detailRes_) + size_t(sx)];
        }
    return out;
}

void TerrainData::setDetailLayer(int x, int y, int layer, const Array2D<int>& d) {
    if (layer < 0 || size_t(layer) >= details_.size()) {
        Log::warning("TerrainData.setDetailLayer: no detail layer ", layer);
        return;
    }
    for (int j = 0; j < d.rows(); ++j)
        for (int i = 0; i < d.cols(); ++i) {
            int sx = x + i, sy = y + j;
            // Cells outside the map are skipped, and stored counts are held to 0..16.
            if (sx >= 0 && sy >= 0 && sx < detailRes_ && sy < detailRes_)
                details_[size_t(layer)][size_t(sy) * size_t(detailRes_) + size_t(sx)] = std::clamp(d(j, i), 0, 16);
        }
    ++version_;
}

void TerrainData::setTreeInstance(int i, const TreeInstance& t) {
    if (i < 0 || size_t(i) >= trees_.size()) return;
    trees_[size_t(i)] = t;
    ++treeVersion_;
    ++version_;
}

void TerrainData::setTreeInstances(std::vector<TreeInstance> trees, bool snap) {
    // Tree positions are normalised like the heights, so the sampled value is stored without
    // scaling by size_.y. Later height edits do not move the trees.
    if (snap)
        for (auto& t : trees) t.position.y = sampleNormalised(t.position.x, t.position.z);
    trees_ = std::move(trees);
    ++treeVersion_;
    ++version_;
}

void TerrainData::addTreeInstance(const TreeInstance& t) {
    trees_.push_back(t);
    ++treeVersion_;
    ++version_;
}

}  // namespace engine
