// Timed run: frames per second and draw calls per frame of a 1 km x 1 km terrain with 2000 trees and
// 500 boxes at 1280 x 720 (run under xvfb-run for Mesa's software OpenGL), beside the floor of the same
// run: one lit box on a cleared screen, drawn and presented the same way. Prints figures; asserts
// nothing. Usage: xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/bench_RenderBench [frames [picture.png]]
// (the picture: the scene's first view, saved after the timed frames, to look at).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Perlin.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/Terrain.h"

using namespace engine;

namespace {
std::shared_ptr<Texture2D> solid(Color c) {
    auto t = Texture2D::create(4, 4);
    t->fill(c);
    t->apply();
    return t;
}

// Builds the one tree that all 2000 instances refer to: a trunk and a crown under a template root,
// each with a shared primitive mesh and its own material.
GameObject* treeTemplate() {
    GameObject* root = GameObject::createTemplate("Tree");
    auto bark = Material::create("Standard");
    bark->setColor({0.4f, 0.25f, 0.1f, 1});
    auto leaves = Material::create("Standard");
    leaves->setColor({0.1f, 0.45f, 0.1f, 1});
    GameObject* trunk = GameObject::create("Trunk", root->transform());
    trunk->transform()->setLocalPosition({0, 2, 0});
    trunk->transform()->setLocalScale({0.6f, 2, 0.6f});
    trunk->addComponent<MeshFilter>()->setSharedMesh(Primitives::shared(PrimitiveType::Cylinder));
    trunk->addComponent<MeshRenderer>()->setSharedMaterial(bark);
    GameObject* crown = GameObject::create("Crown", root->transform());
    crown->transform()->setLocalPosition({0, 6, 0});
    crown->transform()->setLocalScale({4, 5, 4});
    crown->addComponent<MeshFilter>()->setSharedMesh(Primitives::shared(PrimitiveType::Sphere));
    crown->addComponent<MeshRenderer>()->setSharedMaterial(leaves);
    return root;
}
}  // namespace

int main(int argc, char** argv) {
    // At least 10 frames: "3" gives 10, and so does text that is not a number, since atoi returns
    // 0 for it. The count is a divisor further down.
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
    // Opened before the runtime is made, so it is also destroyed after it. Without a window there
    // is nothing to measure and the exit code is 1.
    auto window = SdlWindow::open({"OpenHaul render benchmark", 1280, 720, false, false});
    if (!window) {
        std::printf("No OpenGL window: run under xvfb-run -a -s \"-screen 0 1280x720x24\"\n");
        return 1;
    }
    // Scene time moves 1/60 s per frame however long the frame takes; the timings come from
    // steady_clock instead.
    Runtime runtime(std::make_unique<FixedStepClock>(1.0 / 60.0));
    // A fixed seed, so trees and boxes stand in the same places on each run and figures can be
    // compared.
    Random::State rng(7);
    RenderSettings::setFog(true);
    RenderSettings::setFogColor({0.6f, 0.7f, 0.8f, 1});
    RenderSettings::setFogStartDistance(200);
    RenderSettings::setFogEndDistance(900);

    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(45, 30, 0));
    sun->addComponent<Light>()->setType(LightType::Directional);
    GameObject* camObj = GameObject::create("Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    // From its circle of radius 300 the camera is at most about 1007 m from a terrain corner (300
    // + 707), so the far plane cuts nothing off.
    cam->setFarClipPlane(1500);
    cam->setClearFlags(CameraClearFlags::SolidColor);
    // The same colour as the fog, so ground fading out beyond 900 m blends into the background.
    cam->setBackgroundColor({0.6f, 0.7f, 0.8f, 1});
    // Wall-clock seconds of `n` frames, each finished on the device (glFinish stands for the present,
    // without the frame-rate cap).
    auto timeFrames = [&](int n, auto&& beforeFrame) {
        for (int i = 0; i < 3; ++i) {  // warm-up: uploads and shader compiles
            // Warm-up uses the view of frame 0, the one the timed frames start from.
            beforeFrame(0);
            window->pumpEvents();
            runtime.runFrame();
        }
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < n; ++f) {
            beforeFrame(f);
            window->pumpEvents();
            runtime.runFrame();
            // Waits for the drawing to finish. Without it, commands still queued could fall
            // outside the measured time.
            window->device().readPixels(nullptr, {0, 0, 1, 1});
        }
        // The total for all n frames, warm-up excluded; callers divide by the count themselves.
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    // The floor: what this machine's OpenGL does with next to nothing to draw.
    GameObject* lone = Primitives::create(PrimitiveType::Cube);
    camObj->transform()->setPosition({0, 1, -5});
    camObj->transform()->lookAt({0, 0, 0});
    // Timed before the terrain exists, with the same sun, fog and camera and the same number of
    // frames as the scene, so the two totals can be divided directly.
    const double floorSecs = timeFrames(frames, [](int) {});
    // The cube has to go before the scene is built, or it would be drawn and counted there as
    // well.
    destroyImmediate(lone);

    auto data = TerrainData::create();
    // Must match the 513 x 513 array passed to setHeights. 512 cells over 1000 m put the samples
    // about 1.95 m apart.
    data->setHeightmapResolution(513);
    data->setSize({1000, 120, 1000});
    Array2D<float> h(513, 513);
    // Two layers of noise: broad hills that change over about 100 samples (195 m) with weight 0.3,
    // and finer bumps over about 17 samples (33 m) with weight 0.05.
    for (int z = 0; z < 513; ++z)
        for (int x = 0; x < 513; ++x)
            h(z, x) = 0.3f * Perlin::noise(float(x) * 0.01f, float(z) * 0.01f) + 0.05f * Perlin::noise(float(x) * 0.06f, float(z) * 0.06f);
    data->setHeights(0, 0, h);
    data->setTerrainLayers({TerrainLayer{solid({0.25f, 0.55f, 0.2f, 1}), nullptr, {10, 10}, {}},
                            TerrainLayer{solid({0.5f, 0.45f, 0.35f, 1}), nullptr, {8, 8}, {}}});
    GameObject* tree = treeTemplate();
    data->setTreePrototypes({TreePrototype{tree, 0.0f}});
    std::vector<TreeInstance> trees;
    for (int i = 0; i < 2000; ++i) {
        TreeInstance t;
        // Tree places are fractions of the terrain, unlike the boxes' metres: 0.25 is 250 m from
        // its corner, which is -250 in the world.
        t.position = {rng.range(0.0f, 1.0f), 0, rng.range(0.0f, 1.0f)};
        // One number for height and width keeps the tree's proportions.
        t.heightScale = t.widthScale = rng.range(0.8f, 1.2f);
        t.rotation = rng.range(0.0f, 6.28f);
        trees.push_back(t);
    }
    data->setTreeInstances(trees, true);
    GameObject* tg = GameObject::create("Terrain");
    // Centres the 1000 m terrain on the origin, the point the camera circles.
    tg->transform()->setPosition({-500, 0, -500});
    auto* terrain = tg->addComponent<Terrain>();
    terrain->setTerrainData(data);

    auto boxMat = Material::create("Standard");
    boxMat->setColor({0.8f, 0.3f, 0.2f, 1});
    for (int i = 0; i < 500; ++i) {
        GameObject* b = Primitives::create(PrimitiveType::Cube);
        float x = rng.range(-450.0f, 450.0f), z = rng.range(-450.0f, 450.0f);
        // sampleHeight needs the terrain data set above. 1.5 is half the scale of 3, so with
        // ground at 10 the centre is at 11.5 and the base rests on the sampled height.
        b->transform()->setPosition({x, terrain->sampleHeight({x, 0, z}) + 1.5f, z});
        b->transform()->setLocalScale({3, 3, 3});
        b->getComponent<MeshRenderer>()->setSharedMaterial(boxMat);
    }
    auto& rs = runtime.system<RenderSystem>();
    long long drawCalls = 0, triangles = 0;
    int chunks = 0, drawnTrees = 0, sampled = 0;
    // The camera makes one lap over the run, at radius 300 and 40 above the ground below it,
    // looking inwards. A quarter of the way through, the angle is 1.57 and it stands near x = 0, z
    // = 300.
    const double secs = timeFrames(frames, [&](int f) {
        float a = float(f) / float(frames) * 6.28f;
        Vector3 p(std::cos(a) * 300.0f, 0, std::sin(a) * 300.0f);
        p.y = terrain->sampleHeight(p) + 40.0f;
        camObj->transform()->setPosition(p);
        camObj->transform()->lookAt({0, 30, 0});
    });
    // The counts of one more turn (the timed one is not slowed by reading them).
    for (int f = 0; f < frames; f += std::max(1, frames / 20)) {
        // The same path as the timed lap, so the counts describe views that were timed; keep the
        // two in step. 120 frames give a stride of 6 and 20 samples; 10 frames give a stride of 1
        // and 10 samples.
        float a = float(f) / float(frames) * 6.28f;
        Vector3 p(std::cos(a) * 300.0f, 0, std::sin(a) * 300.0f);
        p.y = terrain->sampleHeight(p) + 40.0f;
        camObj->transform()->setPosition(p);
        camObj->transform()->lookAt({0, 30, 0});
        window->pumpEvents();
        runtime.runFrame();
        // Read after runFrame, so the numbers belong to the frame just drawn.
        RenderStats s = rs.lastFrameStats();
        drawCalls += s.drawCalls;
        triangles += s.triangles;
        chunks += terrain->lastDrawnChunks();
        drawnTrees += terrain->lastDrawnTrees();
        // The divisor for the averages below. The loop runs at least once, because frames is at
        // least 10.
        ++sampled;
    }
    std::printf("RenderBench: 1 km^2 terrain (513^2 heights), 2000 trees, 500 boxes, 1280 x 720, %d frames\n", frames);
    std::printf("  frames per second      %.1f\n", frames / secs);
    std::printf("  floor (one lit box)    %.1f frames per second; the scene takes %.1f x the floor's frame time\n",
                frames / floorSecs, secs / floorSecs);
    std::printf("  draw calls per frame   %.1f\n", double(drawCalls) / sampled);
    std::printf("  triangles per frame    %.0f\n", double(triangles) / sampled);
    std::printf("  terrain chunks drawn   %.1f of %d\n", double(chunks) / sampled, terrain->chunkCount());
    std::printf("  trees drawn per frame  %.1f\n", double(drawnTrees) / sampled);
    if (argc > 2) {
        // Angle 0 of the lap, the view of frame 0.
        Vector3 p(300.0f, 0, 0);
        p.y = terrain->sampleHeight(p) + 40.0f;
        camObj->transform()->setPosition(p);
        camObj->transform()->lookAt({0, 30, 0});
        // The request comes before the frame: it is the runFrame below that draws the picture to
        // be saved.
        ScreenCapture::captureScreenshot(argv[2]);
        window->pumpEvents();
        runtime.runFrame();
    }
    // Shut down explicitly while the window and its device still exist.
    runtime.shutdown();
    return 0;
}
