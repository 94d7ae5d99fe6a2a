// The final-map bake of an authoring load: tiles reduced, merged by four, flat ones dropped, and the
// baked cells kept in three parallel lists.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/render/Terrain.h"
#include "tests/support/TestWorld.h"
#include "world/mapfile/MapFile.h"
#include "world/terrain/TerrainManager.h"
#include "world/terrain/TerrainTemplate.h"

using engine::Array2D;
using engine::Array3D;
using engine::Vector2Int;
using engine::Vector3;

namespace {

// An authoring terrain manager on tiles of 100 x 50 x 100 m with 65 height samples and a 64-sample
// splat map of two layers (the reduced tiles: 33 and 16).
struct BakeWorld {
    test::TestWorld w;
    TerrainManager* manager = nullptr;
    std::shared_ptr<MapFile> file = std::make_shared<MapFile>();

    BakeWorld() {
        engine::GameObject* root = w.create("Root");
        root->addComponent<EditorSelection>()->isEditor = false;
        file->setStream(std::make_unique<engine::MemoryStream>(std::vector<std::uint8_t>(MapFile::headerSize)));
        engine::GameObject* t = w.create("Terrain");
        t->setActive(false);
        manager = t->addComponent<TerrainManager>();
        TerrainTemplate::Settings s;
        s.size = {100, 50, 100};
        s.heightmapResolution = 65;
        s.alphamapResolution = 64;
        s.layers = 2;
        manager->templateObject = TerrainTemplate::build(s);
        manager->poolSize = 0;
        manager->authoring = true;
        manager->setMapFile(file);
        t->setActive(true);
        w.step(1);
    }

    // A listed cell without stored data, loaded (and so reduced) the way the authoring read does.
    TerrainTile* cell(int x, int y) {
        manager->map.insert({x, y});
        manager->blocks[{x, y}] = FileBlock{};
        return manager->loadTile(x, y, false);
    }

    // Distinct heights on every sample (tile `k`), a splat weight that tells the tile apart, and one
    // tree in the middle.
    static void pattern(TerrainTile* tile, int k) {
        engine::TerrainData* d = tile->data();
        const int R = d->heightmapResolution(), S = d->alphamapResolution();
        Array2D<float> h(R, R);
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < R; ++j) h(i, j) = height(k, i, j);
        d->setHeights(0, 0, h);
        Array3D<float> splat(S, S, 2);
        for (int i = 0; i < S; ++i)
            for (int j = 0; j < S; ++j) {
                splat(i, j, 0) = 0.1f * float(k);
                splat(i, j, 1) = 1.0f - 0.1f * float(k);
            }
        d->setAlphamaps(0, 0, splat);
        EditorTreeInstance tree;
        tree.prototypeIndex = k;
        tree.position = {0.5f, 0.2f, 0.5f};
        std::lock_guard<std::mutex> lock(tile->state().lock);
        tile->state().trees = {tree};
    }
    static float height(int k, int i, int j) { return 0.1f * float(k) + 0.001f * float(i) + 0.00001f * float(j); }
};

}  // namespace

// Heights keep every second sample and the splat every fourth; the tile keeps its size.
TEST(TerrainBake, AnAuthoringLoadReducesEachTile) {
    BakeWorld b;
    TerrainTile* tile = b.cell(0, 0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->data()->heightmapResolution(), 33);
    EXPECT_EQ(tile->data()->alphamapResolution(), 16);
    EXPECT_EQ(tile->data()->size(), Vector3(100, 50, 100));

    // The reduction itself, on a full tile with a pattern.
    tile->data()->setHeightmapResolution(65);
    tile->data()->setAlphamapResolution(64);
    BakeWorld::pattern(tile, 3);
    Array3D<float> splat(64, 64, 2);
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) splat(i, j, 0) = float(i * 64 + j) / 4096.0f;
    tile->data()->setAlphamaps(0, 0, splat);
    tile->reduceHeights(2);
    tile->reduceSplat(4);
    const Array2D<float> h = tile->data()->getHeights(0, 0, 33, 33);
    for (auto [i, j] : {std::pair{0, 0}, {1, 0}, {0, 1}, {17, 5}, {32, 32}})
        EXPECT_FLOAT_EQ(h(i, j), BakeWorld::height(3, 2 * i, 2 * j)) << i << ", " << j;
    const Array3D<float> s = tile->data()->getAlphamaps(0, 0, 16, 16);
    for (auto [i, j] : {std::pair{0, 0}, {1, 3}, {15, 15}}) EXPECT_FLOAT_EQ(s(i, j, 0), float(4 * i * 64 + 4 * j) / 4096.0f);
    EXPECT_EQ(tile->data()->baseMapResolution(), 32);

    // Below the smallest maps a terrain can hold, a tile keeps what it has.
    tile->reduceHeights(2);
    tile->reduceSplat(4);
    EXPECT_EQ(tile->data()->heightmapResolution(), 33);
    EXPECT_EQ(tile->data()->alphamapResolution(), 16);
    EXPECT_FLOAT_EQ(tile->data()->getHeights(0, 0, 33, 33)(17, 5), BakeWorld::height(3, 34, 10));
}

// Four tiles become one of twice the extent, each quarter holding its tile's samples, splat and trees.
TEST(TerrainBake, FourTilesMergeIntoOneThatCoversThemAll) {
    BakeWorld b;
    TerrainTile* tiles[4] = {b.cell(0, 0), b.cell(1, 0), b.cell(0, 1), b.cell(1, 1)};
    for (int k = 0; k < 4; ++k) BakeWorld::pattern(tiles[k], k + 1);
    engine::Ref<TerrainTile> base(tiles[0]), others[3] = {tiles[1], tiles[2], tiles[3]};
    b.manager->bakeFinal({0, 0}, {1, 1});

    ASSERT_TRUE(base);
    for (auto& o : others) EXPECT_FALSE(o) << "merged tiles are gone";
    engine::TerrainData* d = base->data();
    ASSERT_EQ(d->heightmapResolution(), 65);
    EXPECT_EQ(d->size(), Vector3(200, 50, 200));
    const Array2D<float> h = d->getHeights(0, 0, 65, 65);
    // [z][x]: the right tile is along x (columns), the up tile along z (rows).
    EXPECT_FLOAT_EQ(h(0, 0), BakeWorld::height(1, 0, 0));
    EXPECT_FLOAT_EQ(h(31, 31), BakeWorld::height(1, 31, 31));
    EXPECT_FLOAT_EQ(h(5, 32), BakeWorld::height(2, 5, 0));
    EXPECT_FLOAT_EQ(h(5, 64), BakeWorld::height(2, 5, 32));
    EXPECT_FLOAT_EQ(h(32, 7), BakeWorld::height(3, 0, 7));
    EXPECT_FLOAT_EQ(h(64, 7), BakeWorld::height(3, 32, 7));
    EXPECT_FLOAT_EQ(h(32, 32), BakeWorld::height(4, 0, 0));
    EXPECT_FLOAT_EQ(h(64, 64), BakeWorld::height(4, 32, 32));
    ASSERT_EQ(d->alphamapResolution(), 32);
    const Array3D<float> s = d->getAlphamaps(0, 0, 32, 32);
    EXPECT_FLOAT_EQ(s(3, 3, 0), 0.1f);
    EXPECT_FLOAT_EQ(s(3, 20, 0), 0.2f);
    EXPECT_FLOAT_EQ(s(20, 3, 0), 0.3f);
    EXPECT_FLOAT_EQ(s(20, 20, 0), 0.4f);
    {
        std::lock_guard<std::mutex> lock(base->state().lock);
        const auto& trees = base->state().trees;
        ASSERT_EQ(trees.size(), 4u);
        const Vector3 expected[4] = {{0.25f, 0.2f, 0.25f}, {0.75f, 0.2f, 0.25f}, {0.25f, 0.2f, 0.75f}, {0.75f, 0.2f, 0.75f}};
        for (const EditorTreeInstance& t : trees) EXPECT_EQ(t.position, expected[t.prototypeIndex - 1]) << t.prototypeIndex;
    }

    // All four cells are shown by the merged tile, listed with their blocks, and hidden until streamed.
    ASSERT_EQ(b.manager->blocksKeys.size(), 4u);
    ASSERT_EQ(b.manager->blocksValues.size(), 4u);
    ASSERT_EQ(b.manager->visibleValues.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(b.manager->visibleValues[i].get(), base.get());
        EXPECT_EQ(b.manager->tileAt(b.manager->blocksKeys[i]), base.get());
    }
    EXPECT_FALSE(base->gameObject()->activeSelf());
}

// A quad with only a far corner gets its base cell; flat ground is dropped and listed nowhere.
TEST(TerrainBake, AMissingBaseCellIsAddedAndFlatTilesAreDropped) {
    BakeWorld b;
    BakeWorld::pattern(b.cell(3, 1), 2);  // the quad at (2, 0) has only its diagonal
    b.cell(0, 2);                           // a flat quad of two cells
    b.cell(1, 2);
    b.manager->bakeFinal({0, 0}, {3, 3});

    EXPECT_TRUE(b.manager->map.count({2, 0})) << "the base cell of a quad is added";
    EXPECT_EQ(b.manager->blockOf({2, 0}).length, 0);
    TerrainTile* merged = b.manager->tileAt({2, 0});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(b.manager->tileAt({3, 1}), merged);
    const Array2D<float> h = merged->data()->getHeights(0, 0, 65, 65);
    EXPECT_FLOAT_EQ(h(40, 40), BakeWorld::height(2, 8, 8));
    EXPECT_FLOAT_EQ(h(10, 10), 0.0f) << "the added base cell is flat ground";

    EXPECT_EQ(b.manager->tileAt({0, 2}), nullptr);
    EXPECT_EQ(b.manager->tileAt({1, 2}), nullptr);
    std::set<Vector2Int, CellLess> listed(b.manager->blocksKeys.begin(), b.manager->blocksKeys.end());
    EXPECT_EQ(listed, (std::set<Vector2Int, CellLess>{{2, 0}, {3, 1}}));
    for (const auto& v : b.manager->visibleValues) EXPECT_EQ(v.get(), merged);
}

// Reading a terrain section for authoring loads every listed cell at once and bakes them.
TEST(TerrainBake, ReadingTheSectionForAuthoringBakes) {
    BakeWorld b;
    engine::MemoryStream m;
    engine::BinaryWriter w(m);
    const Vector2Int cells[] = {{0, 0}, {1, 0}, {std::numeric_limits<std::int32_t>::min(), 4}, {5, 5}};
    w.writeInt32(4);
    for (Vector2Int c : cells) {
        w.writeInt32(c.x);
        w.writeInt32(c.y);
        w.writeInt64(0);
        w.writeInt64(0);
    }
    m.seek(0);
    engine::BinaryReader r(m);
    b.manager->readTerrainSection(r, 1);
    EXPECT_TRUE(b.w.logContains("Loading Terrains 4"));
    EXPECT_EQ(b.manager->map.size(), 4u) << "three read, and the base cell (4, 4) of the last quad added";
    EXPECT_TRUE(b.manager->map.count({4, 4}));
    EXPECT_TRUE(b.manager->visibleCells.empty()) << "authoring shows nothing";
    // Stored without data, all of it is flat ground: nothing is kept for the final map.
    EXPECT_TRUE(b.manager->blocksKeys.empty());
    EXPECT_TRUE(b.manager->visibleValues.empty());
    for (Vector2Int c : {Vector2Int{0, 0}, Vector2Int{1, 0}, Vector2Int{5, 5}}) EXPECT_EQ(b.manager->tileAt(c), nullptr);
}
