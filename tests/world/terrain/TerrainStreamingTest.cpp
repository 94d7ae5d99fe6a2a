#include <gtest/gtest.h>

#include <set>

#include "tests/world/terrain/TerrainTestWorld.h"

using namespace engine;

namespace {

std::set<std::pair<int, int>> shownCells(const TerrainManager& m) {
    std::set<std::pair<int, int>> out;
    for (auto& [cell, tile] : m.loadedTiles)
        if (tile) out.insert({cell.x, cell.y});
    return out;
}

std::set<std::pair<int, int>> square(int cx, int cy, int n) {
    std::set<std::pair<int, int>> out;
    for (int x = cx - n; x <= cx + n; ++x)
        for (int y = cy - n; y <= cy + n; ++y) out.insert({x, y});
    return out;
}

int tileObjects() { return static_cast<int>(findObjectsOfType<TerrainTile>(true).size()); }

// Every cell's stored heights are its own value, so a tile showing another cell's data is seen.
float cellHeight(int x, int y) { return 0.01f * float((x + 20) * 41 + (y + 20)) / 41.0f; }

}  // namespace

TEST(TerrainStreamingTest, TilesComeAndGoAroundAMovingCameraFromThePool) {
    test::TerrainWorld t(false, 100.0f, 9);
    for (int x = -8; x <= 8; ++x)
        for (int y = -3; y <= 3; ++y) t.storeFlatCell({x, y}, cellHeight(x, y));
    const int made = tileObjects();
    EXPECT_EQ(made, 9);

    t.cameraAt({50, 10, 50});
    t.w.step(1);
    EXPECT_EQ(shownCells(*t.manager), square(0, 0, 1)) << "r = 100 over 100 m tiles: one cell around";
    ASSERT_TRUE(t.settle());

    // 350 m along x: cells within 400 m (r + 3 tiles) of the camera stay, the square around it loads.
    t.cameraAt({400, 10, 50});
    t.w.step(1);
    for (auto c : square(4, 0, 1)) EXPECT_TRUE(shownCells(*t.manager).count(c));
    EXPECT_TRUE(shownCells(*t.manager).count({1, 0})) << "centre 250 m away: kept";
    t.cameraAt({750, 10, 50});
    t.w.step(1);
    ASSERT_TRUE(t.settle());
    EXPECT_FALSE(shownCells(*t.manager).count({1, 0})) << "centre 600 m away: back to the pool";
    for (auto c : square(7, 0, 1)) EXPECT_TRUE(shownCells(*t.manager).count(c));
    for (auto& [cell, tile] : t.manager->loadedTiles) {
        ASSERT_TRUE(tile);
        EXPECT_FLOAT_EQ(tile->data()->getHeight(3, 3) / 50.0f, cellHeight(cell.x, cell.y)) << cell.x << ", " << cell.y;
        EXPECT_EQ(tile->transform()->position(), t.manager->cellOrigin(cell.x, cell.y));
    }
    EXPECT_LE(tileObjects(), made + 9) << "tiles are reused, not made per cell";
    for (auto& tile : t.manager->tilePool) EXPECT_FALSE(tile->terrain()->enabled());

    // High above the ground nothing is hidden and shown again frame after frame.
    t.cameraAt({50, 3000, 50});
    t.w.step(2);
    ASSERT_TRUE(t.settle());
    auto before = shownCells(*t.manager);
    std::map<std::pair<int, int>, TerrainTile*> identity;
    for (auto& [cell, tile] : t.manager->loadedTiles) identity[{cell.x, cell.y}] = tile.get();
    t.w.step(10);
    EXPECT_EQ(shownCells(*t.manager), before);
    for (auto& [cell, tile] : t.manager->loadedTiles) EXPECT_EQ(identity[std::make_pair(cell.x, cell.y)], tile.get());
    EXPECT_EQ(t.manager->queuedReads(), 0u);
}

TEST(TerrainStreamingTest, AReadForATileThatWentBackToThePoolNeverLands) {
    test::TerrainWorld t(false);
    t.storeFlatCell({0, 0}, 0.5f);
    // The worker idles while the manager is disabled, so the read stays queued.
    t.manager->setEnabled(false);
    TerrainTile* tile = t.manager->loadTile(0, 0, true);
    ASSERT_EQ(t.manager->queuedReads(), 1u);
    // The tile goes back to the pool and on to a cell without stored data (flat at 0).
    t.manager->hideFarCells({1e6f, 0, 1e6f});
    EXPECT_FALSE(t.manager->tileAt({0, 0}));
    t.manager->map.insert({7, 7});
    TerrainTile* reused = t.manager->loadTile(7, 7, true);
    ASSERT_EQ(reused, tile);
    EXPECT_FALSE(reused->isLoading) << "flat ground applies at once";
    // A read queued behind the stale one: the worker takes reads in order and the frame thread applies
    // them in order, so once this one has landed, the stale one has had every chance to.
    t.storeFlatCell({9, 9}, 0.25f);
    TerrainTile* after = t.manager->loadTile(9, 9, true);
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(t.manager->queuedReads(), 2u) << "the worker is held while the manager is disabled";
    t.manager->setEnabled(true);
    ASSERT_TRUE(t.waitFor([&] { return !after->isLoading; }));
    EXPECT_FLOAT_EQ(after->data()->getHeight(5, 5) / 50.0f, 0.25f);
    EXPECT_FLOAT_EQ(reused->data()->getHeight(5, 5), 0.0f) << "the stale read of cell 0, 0 was dropped";
}

TEST(TerrainStreamingTest, BackAndForthWhileTheWorkerReadsShowsEachCellItsOwnData) {
    test::TerrainWorld t(false, 100.0f, 9);
    for (int x = -2; x <= 8; ++x)
        for (int y = -2; y <= 2; ++y) t.storeFlatCell({x, y}, cellHeight(x, y));
    for (int i = 0; i < 40; ++i) {
        t.cameraAt({(i % 2 == 0) ? 50.0f : 650.0f, 10, 50});
        t.w.step(1);
    }
    ASSERT_TRUE(t.settle());
    t.w.step(2);
    for (auto& [cell, tile] : t.manager->loadedTiles) {
        ASSERT_TRUE(tile);
        EXPECT_FALSE(tile->isLoading);
        EXPECT_FLOAT_EQ(tile->data()->getHeight(1, 1) / 50.0f, cellHeight(cell.x, cell.y)) << cell.x << ", " << cell.y;
    }
}

TEST(TerrainStreamingTest, SectionListsEveryCellAndSkipsTheMarkerRecord) {
    test::TerrainWorld t(false);
    t.manager->ensureTile({2, 3});
    t.storeFlatCell({-1, 4}, 0.2f);
    BlockWriter out;
    t.manager->save(out.writer, 1);
    // A record whose x is the smallest int32 is skipped without disturbing the next one.
    out.writer.seek(4);
    out.writer.writeInt32(std::numeric_limits<std::int32_t>::min());
    MemoryStream in(std::vector<std::uint8_t>(out.stream.bytes().begin(), out.stream.bytes().end()));
    BinaryReader r(in);
    t.manager->readTerrainSection(r, 1);
    EXPECT_EQ(t.manager->map.size(), 1u);
    EXPECT_TRUE(t.manager->map.count({2, 3}));
    EXPECT_EQ(t.manager->blockOf({2, 3}).length, 0);
    EXPECT_EQ(in.position(), in.length());
}

TEST(TerrainStreamingTest, NeighboursAreLinkedBothWaysAndReachTheEngineTerrain) {
    test::TerrainWorld t(false);
    TerrainTile* a = t.manager->ensureTile({0, 0});
    TerrainTile* b = t.manager->ensureTile({1, 0});
    TerrainTile* c = t.manager->ensureTile({0, 1});
    EXPECT_EQ(a->right.get(), b);
    EXPECT_EQ(b->left.get(), a);
    EXPECT_EQ(a->up.get(), c);
    EXPECT_EQ(c->bottom.get(), a);
    t.w.step(2);
    EXPECT_EQ(a->terrain()->rightNeighbor(), b->terrain());
    EXPECT_EQ(a->terrain()->topNeighbor(), c->terrain());
    EXPECT_EQ(b->terrain()->leftNeighbor(), a->terrain());
}

// Several terrain workers decode tiles side by side; every tile still shows exactly its own cell's
// heights and paint, as with one worker.
TEST(TerrainStreamingTest, SeveralWorkersShowTheSameGroundAsOne) {
    using Ground = std::map<std::pair<int, int>, std::pair<std::vector<float>, std::vector<float>>>;
    auto load = [](int workers) {
        test::TerrainWorld t(false, 250.0f, 4, workers);
        const int H = 33, S = 16, L = 2;
        for (int x = -3; x <= 3; ++x)
            for (int y = -3; y <= 3; ++y) {
                // Heights and weights that differ per sample and per cell.
                auto w2 = t.file->beginBlockRewrite({});
                BinaryWriter& bw = w2->writer;
                bw.writeInt32(1);
                bw.writeInt32(H);
                for (int i = 0; i < H * H; ++i) bw.writeFloat(cellHeight(x, y) + 0.0001f * float(i % 97));
                for (int i = 0; i < H * H; ++i) bw.writeFloat(0.0f);
                bw.writeInt32(S);
                bw.writeInt32(L);
                for (int i = 0; i < S * S; ++i) {
                    const float a = float((i * 7 + x * 13 + y * 5 + 400) % 11) / 10.0f;
                    bw.writeFloat(a);
                    bw.writeFloat(1.0f - a);
                }
                for (int i = 0; i < S * S * L; ++i) bw.writeFloat(0.0f);
                bw.writeInt32(0);
                bw.writeInt32(0);
                bw.writeInt32(0);
                t.manager->map.insert({x, y});
                t.manager->blocks[{x, y}] = t.file->writeBlock(*w2);
            }
        t.cameraAt({50, 10, 50});
        t.w.step(1);
        EXPECT_TRUE(t.settle());
        Ground out;
        for (auto& [cell, tile] : t.manager->loadedTiles) {
            if (!tile) continue;
            Array2D<float> h = tile->data()->getHeights(0, 0, H, H);
            Array3D<float> a = tile->data()->getAlphamaps(0, 0, S, S);
            out[{cell.x, cell.y}] = {std::vector<float>(h.data().begin(), h.data().end()),
                                     std::vector<float>(a.data().begin(), a.data().end())};
        }
        return out;
    };
    const Ground one = load(1);
    const Ground four = load(4);
    ASSERT_GE(one.size(), 25u) << "r = 250 over 100 m tiles: at least the 5 x 5 square";
    EXPECT_EQ(four.size(), one.size());
    for (const auto& [cell, ground] : one) {
        auto it = four.find(cell);
        ASSERT_NE(it, four.end()) << cell.first << ", " << cell.second;
        EXPECT_EQ(it->second.first, ground.first) << "heights of " << cell.first << ", " << cell.second;
        EXPECT_EQ(it->second.second, ground.second) << "paint of " << cell.first << ", " << cell.second;
        // And they are the cell's own stored values.
        EXPECT_FLOAT_EQ(ground.first[5], cellHeight(cell.first, cell.second) + 0.0005f);
    }
}
