// The map builder's bake for the final-map mode: tiles at half height resolution and a quarter of
// the splat resolution, merged by four, flat ones dropped, kept in three parallel lists.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Terrain.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;

// Picks every n-th sample instead of averaging, so the samples that remain keep their exact
// heights. Missing data or an n below 1 leaves the tile as it was.
void TerrainTile::reduceHeights(int n) {
    engine::TerrainData* d = data();
    if (!d || n < 1) return;
    const int R = d->heightmapResolution();
    // Counts intervals, not samples: 129 samples with n = 2 give 128 / 2 + 1 = 65, and the last
    // one reads old sample 64 * 2 = 128. The far edge, where the next tile joins, is kept only
    // when n divides R - 1.
    const int R2 = (R - 1) / n + 1;
    // A terrain holds no fewer samples than its minimum: such a tile keeps its resolution rather
    // than having its reduced samples written into a corner of a larger map.
    if (R2 < engine::TerrainData::minHeightmapResolution) return;
    Array2D<float> old = d->getHeights(0, 0, R, R);
    Vector3 size = d->size();
    d->setHeightmapResolution(R2);
    d->setSize(size);
    Array2D<float> reduced(R2, R2);
    for (int i = 0; i < R2; ++i)
        for (int j = 0; j < R2; ++j) reduced(i, j) = old(i * n, j * n);
    d->setHeights(0, 0, reduced);
    syncCollider();
}

void TerrainTile::reduceSplat(int n) {
    engine::TerrainData* d = data();
    if (!d || n < 1 || d->alphamapLayers() == 0) return;
    const int S = d->alphamapResolution(), L = d->alphamapLayers();
    // Splat cells have no extra edge sample, so this is a plain division: 512 with n = 4 gives
    // 128, and the last cell reads old cell 508.
    const int S2 = S / n;
    // As with the heights: below the smallest splat map the tile keeps the one it has.
    if (S2 < engine::TerrainData::minAlphamapResolution) return;
    Array3D<float> old = d->getAlphamaps(0, 0, S, S);
    d->setAlphamapResolution(S2);
    Array3D<float> reduced(S2, S2, L);
    for (int i = 0; i < S2; ++i)
        for (int j = 0; j < S2; ++j)
            for (int k = 0; k < L; ++k) reduced(i, j, k) = old(i * n, j * n, k);
    d->setAlphamaps(0, 0, reduced);
    d->setBaseMapResolution(32);
}

// Doubles this tile's width and depth, pulls the heights, splat and trees of three neighbours into
// it and destroys them. The neighbours are read with this tile's R, S and L, so all four must
// agree on these. A null neighbour brings an unfilled grid and no trees.
void TerrainTile::mergeQuad(TerrainTile* rightTile, TerrainTile* upTile, TerrainTile* diagonalTile) {
    engine::TerrainData* d = data();
    if (!d) return;
    const int R = d->heightmapResolution();
    // Joined tiles share a row or column, which is counted once: R = 65 gives 129. The four loops
    // below write each merged sample exactly once and take the seams from the right, up or
    // diagonal tile.
    const int M = 2 * (R - 1) + 1;
    const int S = d->alphamapResolution(), L = d->alphamapLayers();
    auto heightsOf = [&](TerrainTile* t) { return t && t->data() ? t->data()->getHeights(0, 0, R, R) : Array2D<float>(R, R); };
    auto splatOf = [&](TerrainTile* t) {
        return t && t->data() && L > 0 ? t->data()->getAlphamaps(0, 0, S, S) : Array3D<float>(S, S, L);
    };
    Array2D<float> self = heightsOf(this), r = heightsOf(rightTile), u = heightsOf(upTile), g = heightsOf(diagonalTile);
    Array3D<float> sSelf = splatOf(this), sR = splatOf(rightTile), sU = splatOf(upTile), sG = splatOf(diagonalTile);
    Array2D<float> merged(M, M);
    for (int i = 0; i < R - 1; ++i)
        for (int j = 0; j < R - 1; ++j) merged(i, j) = self(i, j);
    for (int i = 0; i < R - 1; ++i)
        for (int j = 0; j < R; ++j) merged(i, j + R - 1) = r(i, j);
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < R - 1; ++j) merged(i + R - 1, j) = u(i, j);
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < R; ++j) merged(i + R - 1, j + R - 1) = g(i, j);
    Vector3 size = d->size();
    d->setHeightmapResolution(M);
    d->setSize({size.x * 2.0f, size.y, size.z * 2.0f});
    d->setHeights(0, 0, merged);
    if (L > 0) {
        Array3D<float> splat(2 * S, 2 * S, L);
        auto put = [&](const Array3D<float>& src, int oi, int oj) {
            for (int i = 0; i < S; ++i)
                for (int j = 0; j < S; ++j)
                    for (int k = 0; k < L; ++k) splat(i + oi, j + oj, k) = src(i, j, k);
        };
        put(sSelf, 0, 0);
        put(sR, 0, S);
        put(sU, S, 0);
        put(sG, S, S);
        d->setAlphamapResolution(2 * S);
        d->setAlphamaps(0, 0, splat);
    }
    std::vector<EditorTreeInstance> trees;
    // Tree positions are fractions of the tile: x = 0.4 in the right tile becomes 0.4 * 0.5 + 0.5
    // = 0.7. Each call releases its lock on return, so the block below can lock this tile's state
    // again.
    auto gather = [&](TerrainTile* t, float dx, float dz) {
        if (!t) return;
        std::lock_guard<std::mutex> lock(t->state().lock);
        for (EditorTreeInstance tree : t->state().trees) {
            tree.position.x = tree.position.x * 0.5f + dx;
            tree.position.z = tree.position.z * 0.5f + dz;
            trees.push_back(tree);
        }
    };
    gather(this, 0, 0);
    gather(rightTile, 0.5f, 0);
    gather(upTile, 0, 0.5f);
    gather(diagonalTile, 0.5f, 0.5f);
    {
        std::lock_guard<std::mutex> lock(state_->lock);
        state_->trees = std::move(trees);
    }
    appliedTreeDensity = -1.0f;
    // Read now, because the tiles that hold these links are destroyed below.
    TerrainTile* farRight = rightTile ? rightTile->right.get() : nullptr;
    TerrainTile* farUp = upTile ? upTile->up.get() : nullptr;
    right = farRight;
    up = farUp;
    dirtNeighborn = true;
    for (TerrainTile* t : {rightTile, upTile, diagonalTile})
        if (t && t != this) destroyImmediate(t->gameObject());
    syncCollider();
}

// Merges the cells in groups of 2 x 2 into the tile at the lowest cell, which is created if only
// its neighbours exist. Both bounds are inclusive, and an odd count of cells makes the last group
// reach one cell past hi.
void TerrainManager::bakeFinal(Vector2Int lo, Vector2Int hi) {
    for (int x = lo.x; x <= hi.x; x += 2)
        for (int y = lo.y; y <= hi.y; y += 2) {
            Vector2Int cells[4] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
            bool any = false;
            for (auto c : cells) any = any || tileAt(c);
            if (!any) continue;
            if (!tileAt(cells[0])) ensureTile(cells[0]);
            TerrainTile* base = tileAt(cells[0]);
            if (!base) continue;
            TerrainTile* others[3] = {tileAt(cells[1]), tileAt(cells[2]), tileAt(cells[3])};
            // Done before the merge destroys the neighbours, so that these cells name the merged
            // tile and not a destroyed one.
            for (int i = 0; i < 3; ++i)
                if (others[i]) loadedTiles[cells[i + 1]] = base;
            base->mergeQuad(others[0], others[1], others[2]);
            // Flat ground is not worth a tile of its own.
            const std::vector<float>& h = base->data()->heights();
            double mean = 0.0;
            for (float v : h) mean += v;
            mean = h.empty() ? 0.0 : mean / double(h.size());
            // A sum over the samples, not an average: with 129 x 129 samples a mean deviation of
            // about 0.0003 already reaches 5.
            double deviation = 0.0;
            for (float v : h) deviation += std::fabs(double(v) - mean);
            if (deviation < 5.0 || h.empty()) destroyImmediate(base->gameObject());
        }
    blocksKeys.clear();
    blocksValues.clear();
    visibleValues.clear();
    // A block without a tile enters none of the lists, which keeps them aligned by index.
    for (const auto& [cell, block] : blocks) {
        TerrainTile* tile = tileAt(cell);
        if (!tile) continue;
        blocksKeys.push_back(cell);
        blocksValues.push_back(block);
        visibleValues.push_back(tile);
        tile->gameObject()->setActive(false);
    }
}
