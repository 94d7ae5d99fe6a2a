/*
 * Checks how a terrain tile is stored as a block of bytes, read back and used for ground, collider
 * and trees. Blocks are either written by hand into the in-memory map file, registered in the
 * manager's map and blocks, then read through loadTile, or handed straight to decodeBlock with a
 * TileReadRequest. Reads finish later, so a test steps frames with settle or waitFor before it
 * looks at a tile. Tile state such as base heights, manual paint and tree lists is touched under
 * the state's lock. The stored order of fields is the same throughout: version, height size and
 * two height squares, splat size, layer count and two paint sets, then three closing integers.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Runtime.h"
#include "engine/io/BinaryReader.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "core/components/QualityConfigLevel.h"
#include "world/terrain/TerrainQualityApplier.h"
#include "tests/world/terrain/TerrainTestWorld.h"

using namespace engine;

TEST(TerrainTileTest, BlockRoundTripThroughTheWorker) {
    test::TerrainWorld t(true);
    TerrainTile* src = t.manager->ensureTile({0, 0});
    ASSERT_NE(src, nullptr);
    Array2D<float> h(33, 33);
    // The factor 2 on z makes the grid asymmetric, so swapped axes show up: sample x 1, z 0 is
    // 0.005, while x 0, z 1 is 0.01. The largest value is 96 / 200 = 0.48, inside the 0 to 1
    // height range.
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) h(z, x) = float(x + 2 * z) / 200.0f;
    src->data()->setHeights(0, 0, h);
    Array3D<float> splat(16, 16, 2);
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) {
            splat(z, x, 0) = float(x) / 15.0f;
            splat(z, x, 1) = 1.0f - float(x) / 15.0f;
        }
    src->data()->setAlphamaps(0, 0, splat);
    {
        std::lock_guard<std::mutex> lock(src->state().lock);
        // These two values differ from the visible data at the same place, where the height is (4
        // + 6) / 200 = 0.05 and the splat weight is 1 - 6 / 15 = 0.6. A reader that mixed up the
        // first and second stored sets would be caught.
        src->state().hs(3, 4) = 0.125f;
        src->state().ts(5, 6, 1) = 0.5f;
    }
    for (int i = 0; i < 3; ++i) src->addTree(0.2f * float(i + 1), 0.7f, i % 2, 1.0f + 0.1f * float(i));

    BlockWriter bytes;
    src->writeBlock(bytes.writer, 1);
    // 28 bytes are the seven integers, each sample costs two 4-byte floats because both sets are
    // stored, and a tree takes 32 bytes: 28 + 8712 + 4096 + 96 = 12932.
    EXPECT_EQ(bytes.stream.length(), 28 + 8 * 33 * 33 + 8 * 16 * 16 * 2 + 32 * 3) << "the stored size";
    src->dirtData = true;
    t.manager->saveTileAt(0, 0);
    FileBlock stored = t.manager->blockOf({0, 0});
    ASSERT_GT(stored.length, 0);

    // A second cell points at the same stored block, so a different tile has to get its contents
    // from the file and not from the source tile's memory.
    t.manager->map.insert({4, 4});
    t.manager->blocks[{4, 4}] = stored;
    TerrainTile* dst = t.manager->loadTile(4, 4, true);
    // No frame has been stepped since loadTile, so the data cannot have been applied yet.
    EXPECT_TRUE(dst->isLoading);
    ASSERT_TRUE(t.settle());
    // Floats are stored unconverted, so the whole grid is compared for exact equality.
    EXPECT_EQ(dst->data()->getHeights(0, 0, 33, 33).data(), h.data());
    Array3D<float> back = dst->data()->getAlphamaps(0, 0, 16, 16);
    EXPECT_FLOAT_EQ(back(2, 9, 0), splat(2, 9, 0));
    EXPECT_FLOAT_EQ(back(2, 9, 1), splat(2, 9, 1));
    // Held to the end of the test. The mutex is not recursive, so nothing below may step frames or
    // call code that takes it again; it is released before the world is destroyed.
    std::lock_guard<std::mutex> lock(dst->state().lock);
    EXPECT_FLOAT_EQ(dst->state().hs(3, 4), 0.125f);
    EXPECT_FLOAT_EQ(dst->state().ts(5, 6, 1), 0.5f);
    ASSERT_EQ(dst->state().trees.size(), 3u);
    EXPECT_EQ(dst->state().trees[1].prototypeIndex, 1);
    EXPECT_FLOAT_EQ(dst->state().trees[2].heightScale, 1.2f);
    ASSERT_EQ(dst->state().treeList.size(), 3u) << "the editor's mirror of the engine trees";
    // A cell lists indices into treeList. The second tree, at x 0.4, must be alone in its cell
    // under index 1.
    EXPECT_EQ(dst->state().treeCells.at(TerrainTile::treeCellOf({0.4f, 0, 0.7f})), std::vector<int>{1});
}

TEST(TerrainTileTest, LargerStoredMapsAreCutNewerBlocksAndDamageAreRefused) {
    test::TerrainWorld t(false);
    // A block of 65 height samples and 3 layers read into a tile of 33 samples and 2 layers.
    auto w = t.file->beginBlockRewrite({});
    w->writer.writeInt32(1);
    w->writer.writeInt32(65);
    // Both passes write the same values, first as the visible heights and then as the base
    // heights.
    for (int pass = 0; pass < 2; ++pass)
        for (int z = 0; z < 65; ++z)
            for (int x = 0; x < 65; ++x) w->writer.writeFloat(float(z * 100 + x) / 10000.0f);
    w->writer.writeInt32(16);
    w->writer.writeInt32(3);
    for (int i = 0; i < 2 * 16 * 16 * 3; ++i) w->writer.writeFloat(0.25f);
    w->writer.writeInt32(0);
    w->writer.writeInt32(0);
    w->writer.writeInt32(0);
    FileBlock big = t.file->writeBlock(*w);
    t.manager->map.insert({0, 0});
    t.manager->blocks[{0, 0}] = big;
    TerrainTile* tile = t.manager->loadTile(0, 0, true);
    ASSERT_TRUE(t.settle());
    // The stored square is cropped, not resampled: x 31, z 20 keeps its own value 0.2031. Scaling
    // 65 samples down to 33 would take x 62, z 40 instead and give 0.4062. It also shows that the
    // unused end of each stored row is skipped, or later rows would shift.
    EXPECT_FLOAT_EQ(tile->data()->getHeights(31, 20, 1, 1)(0, 0), float(20 * 100 + 31) / 10000.0f);

    struct Case {
        const char* what;
        std::function<void(BinaryWriter&)> body;
        const char* log;
    };
    // Each body breaks the block at a different point: a version above 1, a size whose square
    // would need 2^40 samples, and a height square that ends after its first float.
    const Case bad[] = {
        {"newer version", [](BinaryWriter& b) { b.writeInt32(2); b.writeInt32(0); }, "Terrain file version greater app version"},
        {"huge resolution", [](BinaryWriter& b) { b.writeInt32(1); b.writeInt32(1 << 20); }, "Damaged terrain block"},
        {"cut short", [](BinaryWriter& b) { b.writeInt32(1); b.writeInt32(33); b.writeFloat(0); }, "Damaged terrain block"},
    };
    // Starts at 1 because cell 0, 0 holds the good tile, which is checked again after the loop.
    int x = 1;
    for (const Case& c : bad) {
        auto bw = t.file->beginBlockRewrite({});
        c.body(bw->writer);
        t.manager->map.insert({x, 0});
        t.manager->blocks[{x, 0}] = t.file->writeBlock(*bw);
        TerrainTile* bt = t.manager->loadTile(x, 0, true);
        // Waits for the log line because settle cannot succeed here: a refused tile stays in
        // isLoading, so settle would run into its time limit.
        EXPECT_TRUE(t.waitFor([&] { return t.w.logContains(c.log); })) << c.what;
        t.w.step(2);
        EXPECT_TRUE(bt->isLoading) << c.what << ": the tile stays without its data";
        // Two cases expect the same text, so a message left over from one would satisfy the next
        // before its block was even read.
        t.w.log().clear();
        ++x;
    }
    EXPECT_TRUE(t.manager->tileAt({0, 0})->terrain()->enabled());
}

// Blocks that once made the reader loop for ever (no layers under a huge resolution) or overflow its
// size checks: each ends at once with a read error, on the worker too.
TEST(TerrainTileTest, HostileBlocksEndAtOnceWithAReadError) {
    const std::vector<std::vector<std::uint8_t>> blocks = {
        {0x01, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0},
        {0x01, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 0x03, 0, 0, 0},
        {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0x7f},
    };
    // The same sizes as the tiles of the test world, so the direct decode and the worker's read
    // below face the same request.
    TileReadRequest req;
    req.heightRes = 33;
    req.splatRes = 16;
    req.splatLayers = 2;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        int rows = 0;
        // A stop check runs per row: far more rows than the block has bytes for means it walks on.
        auto counting = [&rows] { return ++rows > 1000; };
        EXPECT_THROW(TerrainTile::decodeBlock(blocks[i], req, counting), ReadError) << "block " << i;
        // The callback first answers true on call 1001, so a count of at most 1000 means the
        // decoder gave up by itself and was not stopped from outside.
        EXPECT_LE(rows, 1000) << "block " << i;
    }

    test::TerrainWorld t(false);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto bw = t.file->beginBlockRewrite({});
        bw->writer.writeBytes(blocks[i]);
        const Vector2Int cell{int(i), 2};
        t.manager->map.insert(cell);
        t.manager->blocks[cell] = t.file->writeBlock(*bw);
        TerrainTile* bt = t.manager->loadTile(cell.x, cell.y, true);
        // Which of the two messages appears depends on the check that the block trips first, so
        // either one counts.
        EXPECT_TRUE(t.waitFor([&] { return t.w.logContains("Damaged terrain block") || t.w.logContains("Unexpected end"); }))
            << "block " << i;
        EXPECT_TRUE(bt->isLoading) << "block " << i << ": the tile stays without its data";
        t.w.log().clear();
    }
}

// A stop request ends a long read between rows instead of after the whole block.
TEST(TerrainTileTest, AStopRequestEndsABlockRead) {
    BlockWriter bytes;
    bytes.writer.writeInt32(1);
    bytes.writer.writeInt32(512);
    for (int i = 0; i < 2 * 512 * 512; ++i) bytes.writer.writeFloat(0.5f);
    // Splat size, layer count and the three closing integers, all zero.
    for (int i = 0; i < 5; ++i) bytes.writer.writeInt32(0);
    std::vector<std::uint8_t> block = bytes.stream.takeBytes();
    TileReadRequest req;
    req.heightRes = 33;
    // Reading the block once without a stop check shows that the exception below comes from the
    // stop request and not from the data.
    EXPECT_FLOAT_EQ(TerrainTile::decodeBlock(block, req).heights(3, 3), 0.5f) << "the block itself reads";
    int rows = 0;
    EXPECT_THROW(TerrainTile::decodeBlock(block, req, [&rows] { return ++rows > 3; }), TerrainTile::ReadStopped);
    // The callback answers false three times and true on the fourth call. Exactly 4 means the
    // decoder does not ask again after the first true.
    EXPECT_EQ(rows, 4);
}

namespace {
// A tile block storing both height squares and both paint sets at these sizes, the second of each
// offset by 500000 in the value functions, without detail layers or trees.
template <class Height, class Weight>
std::vector<std::uint8_t> storedBlock(int heights, int splat, int layers, Height height, Weight weight) {
    BlockWriter bytes;
    auto& w = bytes.writer;
    w.writeInt32(1);
    w.writeInt32(heights);
    // The base goes into the value functions, so a float tells which of the two squares it was
    // written to.
    for (int base : {0, 500000})
        for (int i = 0; i < heights; ++i)
            for (int j = 0; j < heights; ++j) w.writeFloat(height(i, j, base));
    w.writeInt32(splat);
    w.writeInt32(layers);
    for (int base : {0, 500000})
        for (int i = 0; i < splat; ++i)
            for (int j = 0; j < splat; ++j)
                for (int k = 0; k < layers; ++k) w.writeFloat(weight(i, j, k, base));
    for (int i = 0; i < 3; ++i) w.writeInt32(0);  // no detail layers, no trees
    return bytes.stream.takeBytes();
}
}  // namespace

// Every stored value lands in its own place, whether the block was stored at the tile's own
// resolution (read a row at a time straight into place) or at a larger one (the rest dropped).
TEST(TerrainTileTest, DecodedHeightsAndSplatSitInTheirPlacesAtAnyStoredResolution) {
    struct Case {
        int storedHeights, storedSplat, storedLayers;
    } cases[] = {{33, 16, 2}, {65, 32, 3}};
    // Each place gets its own value: row 2, column 5 of the second square is 0.502005. Columns
    // stay below 1000 and the first square ends at 64064, so the ranges never overlap. Steps of
    // 1e-6 are about 17 float steps near 0.5, well beyond the 4 that ASSERT_FLOAT_EQ tolerates.
    auto height = [](int i, int j, int base) { return float(base + i * 1000 + j) * 1e-6f; };
    auto weight = [](int i, int j, int k, int base) { return float(base + (i * 100 + j) * 10 + k) * 1e-6f; };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> block = storedBlock(c.storedHeights, c.storedSplat, c.storedLayers, height, weight);
        TileReadRequest req;
        req.heightRes = 33;
        req.splatRes = 16;
        req.splatLayers = 2;
        TerrainTile::BlockContents out = TerrainTile::decodeBlock(block, req);
        // The result has the requested size, not the stored one. Checking it first keeps the loops
        // below inside the arrays.
        ASSERT_EQ(out.heights.rows(), 33);
        ASSERT_EQ(out.splat.layers(), 2);
        for (int i = 0; i < 33; ++i)
            for (int j = 0; j < 33; ++j) {
                ASSERT_FLOAT_EQ(out.heights(i, j), height(i, j, 0)) << c.storedHeights << ": " << i << ", " << j;
                ASSERT_FLOAT_EQ(out.baseHeights(i, j), height(i, j, 500000)) << c.storedHeights << ": " << i << ", " << j;
            }
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j)
                for (int k = 0; k < 2; ++k) {
                    ASSERT_FLOAT_EQ(out.splat(i, j, k), weight(i, j, k, 0)) << c.storedSplat << ": " << i << ", " << j << ", " << k;
                    ASSERT_FLOAT_EQ(out.manual(i, j, k), weight(i, j, k, 500000)) << c.storedSplat << ": " << i << ", " << j;
                }
    }
}

// A read decodes into arrays an earlier tile handed back: whatever the block does not give (a smaller
// stored square, fewer layers, no layers at all) is 0, never the earlier tile's values.
TEST(TerrainTileTest, RecycledArraysCarryNothingOfTheTileTheyCameFrom) {
    struct Case {
        int storedHeights, storedSplat, storedLayers;
    } cases[] = {{17, 8, 1}, {33, 16, 2}, {33, 16, 0}};
    // The + 1 keeps every stored value above 0, so a 0 in the result can only mean that the block
    // did not give that sample.
    auto height = [](int i, int j, int base) { return float(base + i * 100 + j + 1) * 1e-6f; };
    auto weight = [](int i, int j, int k, int base) { return float(base + (i * 100 + j) * 10 + k + 1) * 1e-6f; };
    // One pool serves all three cases, so arrays left unused by one case are still there for the
    // next.
    auto pool = std::make_shared<TileArrayPool>();
    for (const Case& c : cases) {
        // Packs the case into one number for failure messages: 17081 is 17 heights, 8 splat
        // samples and 1 layer.
        SCOPED_TRACE(c.storedHeights * 1000 + c.storedSplat * 10 + c.storedLayers);
        // An earlier tile's ground, all of it 0.75.
        for (std::size_t size : {33u * 33u, 33u * 33u, 16u * 16u * 2u, 16u * 16u * 2u}) pool->give(std::vector<float>(size, 0.75f));
        std::vector<std::uint8_t> block = storedBlock(c.storedHeights, c.storedSplat, c.storedLayers, height, weight);
        TileReadRequest req;
        req.heightRes = 33;
        req.splatRes = 16;
        req.splatLayers = 2;
        // The four vectors in the pool match the four results in size: two of 1089 heights and two
        // of 512 weights.
        req.arrays = pool;
        TerrainTile::BlockContents out = TerrainTile::decodeBlock(block, req);
        for (int i = 0; i < 33; ++i)
            for (int j = 0; j < 33; ++j) {
                // A smaller square fills the low corner without being stretched: with 17 stored
                // heights, sample 16, 16 is 0.001617 and everything from index 17 on is 0.
                const bool given = i < c.storedHeights && j < c.storedHeights;
                ASSERT_FLOAT_EQ(out.heights(i, j), given ? height(i, j, 0) : 0.0f) << i << ", " << j;
                ASSERT_FLOAT_EQ(out.baseHeights(i, j), given ? height(i, j, 500000) : 0.0f) << i << ", " << j;
            }
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j)
                for (int k = 0; k < 2; ++k) {
                    // The layer counts too: with one stored layer, layer 1 is 0 even inside the
                    // stored square, and with none the whole result is 0.
                    const bool given = i < c.storedSplat && j < c.storedSplat && k < c.storedLayers;
                    ASSERT_FLOAT_EQ(out.splat(i, j, k), given ? weight(i, j, k, 0) : 0.0f) << i << ", " << j << ", " << k;
                    ASSERT_FLOAT_EQ(out.manual(i, j, k), given ? weight(i, j, k, 500000) : 0.0f) << i << ", " << j << ", " << k;
                }
    }
}

TEST(TerrainTileTest, ColliderFollowsTheHeightsInMetresOnTheSameTriangles) {
    test::TerrainWorld t(false);
    t.storeFlatCell({0, 0}, 0.0f);
    TerrainTile* tile = t.manager->loadTile(0, 0, false);
    ASSERT_TRUE(t.settle());
    Array2D<float> bump(1, 1, 0.5f);
    tile->data()->setHeights(10, 12, bump);  // sample x 10, z 12 at 25 m
    // Called by hand because no frame is stepped between the height change and the checks.
    tile->syncCollider();
    auto* collider = tile->collider();
    ASSERT_TRUE(collider->enabled());
    EXPECT_EQ(collider->resolution(), 33);
    // Samples are 100 / 32 = 3.125 m apart, and a height of 0.5 on a 50 m tile is 25 m.
    EXPECT_FLOAT_EQ(collider->sampleHeight(10 * 3.125f, 12 * 3.125f), 25.0f);
    auto& physics = Runtime::current().system<PhysicsWorld>();
    // Points inside the quads around the bump, off its diagonals.
    for (Vector2 p : {Vector2(10.3f, 12.2f), Vector2(9.8f, 12.1f), Vector2(10.6f, 11.7f), Vector2(9.2f, 11.4f)}) {
        // Starts above the tile's 50 m maximum height, and the 200 m ray reaches well below its
        // floor.
        Vector3 at(p.x * 3.125f, 100.0f, p.y * 3.125f);
        RaycastHit hit;
        ASSERT_TRUE(physics.raycast(at, Vector3::down(), hit, 200.0f));
        auto ground = t.manager->groundHeight(at);
        ASSERT_TRUE(ground.has_value());
        // Both sides must split a quad along the same diagonal. At 10.3, 12.2, next to the 25 m
        // sample, one split gives 25 x 0.7 = 17.5 m, the other 25 x 0.5 = 12.5 m, and bilinear
        // blending 14 m, so any disagreement far exceeds the tolerance.
        EXPECT_NEAR(hit.point.y, *ground, 1e-3f) << p.x << ", " << p.y;
    }
}

TEST(TerrainTileTest, TreeDensityFollowsQualityAndAReusedTileForgetsItsTrees) {
    test::TerrainWorld t(false);
    t.storeFlatCell({0, 0}, 0.1f, 40);
    t.storeFlatCell({3, 0}, 0.1f, 0);
    QualityConfigLevel level;
    level.treeFactor = 0.0f;
    level.terrainQuality = 0.7f;
    QualityLevels::setConfig(level);
    TerrainTile* tile = t.manager->loadTile(0, 0, false);
    ASSERT_TRUE(t.settle());
    t.w.step(1);
    EXPECT_EQ(tile->data()->treeInstanceCount(), 0);
    EXPECT_NEAR(tile->terrain()->heightmapPixelError, 30.0f, 1e-4f);
    level.treeFactor = 1.0f;
    level.viewDistance = 0.5f;
    QualityLevels::setConfig(level);
    t.w.step(1);
    // The block is not loaded again between the two settings, so the tile has to keep its full
    // tree list while none are shown.
    EXPECT_EQ(tile->data()->treeInstanceCount(), 40);
    EXPECT_FLOAT_EQ(tile->terrain()->treeDistance, TerrainQualityApplier::treeDrawDistance * 0.5f)
        << "the tree distance follows the view distance";
    // The configuration is static and outlives this test's world, so it is set to default values
    // before going on.
    QualityLevels::setConfig(QualityConfigLevel{});

    // Back to the pool and onto a cell without trees: the old trees must not show there.
    t.manager->tilePool.push_back(tile);
    // Removes the tile's entry by hand, so that it is not listed as shown and pooled at once.
    t.manager->loadedTiles.clear();
    TerrainTile* again = t.manager->loadTile(3, 0, false);
    // Without the same tile object coming back, a count of zero trees would prove nothing about
    // forgetting the old ones.
    ASSERT_EQ(again, tile);
    ASSERT_TRUE(t.settle());
    t.w.step(1);
    EXPECT_EQ(again->data()->treeInstanceCount(), 0);
}
