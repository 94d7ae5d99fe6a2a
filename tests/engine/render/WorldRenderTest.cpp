/*
 * Checks terrain, particles, projectors, lines, text and the reach of lights, partly through their
 * data and partly through pixels. The terrain tests write heights, layers and trees into a
 * TerrainData, hand it to a Terrain and look at the chunk levels or at the items that collect
 * produces from a hand-made RenderContext. The pixel tests share TopDown, which renders into a
 * float texture and reads it back; a change to the scene shows there only after another render.
 * Expected values follow from the sizes set in each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Terrain.h"
#include "engine/render/TreeBillboard.h"
#include "engine/render/TextMesh.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(TerrainTest, HeightsFullPartialDelayedAndQueries) {
    test::TestWorld w;
    auto d = TerrainData::create();
    // 60 lies between 2^5 + 1 = 33 and 2^6 + 1 = 65, so it becomes 65: 64 steps of 10 m over the
    // 640 m set next.
    d->setHeightmapResolution(60);
    EXPECT_EQ(d->heightmapResolution(), 65) << "rounded up to 2^n + 1";
    d->setSize({640, 100, 640});
    // The arrays are indexed row first, (z, x), while setHeights and getHeight take x first.
    // Heights are fractions of the terrain's 100 m: the last column holds 0.5 and reads back as 50
    // m, and halfway along x the ground is at 25 m.
    Array2D<float> all(65, 65);
    for (int z = 0; z < 65; ++z)
        for (int x = 0; x < 65; ++x) all(z, x) = float(x) / 64.0f * 0.5f;  // a slope rising along x
    d->setHeights(0, 0, all);
    EXPECT_FLOAT_EQ(d->getHeight(64, 3), 50.0f);
    EXPECT_NEAR(d->getInterpolatedHeight(0.5f, 0.3f), 25.0f, 1e-3);
    // 50 m over 640 m.
    EXPECT_NEAR(d->getSteepness(0.5f, 0.5f), std::atan(50.0f / 640.0f) * Mathf::Rad2Deg, 0.05f);
    // The normal leans away from the rise: the ground climbs along +x, so n.x is negative, and it
    // is level along z, so n.z stays 0.
    Vector3 n = d->getInterpolatedNormal(0.5f, 0.5f);
    EXPECT_LT(n.x, 0.0f);
    EXPECT_NEAR(n.z, 0.0f, 1e-4);

    Array2D<float> patch(2, 3, 0.9f);
    patch(1, 2) = 7.0f;  // clamped to 1
    uint64_t v0 = d->heightmapVersion();
    // The patch has two rows and three columns, which would land on x = 63, 64 and 65. The map
    // ends at 64, so the third column is dropped. The read below starts one column earlier, at 62,
    // so its four columns are the old slope, two patched ones and one outside the map.
    d->setHeights(63, 10, patch);  // runs over the edge: clipped
    EXPECT_GT(d->heightmapVersion(), v0);
    Array2D<float> back = d->getHeights(62, 10, 4, 2);
    EXPECT_FLOAT_EQ(back(0, 1), 0.9f);
    EXPECT_FLOAT_EQ(back(0, 2), 0.9f);
    EXPECT_FLOAT_EQ(back(1, 2), 0.9f);
    EXPECT_FLOAT_EQ(back(0, 3), 0.0f) << "outside the map reads 0";
    EXPECT_FLOAT_EQ(back(0, 0), all(10, 62));

    uint64_t v1 = d->heightmapVersion();
    Array2D<float> lift(1, 1, 1.0f);
    // Unlike setHeights, this leaves the version alone until syncHeightmap is called, so code that
    // compares versions sees a run of delayed edits as one change.
    d->setHeightsDelayLOD(5, 5, lift);
    EXPECT_FLOAT_EQ(d->getHeight(5, 5), 100.0f) << "delayed heights read back at once";
    EXPECT_EQ(d->heightmapVersion(), v1) << "the collider waits for the sync";
    EXPECT_TRUE(d->hasPendingHeightSync());
    d->syncHeightmap();
    EXPECT_GT(d->heightmapVersion(), v1);
    EXPECT_FALSE(d->hasPendingHeightSync());
    EXPECT_EQ(d->heights().size(), 65u * 65u);

    GameObject* g = w.create("Terrain");
    g->transform()->setPosition({100, 10, 0});
    auto* t = g->addComponent<Terrain>();
    t->setTerrainData(d);
    // World x = 420 is 320 m into the terrain, half of its 640 m, where the slope is 25 m high.
    // The result is measured from the terrain's own base: the object's height of 10 is not added.
    EXPECT_NEAR(t->sampleHeight({100 + 320, 0, 200}), 25.0f, 1e-3);
}

TEST(TerrainTest, SplatTreesAndLevelOfDetailByPixelError) {
    test::TestWorld w;
    auto d = TerrainData::create();
    d->setHeightmapResolution(129);
    d->setSize({1000, 200, 1000});
    d->setAlphamapResolution(32);
    d->setTerrainLayers({TerrainLayer{}, TerrainLayer{}});
    Array3D<float> a = d->getAlphamaps(0, 0, 32, 32);
    EXPECT_FLOAT_EQ(a(5, 5, 0), 1.0f) << "the first layer starts everywhere";
    // Indexed as (z, x, layer), so this is one row of two texels, written at x = 3 and 4 in row 4.
    // The second texel has weights 0 and 0.25, and the 0.25 reads back unchanged: weights are not
    // scaled to add up to 1.
    Array3D<float> paint(1, 2, 2, 0.0f);
    paint(0, 0, 1) = 1.0f;
    paint(0, 1, 1) = 0.25f;
    d->setAlphamaps(3, 4, paint);
    a = d->getAlphamaps(3, 4, 2, 1);
    EXPECT_FLOAT_EQ(a(0, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(a(0, 1, 1), 0.25f);

    // The ground has to be uneven. On a flat one a coarse chunk would be as exact as a fine one,
    // and the pixel error would make no difference to the levels.
    Array2D<float> h(129, 129);
    for (int z = 0; z < 129; ++z)
        for (int x = 0; x < 129; ++x) h(z, x) = 0.5f + 0.25f * std::sin(float(x) * 0.4f) * std::cos(float(z) * 0.3f);
    d->setHeights(0, 0, h);
    // The final true sets the trees on the ground: the first is given height 0 and ends up at the
    // terrain's height there, stored as a fraction of 200 m.
    d->setTreeInstances({TreeInstance{{0.5f, 0.0f, 0.5f}}, TreeInstance{{0.25f, 0.9f, 0.75f}}}, true);
    EXPECT_NEAR(d->treeInstances()[0].position.y, d->getInterpolatedHeight(0.5f, 0.5f) / 200.0f, 1e-5);

    GameObject* g = w.create("Terrain");
    auto* t = g->addComponent<Terrain>();
    t->setTerrainData(d);
    GameObject* camObj = w.create("Cam");
    auto* cam = camObj->addComponent<Camera>();
    camObj->transform()->setPosition({10, 300, 10});
    camObj->transform()->lookAt({500, 100, 500});
    auto rt = RenderTexture::create(64, 36, 24);
    cam->setTargetTexture(rt);
    // The terrain's diagonal is about 1414 m, so with 3000 m the far corner is within range and
    // has a level to compare.
    cam->setFarClipPlane(3000);
    t->heightmapPixelError = 1.0f;
    cam->render();
    // 128 quads a side in chunks of 32 make 4 x 4 chunks. Chunk 0 lies under the camera's corner
    // and chunk 15 at the opposite one.
    ASSERT_EQ(t->chunkCount(), 16);
    int nearLevel = t->chunkLevel(0), farLevel = t->chunkLevel(15);
    EXPECT_LE(nearLevel, farLevel) << "far chunks are coarser";
    t->heightmapPixelError = 200.0f;
    // The levels are chosen while rendering, so a new pixel error takes effect only with another
    // render.
    cam->render();
    EXPECT_GT(t->chunkLevel(0), nearLevel) << "a larger pixel error allows coarser chunks";
}

// A chunk's draw names the splat layers that weigh anything where its pixels read the control map,
// so the shader may leave the rest unsampled: a layer painted in the texel just beyond the chunk's
// edge still counts there (bilinear filtering reaches it), and a chunk of one layer says so.
TEST(TerrainTest, ChunksNameTheLayersTheirControlTexelsReach) {
    test::TestWorld w;
    auto d = TerrainData::create();
    d->setHeightmapResolution(129);  // 4 x 4 chunks of 32 quads
    d->setSize({128, 10, 128});
    d->setAlphamapResolution(64);  // 16 texels a chunk
    d->setTerrainLayers({TerrainLayer{}, TerrainLayer{}, TerrainLayer{}});
    // One texel with a weight for each of the three layers. Its zeros are written as well, so the
    // first layer is gone from the texel it is painted on.
    Array3D<float> second(1, 1, 3, 0.0f);
    second(0, 0, 1) = 1.0f;
    d->setAlphamaps(16, 0, second);  // the first texel of chunk 1, beside chunk 0
    Array3D<float> third(1, 1, 3, 0.0f);
    third(0, 0, 2) = 1.0f;
    // 40 / 16 is 2.5, so the texel sits in the middle of chunk 2 both ways, too far from the edges
    // for a neighbour to reach it.
    d->setAlphamaps(40, 40, third);  // inside chunk (2, 2) alone
    auto* t = w.create("Terrain")->addComponent<Terrain>();
    t->setTerrainData(d);

    RenderContext ctx;
    ctx.cameraPosition = {64, 100, 64};
    ctx.orthographic = true;
    ctx.orthographicSize = 100;
    ctx.pixelHeight = 100;
    // A box far larger than the terrain, so that no chunk is culled and the place of an item in
    // the list is its chunk number, z * 4 + x.
    extractFrustumPlanes(Matrix4x4::ortho(-1000, 1000, -1000, 1000, -1000, 1000), ctx.frustum);
    std::vector<RenderItem> items;
    t->collect(ctx, items);
    ASSERT_EQ(items.size(), 16u);
    // Reads the values as a draw would, from the item's block together with its material. Bit i of
    // the mask stands for layer i, so 0b101 means the first and third layers; the second value
    // says that the chunk has one layer only.
    auto layers = [&](int chunk) {
        PropertyResolver p(items[size_t(chunk)].material, items[size_t(chunk)].block);
        return std::make_pair(int(p.getFloat("_LayerMask")), p.getFloat("_LayerAlone") > 0.5f);
    };
    EXPECT_EQ(layers(0), std::make_pair(0b011, false)) << "reaches the texel beyond its edge";
    EXPECT_EQ(layers(1), std::make_pair(0b011, false));
    EXPECT_EQ(layers(2), std::make_pair(0b001, true)) << "the first layer alone";
    EXPECT_EQ(layers(2 * 4 + 2), std::make_pair(0b101, false));
    EXPECT_EQ(layers(2 * 4 + 3), std::make_pair(0b001, true));

    // 50 / 16 is a little over 3 while the row stays in chunk 2, so chunk 11 gains the third layer
    // and is no longer of one layer alone. The earlier texel at 40 keeps its paint.
    d->setAlphamaps(50, 40, third);  // now into chunk (3, 2) too
    items.clear();
    t->collect(ctx, items);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(layers(2 * 4 + 3), std::make_pair(0b101, false)) << "painting updates the chunks";
}

// Trees close by keep their mesh, those out to the billboard distance get a low-poly one and those
// beyond a billboard (one quad stretched over the tree's outline, casting no shadow), each still
// drawn (and counted) once; past the tree distance none is drawn.
TEST(TerrainTest, TreesLoseTrianglesWithDistanceButStayDrawn) {
    test::TestWorld w;
    auto d = TerrainData::create();
    d->setHeightmapResolution(33);
    d->setSize({1000, 100, 1000});
    GameObject* tree = GameObject::createTemplate("Tree");
    // The mesh sits on a child that is moved and scaled, so the tree's outline has to be worked
    // out through the child's transform and not from the mesh alone.
    GameObject* crown = GameObject::create("Crown", tree->transform());
    crown->transform()->setLocalPosition({0, 6, 0});
    crown->transform()->setLocalScale({4, 5, 4});
    crown->addComponent<MeshFilter>()->setSharedMesh(Primitives::shared(PrimitiveType::Sphere));
    crown->addComponent<MeshRenderer>()->setSharedMaterial(Material::create("Standard"));
    d->setTreePrototypes({TreePrototype{tree, 0.0f}});
    // The camera stands at x = 100 m; the trees 5, 30 and 400 m from it.
    d->setTreeInstances({TreeInstance{{0.105f, 0, 0.5f}}, TreeInstance{{0.13f, 0, 0.5f}}, TreeInstance{{0.5f, 0, 0.5f}}}, true);
    auto* t = w.create("Terrain")->addComponent<Terrain>();
    t->setTerrainData(d);
    // Without the ground the list holds tree draws only, which the count of three items below
    // relies on.
    t->drawHeightmap = false;

    RenderContext ctx;
    ctx.cameraPosition = {100, 0, 500};
    // Each plane faces up and lies a million metres below the terrain, so nothing is culled and
    // distance alone decides how a tree is drawn.
    for (Plane& p : ctx.frustum) p = Plane({0, 1, 0}, 1e6f);  // sees everything
    // Sums up each instanced draw as a pair of numbers. The items themselves are gone when it
    // returns, which is why the billboard's material is looked at in a second list further down.
    auto collect = [&] {
        std::vector<RenderItem> items;
        t->collect(ctx, items);
        std::vector<std::pair<std::size_t, std::size_t>> drawn;  // triangles of the mesh, instances
        for (const RenderItem& it : items)
            if (it.instances) drawn.emplace_back(it.mesh->triangles(it.submesh).size() / 3, it.instances->size());
        return drawn;
    };
    auto drawn = collect();
    EXPECT_EQ(t->lastDrawnTrees(), 3);
    ASSERT_EQ(drawn.size(), 3u) << "one draw per level";
    EXPECT_EQ(drawn[0].first, Primitives::shared(PrimitiveType::Sphere)->triangles(0).size() / 3) << "close by: the mesh";
    for (auto& [triangles, instances] : drawn) EXPECT_EQ(instances, 1u);
    // Doubling the count asks for fewer than half the triangles of the full mesh, not just a few
    // less.
    EXPECT_LT(drawn[1].first * 2, drawn[0].first) << "low-poly";
    EXPECT_EQ(drawn[2].first, 2u) << "far: one quad";
    std::vector<RenderItem> items;
    t->collect(ctx, items);
    ASSERT_EQ(items.size(), 3u);
    const RenderItem& far = items[2];
    EXPECT_EQ(far.mesh, TreeBillboard::quad().get());
    ASSERT_NE(far.material, nullptr);
    EXPECT_EQ(far.material->shader()->name(), "Hidden/TreeBillboard");
    EXPECT_FALSE(far.castsShadows);
    EXPECT_TRUE(items[0].castsShadows && items[1].castsShadows);
    // The crown (a unit sphere scaled 4 x 5 x 4 about y = 6) spans 4 m across and 3.5 to 8.5 m up.
    const Matrix4x4& pose = (*far.instances)[0];
    EXPECT_NEAR(Vector3(pose.m[0], pose.m[1], pose.m[2]).magnitude(), 4.0f, 0.05f);
    EXPECT_NEAR(Vector3(pose.m[4], pose.m[5], pose.m[6]).magnitude(), 5.0f, 0.05f);
    EXPECT_NEAR(pose.m[13] - d->getInterpolatedHeight(0.5f, 0.5f), 3.5f, 0.05f);

    // The trees at 5 and 30 m are still within 100 m; the one at 400 m is not.
    t->treeDistance = 100.0f;
    drawn = collect();
    EXPECT_EQ(t->lastDrawnTrees(), 2) << "the far tree is past the tree distance";
}

// A camera light shades only the draws whose bounds its range reaches; a draw without an owner
// takes them all, and with no lights there is nothing to shade with.
TEST(RenderSystemTest, LightsShadeOnlyTheDrawsTheyReach) {
    test::TestWorld w;
    // Two lights 100 m apart, each reaching 5 m. The answer is a mask with bit i for light i, so 1
    // is the first light, 2 the second and 0 neither.
    CameraState cs;
    cs.lightCount = 2;
    cs.lights[0].position = {0, 0, 0, 1};
    cs.lights[0].range = 5;
    cs.lights[1].position = {100, 0, 0, 1};
    cs.lights[1].range = 5;
    struct Case {
        // Distance is measured to the bounds and not to the centre: the last cube's centre is 5.2
        // m from the first light, but its near face is at 4.7 m.
        Vector3 at;
        unsigned mask;
    } cases[] = {{{2, 0, 0}, 1u}, {{100, 3, 0}, 2u}, {{50, 0, 0}, 0u}, {{5.2f, 0, 0}, 1u} /* the box's face is within reach */};
    for (const Case& c : cases) {
        GameObject* g = Primitives::create(PrimitiveType::Cube);
        g->transform()->setPosition(c.at);
        RenderItem it;
        it.owner = g->getComponent<MeshRenderer>();
        EXPECT_EQ(RenderSystem::lightsReaching(it, cs), c.mask) << c.at.x << ", " << c.at.y;
    }
    // With no owner there are no bounds to test, so all bits are set, even those beyond the two
    // lights. A count of zero comes first, though: the same item then gets no bits at all.
    EXPECT_EQ(RenderSystem::lightsReaching(RenderItem{}, cs), ~0u) << "no owner: every light";
    cs.lightCount = 0;
    EXPECT_EQ(RenderSystem::lightsReaching(RenderItem{}, cs), 0u);
}

TEST(ParticleTest, EmissionLifetimeCapsAndOriginShift) {
    test::TestWorld w;
    GameObject* g = w.create("Spray");
    auto* ps = g->addComponent<ParticleSystem>();
    ASSERT_NE(g->getComponent<ParticleSystemRenderer>(), nullptr) << "a renderer comes with it";
    // 30 particles a second that live for 2 seconds level off at 60: there are 30 after one
    // second, and from the second one on as many die as are born.
    ps->main.startLifetime = 2.0f;
    ps->emission.rateOverTime = 30.0f;
    EXPECT_TRUE(ps->isPlaying());
    w.stepSeconds(1.0);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    w.stepSeconds(2.0);
    EXPECT_NEAR(ps->particleCount(), 60, 2) << "older particles have died";
    ps->emission.rateOverTimeMultiplier = 0.0f;
    // Slightly longer than the lifetime, so that even the particle born last has died.
    w.stepSeconds(2.1);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->main.maxParticles = 5;
    // emit works although the rate is zero, but the cap of 5 holds for it as well, and 15 of the
    // 20 are dropped.
    ps->emit(20);
    EXPECT_EQ(ps->particleCount(), 5);
    Vector3 before = ps->particles()[0].position;
    // A static call that moves live particles along with the world when its origin is shifted;
    // without it they would stay behind by 1000 m.
    ParticleSystem::shiftAll({-1000, 0, 0});
    EXPECT_NEAR(ps->particles()[0].position.x, before.x - 1000, 1e-3);
    // With true the living particles are removed too and not left to die out.
    ps->stop(true);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->emission.rateOverTimeMultiplier = 1.0f;
    ps->play();
    // 0.6 s is past the duration of 0.5 but short of the particles' lifetime of 2 s. This is why
    // the check is on isEmitting: particles may well be alive still.
    w.stepSeconds(0.6);
    EXPECT_FALSE(ps->isEmitting()) << "a one-shot stops after its duration";
}

namespace {
// A top-down orthographic camera over a 10 x 10 area, into a float target read back headless.
struct TopDown {
    // Belongs to the game object in the test's world, so a TopDown must not be used after that
    // world is gone.
    Camera* cam;
    std::shared_ptr<RenderTexture> rt;
    TopDown(test::TestWorld& w, int layerMask, int size = 20) {
        GameObject* g = w.create("Top");
        g->transform()->setPosition({0, 50, 0});
        // Looking down with world forward as the image's up makes pixel x grow with world x and
        // pixel y with world z.
        g->transform()->setRotation(Quaternion::lookRotation(Vector3::down(), Vector3::forward()));
        cam = g->addComponent<Camera>();
        cam->setOrthographic(true);
        // Half the height of the view: 10 m over the default 20 pixels is 2 pixels a metre, and 4
        // with a size of 40.
        cam->setOrthographicSize(5);
        cam->setClearFlags(CameraClearFlags::SolidColor);
        // Cleared to zero alpha, so that a pixel nothing was drawn on can be told by its alpha.
        cam->setBackgroundColor(Color::clear());
        cam->setCullingMask(layerMask);
        rt = RenderTexture::create(size, size, 0, RenderTextureFormat::ARGBHalf);
        cam->setTargetTexture(rt);
    }
    // Copies the whole target back for each pixel asked for and leaves no target active. It shows
    // the last render, so call the camera's render first.
    Color at(int x, int y) {
        Texture2D t(rt->width(), rt->height(), TextureFormat::RGBAFloat, false);
        RenderTexture::setActive(rt.get());
        t.readPixels({0, 0, rt->width(), rt->height()}, 0, 0);
        RenderTexture::setActive(nullptr);
        return t.getPixel(x, y);
    }
};
}  // namespace

TEST(CpuRasterTest, AKnownTriangleFillsItsPixelsOnly) {
    test::TestWorld w;
    TopDown top(w, -1);
    GameObject* g = w.create("Tri");
    auto mesh = Mesh::create();
    // Right triangle over x, z in [-5, 5] below the diagonal x > z, clockwise seen from above.
    mesh->setVertices({{-5, 0, -5}, {5, 0, 5}, {5, 0, -5}});
    mesh->setTriangles(std::vector<uint32_t>{0, 1, 2});
    g->addComponent<MeshFilter>()->setSharedMesh(mesh);
    auto mat = Material::create("Unlit/Color");
    mat->setColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    g->addComponent<MeshRenderer>()->setSharedMaterial(mat);
    top.cam->render();
    // Pixel (x, y): world x grows with x, world z with y.
    Color inside = top.at(15, 3), outside = top.at(3, 15);
    EXPECT_NEAR(inside.r, 0.2f, 1e-3);
    EXPECT_NEAR(inside.b, 0.6f, 1e-3);
    EXPECT_FLOAT_EQ(outside.a, 0.0f);
    int filled = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) filled += top.at(x, y).a > 0.5f;
    // 190 of the 400 pixels lie wholly below the diagonal and 20 are cut by it through their
    // centres. Whether those count or not, the total is 190 to 210, which the tolerance of 12
    // covers.
    EXPECT_NEAR(filled, 200, 12) << "half of the square";
    // Seen from below the triangle is a back face and culled.
    top.cam->transform()->setPosition({0, -50, 0});
    top.cam->transform()->setRotation(Quaternion::lookRotation(Vector3::up(), Vector3::forward()));
    top.cam->render();
    // From below the image is mirrored in x, so this pixel now looks at x = -2.75, z = -3.25. That
    // is still inside the triangle, so its being empty is due to culling and not to a miss.
    EXPECT_FLOAT_EQ(top.at(15, 3).a, 0.0f);
}

TEST(CpuRasterTest, ElevationSkirtShaderWritesHeightAndWeight) {
    test::TestWorld w;
    int elevation = LayerMask::nameToLayer("Elevation");
    ASSERT_GE(elevation, 0);
    TopDown top(w, 1 << elevation, 40);
    GameObject* g = w.create("Skirt");
    g->setLayer(elevation);
    g->transform()->setPosition({0, 30, 0});
    auto mesh = Mesh::create();
    // An outline square (inner vertices, zero normal) with one skirt strip to the right of its
    // edge x = 1 (normal pointing inwards, -x; the edge's ends in UV0/UV1 as x, z).
    mesh->setVertices({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {4, 0, 1}, {4, 0, -1}});
    mesh->setNormals({{}, {}, {}, {}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}});
    // The eight vertices carry the same two edge ends, so interpolation leaves them constant and
    // each pixel can work out its distance from the edge.
    std::vector<Vector2> a(8, Vector2(1, -1)), b(8, Vector2(1, 1));
    mesh->setUVs(0, a);
    mesh->setUVs(1, b);
    // The first two triangles are the square, the last two the skirt. The corners at x = 1 exist
    // twice because their normals differ.
    mesh->setTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    g->addComponent<MeshFilter>()->setSharedMesh(mesh);
    auto mat = Material::create("Custom/EditorBuildTerrain");
    mat->setVector("_Offset", {30, 60, 0, 0});
    mat->setFloat("_Width", 0.0f);
    g->addComponent<MeshRenderer>()->setSharedMaterial(mat);
    top.cam->render();
    Color centre = top.at(20, 20);
    EXPECT_NEAR(centre.r, 0.5f, 1e-3) << "height 30 of a 60 m range";
    EXPECT_FLOAT_EQ(centre.g, 1.0f) << "full weight inside the outline";
    // 4 px per metre: pixel 30 is at x = 2.625, 1.625 m from the edge.
    Color skirt = top.at(30, 20);
    // The weight falls by 1/200 for each metre from the edge, here to about 0.992, so the
    // tolerance must stay well below that small drop.
    EXPECT_NEAR(skirt.g, 1.0f - 1.625f / 200.0f, 1e-3);
    EXPECT_LT(skirt.g, 1.0f);
    // Pixel 3 is at x = -4.125, left of the square, where the mesh has no skirt.
    EXPECT_FLOAT_EQ(top.at(3, 20).g, 0.0f) << "nothing drawn there";
}

TEST(ProjectorTest, ProjectsOntoReceiversButNotIgnoredLayers) {
    test::TestWorld w;
    TopDown top(w, -1);
    GameObject* ground = Primitives::create(PrimitiveType::Plane);
    auto groundMat = Material::create("Unlit/Color");
    groundMat->setColor(Color::gray());
    ground->getComponent<MeshRenderer>()->setSharedMaterial(groundMat);
    GameObject* pg = w.create("Decal");
    // The projector hangs 5 m above the ground, within its far plane of 10 m, and covers x and z
    // from 1.5 to 3.5. Pixel 15 looks at 2.75, inside that square, and pixel 4 at -2.75, well
    // outside.
    pg->transform()->setPosition({2.5f, 5, 2.5f});
    pg->transform()->setRotation(Quaternion::lookRotation(Vector3::down(), Vector3::forward()));
    auto* p = pg->addComponent<Projector>();
    p->setOrthographic(true);
    p->setOrthographicSize(1.0f);
    p->setFarClipPlane(10);
    auto decal = Material::create("Projector/Transparent");
    decal->setColor(Color::red());
    p->setMaterial(decal);
    top.cam->render();
    Color under = top.at(15, 15), away = top.at(4, 4);
    EXPECT_GT(under.r, 0.9f);
    EXPECT_LT(under.g, 0.1f);
    EXPECT_NEAR(away.r, 0.5f, 1e-2);
    // The ground is the only receiver under the decal, so ignoring its layer must bring back the
    // plain grey at the same pixel.
    p->setIgnoreLayers(1 << ground->layer());
    top.cam->render();
    EXPECT_NEAR(top.at(15, 15).r, 0.5f, 1e-2);
}

TEST(LineAndTextTest, StripsFaceTheCameraAndTextsAnchor) {
    test::TestWorld w;
    GameObject* camObj = w.create("Cam");
    camObj->transform()->setPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    cam->setTargetTexture(RenderTexture::create(32, 32, 16));
    GameObject* lg = w.create("Line");
    auto* line = lg->addComponent<LineRenderer>();
    line->setPositions({{-2, 0, 0}, {0, 0, 0}, {2, 1, 0}});
    line->startWidth = 0.5f;
    line->endWidth = 0.1f;
    line->setSharedMaterial(Material::create("Sprites/Default"));
    // The strip depends on where the camera is, so its mesh is looked at only after a render. Each
    // of the three points gives two vertices, one on either side of the line, and the first pair
    // lies startWidth apart.
    cam->render();
    ASSERT_NE(line->builtMesh(), nullptr);
    EXPECT_EQ(line->builtMesh()->vertexCount(), 6);
    EXPECT_NEAR((line->builtMesh()->vertices()[0] - line->builtMesh()->vertices()[1]).magnitude(), 0.5f, 1e-4);
    EXPECT_NEAR(line->builtMesh()->vertices()[0].z, 0.0f, 1e-5) << "the strip lies across the view";

    GameObject* tg = w.create("Label");
    tg->addComponent<MeshRenderer>();
    auto* text = tg->addComponent<TextMesh>();
    // Three glyphs of four vertices each make 12; the line break adds none.
    text->setText("Ab\nc");
    text->setAnchor(TextAnchor::MiddleCenter);
    const Mesh& m = text->mesh();
    EXPECT_EQ(m.vertexCount(), 12);
    EXPECT_NEAR(m.bounds().center.x, 0.0f, 0.3f);
    EXPECT_NE(tg->getComponent<MeshRenderer>()->sharedMaterial(), nullptr) << "the font's material";
    // The tags colour the text but yield no glyphs, so only R and G are left with 8 vertices.
    // Vertex 0 belongs to R and carries its red.
    text->setText("<color=#ff0000>R</color>G");
    EXPECT_EQ(text->mesh().vertexCount(), 8);
    EXPECT_TRUE(text->mesh().colors()[0] == Color::red());
}
