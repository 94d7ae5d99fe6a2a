#include <gtest/gtest.h>

#include <cmath>

#include "editor/EditorSelection.h"
#include "engine/input/ScriptedInput.h"

#include "world/terrain/ElevationSkirt.h"
#include "world/terrain/TerrainBrush.h"
#include "engine/core/Layers.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/world/terrain/TerrainTestWorld.h"
#include "world/terrain/TerrainEditorPanel.h"

using namespace engine;

namespace {

// A flat square outline of side `side` centred at `centre`, as a placed object's skirt source.
ElevationSkirt* squareSkirt(test::TerrainWorld& t, Vector3 centre, float side, float width, float hardness) {
    GameObject* g = t.w.create("Road");
    g->transform()->setPosition(centre);
    auto mesh = Mesh::create();
    float h = side * 0.5f;
    mesh->setVertices({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}});
    mesh->setTriangles(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    g->addComponent<MeshFilter>()->setSharedMesh(mesh);
    g->addComponent<MeshRenderer>();
    auto* skirt = g->addComponent<ElevationSkirt>();
    skirt->width = width;
    skirt->hardness = hardness;
    return skirt;
}

float heightAt(TerrainTile* tile, int x, int z) { return tile->data()->getHeights(x, z, 1, 1)(0, 0); }

}  // namespace

TEST(TerrainElevationTest, SkirtMeshHasItsQuadsAndReachesOutward) {
    test::TerrainWorld t(true);
    ElevationSkirt* skirt = squareSkirt(t, {50, 10, 50}, 10, 50, 0);
    skirt->buildSkirt();
    const Mesh* m = skirt->skirtObject()->getComponent<MeshFilter>()->sharedMesh().get();
    EXPECT_EQ(m->vertexCount(), 4 + 4 * 2 * 8);
    EXPECT_EQ(m->triangles(0).size(), std::size_t(3 * (2 + 4 * 2 * 4)));
    EXPECT_EQ(skirt->skirtObject()->layer(), LayerMask::nameToLayer("Elevation"));
    // Corners move outward along their diagonals, up to maxWidth.
    EXPECT_NEAR(skirt->bounds.max().x, 55.0f + 200.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(skirt->bounds.min().z, 45.0f - 200.0f / std::sqrt(2.0f), 1e-3f);
    skirt->transform()->setPosition({60, 10, 50});
    skirt->buildSkirt();
    EXPECT_NEAR(skirt->lastBounds.max().x, 55.0f + 200.0f / std::sqrt(2.0f), 1e-3f) << "the previous extent stays for the refresh";
}

TEST(TerrainElevationTest, GroundTakesTheObjectsHeightUnderItsOutlineAndKeepsItsOwnFarAway) {
    test::TerrainWorld t(true);
    t.manager->elevationWidth = 40.0f;  // a blend zone of the outer fifth of the weight
    TerrainTile* tile = t.manager->ensureTile({0, 0});
    // Base heights of 0.1 everywhere (5 m), as the user sculpted them.
    Array2D<float> base(33, 33, 0.1f);
    t.manager->applyHeights(Bounds({50, 0, 50}, {100, 0, 100}), &base);
    ElevationSkirt* skirt = squareSkirt(t, {50, 20, 50}, 25, 10, 0);
    t.manager->refreshSkirt(skirt);
    EXPECT_TRUE(t.manager->refreshPending);
    t.manager->applyElevationRefresh();
    EXPECT_FALSE(t.manager->refreshPending);
    // Sample 16 is the tile's centre (50 m): under the outline the ground is at the object's 20 m.
    EXPECT_NEAR(heightAt(tile, 16, 16), 20.0f / 50.0f, 2e-3f);
    EXPECT_NEAR(heightAt(tile, 14, 18), 20.0f / 50.0f, 2e-3f);
    // 30 m from the outline, past the skirt's width of 10 m: the sculpted ground.
    EXPECT_NEAR(heightAt(tile, 0, 16), 0.1f, 1e-4f);
    EXPECT_NEAR(heightAt(tile, 16, 32), 0.1f, 1e-4f);
    {
        std::lock_guard<std::mutex> lock(tile->state().lock);
        EXPECT_NEAR(tile->state().hs(16, 16), 0.1f, 1e-6f) << "the base heights stay as sculpted";
    }
    EXPECT_FALSE(tile->data()->hasPendingHeightSync()) << "the refresh finishes the delayed update";
    EXPECT_NEAR(tile->collider()->sampleHeight(50, 50), 20.0f, 0.1f) << "and the collider follows";
    EXPECT_TRUE(tile->dirtData);
}

TEST(TerrainElevationTest, BlendWeightFromTheElevationImage) {
    test::TerrainWorld t(true);
    TerrainTile* tile = t.manager->ensureTile({0, 0});
    tile->elevation->fill(Color(0, 0, 0, 0));
    // e = 1 / 200: green 1 takes the red height, 0.9975 halfway, 0.995 keeps the base height.
    const float greens[] = {1.0f, 0.9975f, 0.995f, 0.5f};
    const float expected[] = {0.6f, 0.4f, 0.2f, 0.2f};
    for (int i = 0; i < 4; ++i) tile->elevation->setPixel(4 + i, 5, Color(0.6f, greens[i], 0, 1));
    tile->elevation->apply(false);
    tile->dirtElevation = false;
    Array2D<float> base(33, 33, 0.2f);
    t.manager->applyHeights(Bounds({50, 0, 50}, {100, 0, 100}), &base);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(heightAt(tile, 4 + i, 5), expected[i], 1e-3f) << "green " << greens[i];
}

TEST(TerrainElevationTest, ABrushAcrossTwoTilesKeepsTheSeamClosed) {
    test::TerrainWorld t(true);
    TerrainTile* a = t.manager->ensureTile({0, 0});
    TerrainTile* b = t.manager->ensureTile({1, 0});
    Vector3 centre(100, 0, 40);
    Array2D<float> grid = t.manager->heightsAround(centre, 20, false);
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) grid(r, c) = 0.01f * float(r) + 0.002f * float(c);
    t.manager->applyHeightsAround(centre, 20, grid);
    bool any = false;
    for (int z = 0; z < 33; ++z) {
        EXPECT_FLOAT_EQ(heightAt(a, 32, z), heightAt(b, 0, z)) << "row " << z;
        any = any || heightAt(a, 32, z) > 0.0f;
    }
    EXPECT_TRUE(any);
    // The box starts left of tile b: its region has a negative minimum, clamped to 0.
    TileRegion r = TerrainManager::regionOnTile(Bounds(centre, {40, 40, 40}), *b, 33);
    EXPECT_LT(r.min.x, 0);
    EXPECT_EQ(r.clampedMin.x, 0);
    EXPECT_GT(t.manager->dirtyRegion.size().x, 0.0f) << "the edit is marked for the refresh";
}

TEST(TerrainPaintingTest, ManualWeightsBlendWithTheRulesAndNormalise) {
    AutoPaintData wallRule;
    wallRule.levels = {{0.0f, 1.0f}};
    wallRule.wall = 0.3f;
    wallRule.wallThreshold = 0.1f;
    float full = wallRule.evaluate(0.2f, 0.7f, 0.3f, 0.0f);
    EXPECT_GT(full, 0.0f);
    EXPECT_NEAR(wallRule.evaluate(0.2f, 0.7f, 0.2f, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(wallRule.evaluate(0.2f, 0.7f, 0.4f, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(wallRule.evaluate(0.2f, 0.7f, 0.35f, 0.0f), full * 0.5f, 1e-5f);

    test::TerrainWorld t(true);
    AutoPaintData flat;
    flat.levels = {{0.0f, 1.0f}};
    t.manager->autoPaint = {flat, flat};
    TerrainTile* tile = t.manager->ensureTile({0, 0});
    const float rule = flat.evaluate(0, 0, 0, 0);
    ASSERT_GT(rule, 0.0f);
    Array3D<float> grid = t.manager->splatAround({50, 0, 50}, 60);
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) {
            grid(r, c, 0) = 0.2f;
            grid(r, c, 1) = 0.3f;
        }
    t.manager->applySplatAround({50, 0, 50}, 60, grid);
    Array3D<float> out = tile->data()->getAlphamaps(7, 7, 1, 1);
    // manual = 0.5: half from the rules, half painted, then normalised.
    float w0 = 0.5f * rule + 0.5f * 0.2f, w1 = 0.5f * rule + 0.5f * 0.3f;
    EXPECT_NEAR(out(0, 0, 0), w0 / (w0 + w1), 1e-4f);
    EXPECT_NEAR(out(0, 0, 1), w1 / (w0 + w1), 1e-4f);
    Array3D<float> manual = t.manager->splatAround({50, 0, 50}, 10);
    EXPECT_FLOAT_EQ(manual(1, 1, 1), 0.3f) << "the brush reads back the painted weights";
}

TEST(TerrainPaintingTest, TreesLandInsideTheirCellAndTileNeverUnderObjectsAndClearInOrder) {
    test::TerrainWorld t(true);
    TerrainTile* tile = t.manager->ensureTile({0, 0});
    tile->elevation->fill(Color(0, 0, 0, 0));
    // An object covers the tile's left half.
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 16; ++x) tile->elevation->setPixel(x, z, Color(0.1f, 1.0f, 0, 1));
    tile->elevation->apply(false);
    tile->dirtElevation = false;
    // A full-density brush over the tile's right edge and a strip of the left half.
    Bounds box({75, 0, 50}, {60, 10, 4});
    Array2D<float> dense = t.manager->treeGridIn(box);
    for (float& v : dense.data()) v = 1.5f;
    t.manager->applyTrees(box, dense, -1);
    const auto& trees = tile->data()->treeInstances();
    ASSERT_GT(trees.size(), 100u);
    std::vector<int> kinds(2, 0);
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const TreeInstance& tr = trees[i];
        // Samples 0..15 are covered: past sample 15 (u = 15 / 32) the weight falls below 1.
        EXPECT_GT(tr.position.x, 15.0f / 32.0f) << "never under the object";
        EXPECT_LT(tr.position.x, 1.0f);
        EXPECT_GE(tr.position.z, 0.0f);
        EXPECT_LT(tr.position.z, 1.0f);
        ++kinds[size_t(tr.prototypeIndex)];
        EXPECT_GE(tr.heightScale, 0.75f);
        EXPECT_LE(tr.heightScale, 1.25f);
    }
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(kinds[1], 0) << "kind -1 picks a kind per tree";
    std::vector<TreeInstance> before = trees;
    // Clearing a narrow strip keeps the others in order with their cells rebuilt.
    Bounds strip({95, 0, 50}, {2, 2, 2});
    Array2D<float> clear = t.manager->treeGridIn(strip);
    for (float& v : clear.data()) v = -1.0f;
    t.manager->applyTrees(strip, clear, 0);
    const auto& after = tile->data()->treeInstances();
    ASSERT_LT(after.size(), before.size());
    std::size_t j = 0;
    for (const TreeInstance& tr : before) {
        if (j < after.size() && tr.position == after[j].position) ++j;
    }
    EXPECT_EQ(j, after.size()) << "the remaining trees keep their order";
    std::lock_guard<std::mutex> lock(tile->state().lock);
    EXPECT_EQ(tile->state().treeList.size(), after.size());
    for (auto& [cell, list] : tile->state().treeCells)
        for (int i : list) EXPECT_EQ(TerrainTile::treeCellOf(tile->state().treeList[size_t(i)].position), cell);
}

TEST(TerrainBrushTest, ModeStepsOnTheirGrids) {
    test::TerrainWorld t(true);
    auto* brush = t.w.create("Brush")->addComponent<TerrainBrush>();
    brush->intensity = 1.0f;
    Array2D<float> h(3, 3, 0.5f);
    brush->raise(h, 1.0f);
    EXPECT_NEAR(h(1, 1), 0.505f, 1e-6f);
    brush->raise(h, -1.0f);
    EXPECT_NEAR(h(1, 1), 0.5f, 1e-6f);

    Array2D<float> s(3, 3, 0.0f);
    s(0, 0) = 0.9f;
    brush->intensity = 0.2f;
    brush->smooth(s, 1.0f);
    // Corner: mean of itself and two neighbours; moved 0.5 x intensity of the way.
    EXPECT_NEAR(s(0, 0), 0.9f + 0.2f * 0.5f * (0.3f - 0.9f), 1e-6f);

    Array3D<float> w(1, 1, 2, 0.5f);
    brush->intensity = 0.5f;
    brush->texID = 1;
    brush->paint(w, -1.0f);
    EXPECT_NEAR(w(0, 0, 0), 0.25f, 1e-6f) << "Shift fades every layer";
    EXPECT_NEAR(w(0, 0, 1), 0.25f, 1e-6f);
    brush->paint(w, 1.0f);
    EXPECT_NEAR(w(0, 0, 1), 0.625f, 1e-6f) << "pulled halfway toward layer 1";

    // A stroke in height mode raises the ground under the brush and asks for a refresh.
    TerrainTile* tile = t.manager->ensureTile({0, 0});
    brush->mode = 1;
    brush->radius = 10;
    brush->intensity = 1.0f;
    brush->paintAt({50, 0, 50});
    EXPECT_NEAR(heightAt(tile, 16, 16), 0.005f, 1e-5f);
    brush->endStroke();
    EXPECT_TRUE(t.manager->refreshPending);
}

TEST(TerrainPanelTest, OpeningSetsUpTheBrushAndTheThreePickers) {
    test::TerrainWorld t(true);
    auto* brush = t.w.create("Brush")->addComponent<TerrainBrush>();
    auto* panel = t.w.create("Panel")->addComponent<TerrainEditorPanel>();
    auto round = Texture2D::create(8, 8);
    auto square = Texture2D::create(8, 8);
    panel->brushes = {round, square};
    panel->intensity = 0.7f;
    panel->radius = 25.0f;
    panel->open();
    EXPECT_EQ(brush->mode, 1);
    EXPECT_EQ(brush->texMask, round);
    EXPECT_FLOAT_EQ(brush->radius, 25.0f);
    EXPECT_EQ(panel->textureItems.size(), 2u);
    ASSERT_EQ(panel->treeItems.size(), 3u);
    EXPECT_EQ(panel->treeItems[0].index, -1);
    panel->setMode(3);
    EXPECT_TRUE(panel->texturesShown);
    EXPECT_FALSE(panel->treesShown);
    panel->selectLayer(1);
    EXPECT_EQ(brush->texID, 1);
    panel->setMode(2);
    EXPECT_EQ(panel->textureItems.size(), 2u) << "rebuilt, not appended";
    panel->selectMask(square);
    EXPECT_EQ(brush->texMask, square);
}

// Held Shift inverts the stroke that the brush paints in its frame, and the inverted smooth and fit
// modes push away from their target at a bounded rate: the ground never runs off however long the
// stroke is held.
TEST(TerrainBrushTest, HeldShiftInvertsTheStrokeAndTheInvertedModesCannotDiverge) {
    test::TerrainWorld t(true);
    auto* brush = t.w.create("Brush")->addComponent<TerrainBrush>();
    brush->intensity = 1.0f;
    for (int mode : {4, 5}) {
        Array2D<float> h(5, 5, 0.2f);
        h(2, 2) = 0.6f;
        Array2D<float> target(5, 5, 0.3f);
        for (int frame = 0; frame < 600; ++frame) {
            if (mode == 5) brush->smooth(h, -1.0f);
            else brush->fitToward(h, target, -1.0f);
            for (float v : h.data()) ASSERT_TRUE(std::isfinite(v)) << "mode " << mode << " frame " << frame;
        }
        for (float v : h.data()) {
            EXPECT_LE(v, 0.6f + 600 * 0.005f + 1e-3f) << "mode " << mode;
            EXPECT_GE(v, 0.2f - 600 * 0.005f - 1e-3f) << "mode " << mode;
        }
    }
    // Without Shift the smooth mode still closes on the mean.
    Array2D<float> s(3, 3, 0.0f);
    s(1, 1) = 1.0f;
    for (int i = 0; i < 200; ++i) brush->smooth(s, 1.0f);
    EXPECT_LT(s(1, 1), 0.5f);

    // A stroke held with Left Shift in height mode lowers the known tile by 0.005 a frame.
    TerrainTile* tile = t.manager->ensureTile({0, 0});
    brush->mode = 1;
    brush->radius = 10;
    brush->paintAt({50, 0, 50});
    brush->paintAt({50, 0, 50});
    const float before = heightAt(tile, 16, 16);
    ASSERT_GT(before, 0.009f);
    brush->centre = {50, 0, 50};
    brush->painting = true;
    // Painting is terrain editing: in any other edit mode the brush puts itself down.
    if (EditorSelection* editor = EditorSelection::instance) editor->setEditMode(2);
    t.w.input().pressKey(KeyCode::LeftShift);
    t.w.step(1);
    brush->painting = false;
    t.w.input().releaseKey(KeyCode::LeftShift);
    EXPECT_NEAR(heightAt(tile, 16, 16), before - 0.005f, 1e-5f);
}
