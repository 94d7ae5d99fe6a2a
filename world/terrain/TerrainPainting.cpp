// Painting and trees: the splat map is composed from the user's manual weights and the automatic
// rules; trees are planted and cleared per tree cell from a density grid, never under objects.
#include <algorithm>
#include <cmath>
#include <random>

#include "editor/EditorSelection.h"
#include "engine/math/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;

// ---- tile ----

void TerrainTile::autoPaintRegion(Vector2Int regionMin, Vector2Int clampedMin, int width, int height,
                                  const Array3D<float>* grid) {
    // Works in splat samples. regionMin may lie outside the tile and is the origin of grid;
    // clampedMin is where the tile's own part begins. If the region starts at sample -3, sample 0
    // reads grid column 3. A null grid leaves the hand-painted weights alone and only applies the
    // rules again.
    engine::TerrainData* d = data();
    TerrainManager* manager = TerrainManager::instance;
    if (!d || width <= 0 || height <= 0) return;
    const int S = d->alphamapResolution(), L = d->alphamapLayers();
    if (L == 0) return;
    const Vector3 p = transform()->position(), sz = d->size();
    Array3D<float> out = d->getAlphamaps(clampedMin.x, clampedMin.y, width, height);
    std::vector<float> weights(static_cast<std::size_t>(L));
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j) {
            const int X = clampedMin.x + i, Y = clampedMin.y + j;
            const float u = float(X) / float(S - 1), v = float(Y) / float(S - 1);
            const float slope = d->getSteepness(u, v);
            float total = 0.0f;
            {
                std::lock_guard<std::mutex> lock(state_->lock);
                // The indexing below relies on an S by S by L array; one of another size is
                // replaced, and its manual weights go with it.
                if (state_->ts.rows() != S || state_->ts.cols() != S || state_->ts.layers() != L) state_->ts = Array3D<float>(S, S, L);
                Array3D<float>& ts = state_->ts;
                float manual = 0.0f;
                for (int k = 0; k < L; ++k) {
                    // The grid replaces the stored weight rather than adding to it, so applying it
                    // twice does not build up. Samples outside it keep what they had.
                    if (grid) {
                        int gr = Y - regionMin.y, gc = X - regionMin.x;
                        if (gr >= 0 && gc >= 0 && gr < grid->rows() && gc < grid->cols() && k < grid->layers())
                            ts(Y, X, k) = Mathf::clamp01((*grid)(gr, gc, k));
                    }
                    manual += ts(Y, X, k);
                }
                manual = Mathf::clamp01(manual);
                for (int k = 0; k < L; ++k) {
                    float automatic = 0.0f;
                    // Tile position over tile size makes the coordinates continue across tiles:
                    // with 50-unit tiles, the right edge of the tile at x = 100 and the left edge
                    // of the one at 150 both give 3. Layers without a rule get 0.
                    if (manager && k < static_cast<int>(manager->autoPaint.size()))
                        automatic = manager->autoPaint[size_t(k)].evaluate(u + p.x / sz.x, v + p.z / sz.z, slope / 100.0f, 0.0f);
                    // Manual paint takes its share first and the rules fill the rest. With manual
                    // weights 0.5 and 0 and rule values 0 and 1, manual is 0.5, the weights are
                    // 0.25 and 0.5, and dividing by 0.75 shows about 0.33 and 0.67.
                    weights[size_t(k)] = (1.0f - manual) * automatic + manual * ts(Y, X, k);
                    total += weights[size_t(k)];
                }
            }
            // Nothing painted and every rule at 0: the sample keeps what it showed.
            if (!(total > 0.0f) || !std::isfinite(total)) continue;
            for (int k = 0; k < L; ++k) out(j, i, k) = weights[size_t(k)] / total;
        }
    d->setAlphamaps(clampedMin.x, clampedMin.y, out);
}

void TerrainTile::addTree(float x, float z, int prototype, float scale) {
    EditorTreeInstance record;
    record.prototypeIndex = prototype;
    record.position = {x, 0.0f, z};
    record.rotation = Random::value() * 2.0f * Mathf::PI;
    record.heightScale = record.widthScale = scale;
    record.color = Color32(255, 255, 255, 255);
    engine::TreeInstance instance = record.toTreeInstance();
    engine::TerrainData* d = data();
    if (!d) return;
    {
        std::lock_guard<std::mutex> lock(state_->lock);
        // The count before the add is the index the new tree will take, in treeList as well as in
        // the terrain data. This holds only while both lists have the same trees in the same
        // order.
        state_->treeCells[treeCellOf(record.position)].push_back(d->treeInstanceCount());
        state_->treeList.push_back(instance);
    }
    d->addTreeInstance(instance);
}

// Only marks trees as deleted. Erasing them here would shift the indices held by other cells and
// break the equal length addTree counts on. The terrain data keeps the trees until compactTrees
// runs.
void TerrainTile::removeTreesInCell(float x, float z) {
    std::lock_guard<std::mutex> lock(state_->lock);
    auto it = state_->treeCells.find(treeCellOf({x, 0.0f, z}));
    if (it == state_->treeCells.end()) return;
    for (int index : it->second)
        if (index >= 0 && size_t(index) < state_->treeList.size()) {
            engine::TreeInstance deleted;
            deleted.prototypeIndex = -1;
            state_->treeList[size_t(index)] = deleted;
        }
    it->second.clear();
}

void TerrainTile::compactTrees() {
    std::vector<engine::TreeInstance> kept;
    {
        std::lock_guard<std::mutex> lock(state_->lock);
        // Erasing shifts later trees (of three with the middle one deleted, index 2 becomes 1), so
        // the cell index is rebuilt from the start.
        std::erase_if(state_->treeList, [](const engine::TreeInstance& t) { return t.prototypeIndex == -1; });
        state_->treeCells.clear();
        for (std::size_t i = 0; i < state_->treeList.size(); ++i)
            state_->treeCells[treeCellOf(state_->treeList[i].position)].push_back(static_cast<int>(i));
        kept = state_->treeList;
    }
    if (engine::TerrainData* d = data()) d->setTreeInstances(std::move(kept), false);
}

// ---- manager ----

void TerrainManager::applySplat(Bounds box, const Array3D<float>* grid) {
    box = normalised(box);
    Vector2Int a = cellOf(box.min()), b = cellOfCeil(box.max());
    // When anyLoading reports true the whole call is dropped, so a stroke is not applied to some
    // tiles and missed on others.
    if (anyLoading(a, b)) return;
    for (TerrainTile* tile : tilesToEdit(a, b)) {
        TileRegion r = regionOnTile(box, *tile, tile->data()->alphamapResolution());
        tile->autoPaintRegion(r.min, r.clampedMin, r.width, r.height, grid);
    }
}

void TerrainManager::applySplatAround(Vector3 centre, float radius, const Array3D<float>& grid) {
    applySplat(brushBox(centre, radius), &grid);
}

Array3D<float> TerrainManager::splatIn(Bounds box) {
    box = normalised(box);
    Terrain* tpl = templateTerrain();
    const int S = tpl ? tpl->terrainData()->alphamapResolution() : 16, L = tpl ? tpl->terrainData()->alphamapLayers() : 0;
    Vector3 size = box.size();
    // Rows run along z and columns along x, in splat samples. A 10-unit box on 50-unit tiles with
    // S = 64 needs 12.8, so 13 + 1 = 14 columns.
    Array3D<float> grid(Mathf::ceilToInt(size.z / tileSize.z * float(S)) + 1, Mathf::ceilToInt(size.x / tileSize.x * float(S)) + 1, L);
    Vector2Int a = cellOf(box.min()), b = cellOfCeil(box.max());
    for (int x = a.x; x <= b.x; ++x)
        for (int y = a.y; y <= b.y; ++y) {
            // Reading can change the map: a cell not yet known is created. Tiles missing or
            // loading are passed over, and their part of the grid keeps its initial values.
            TerrainTile* tile = ensureTile({x, y});
            if (!tile || tile->isLoading) continue;
            TileRegion r = regionOnTile(box, *tile, tile->data()->alphamapResolution());
            TerrainTileState& st = tile->state();
            std::lock_guard<std::mutex> lock(st.lock);
            for (int X = r.clampedMin.x; X <= r.clampedMax.x; ++X)
                for (int Y = r.clampedMin.y; Y <= r.clampedMax.y; ++Y) {
                    int gr = Y - r.min.y, gc = X - r.min.x;
                    if (gr < 0 || gc < 0 || gr >= grid.rows() || gc >= grid.cols()) continue;
                    // Reads the hand-painted weights, not the shown splat, so a grid edited and
                    // given back to applySplat does not turn automatic paint into manual paint.
                    for (int k = 0; k < L && k < st.ts.layers(); ++k)
                        if (Y < st.ts.rows() && X < st.ts.cols()) grid(gr, gc, k) = st.ts(Y, X, k);
                }
        }
    return grid;
}

Array3D<float> TerrainManager::splatAround(Vector3 centre, float radius) { return splatIn(brushBox(centre, radius)); }

Array2D<float> TerrainManager::treeGridIn(Bounds box) {
    box = normalised(box);
    Vector3 size = box.size();
    const float N = float(TerrainTile::treeResolution);
    return Array2D<float>(Mathf::ceilToInt(size.z / tileSize.z * N) + 1, Mathf::ceilToInt(size.x / tileSize.x * N) + 1);
}

Array2D<float> TerrainManager::treeGridAround(Vector3 centre, float radius) { return treeGridIn(brushBox(centre, radius)); }

void TerrainManager::applyTrees(Bounds box, const Array2D<float>& grid, int prototype) {
    box = normalised(box);
    Vector2Int a = cellOf(box.min()), b = cellOfCeil(box.max());
    if (anyLoading(a, b)) return;
    const int N = TerrainTile::treeResolution;
    for (TerrainTile* tile : tilesToEdit(a, b)) {
        TileRegion r = regionOnTile(box, *tile, N);
        const int kinds = static_cast<int>(tile->data()->treePrototypes().size());
        bool removed = false;
        for (int i = r.clampedMin.x; i <= r.clampedMax.x; ++i)
            for (int j = r.clampedMin.y; j <= r.clampedMax.y; ++j) {
                // Inside tree cell (i, j), so a tree never lands beyond its cell or its tile.
                constexpr float below1 = 0.9999f;
                float r1 = std::min(Random::value(), below1), r2 = std::min(Random::value(), below1);
                float u = (float(i) + r1) / float(N), v = (float(j) + r2) / float(N);
                int gr = j - r.min.y, gc = i - r.min.x;
                if (!grid.contains(gr, gc)) continue;
                float g = tile->elevation ? tile->elevation->getPixelBilinear(u, v).g : 0.0f;
                float dens = grid(gr, gc);
                // The sign of the density chooses: 0.25 plants in about a quarter of the cells,
                // provided g is below 1; a negative value clears the cell whatever g is; 0 does
                // nothing.
                bool act = (g < 1.0f && dens > Random::value()) || dens < 0.0f;
                if (!act) continue;
                if (dens > 0.0f) {
                    int kind = prototype;
                    if (kind == -1) kind = kinds > 0 ? Random::range(0, kinds) : 0;
                    float scale = Random::range(1.0f - treeHeightVar, 1.0f + treeHeightVar);
                    tile->addTree(u, v, kind, scale);
                } else {
                    tile->removeTreesInCell(u, v);
                    removed = true;
                }
            }
        // Once per tile, after the last cell: each run rebuilds the whole index and hands the full
        // list to the terrain data.
        if (removed) tile->compactTrees();
    }
}

void TerrainManager::applyTreesAround(Vector3 centre, float radius, const Array2D<float>& grid, int prototype) {
    applyTrees(brushBox(centre, radius), grid, prototype);
}
