// Road element figures: bending the built-in road's template along a 1 km curved path (one slot mesh
// of 10 m copies welded together) and laying its six lane lines along the same path. Each run prints
// the vertices made and the line points laid, so a faster figure cannot come from doing less.
#include <benchmark/benchmark.h>

#include "content/world/RoadContent.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Paths.h"
#include "engine/resources/Resources.h"
#include "world/roads/RoadElement.h"
#include "world/roads/RoadMeshBender.h"

using namespace engine;

namespace {

struct RoadRig {
    std::unique_ptr<Runtime> runtime;
    RoadElement* road = nullptr;
    RoadRig() {
        Log::setEcho(false);
        Paths::setContentPath(OPENHAUL_CONTENT_DIR);
        Resources::setFileRoots({OPENHAUL_CONTENT_DIR});
        runtime = std::make_unique<Runtime>(std::make_unique<FixedStepClock>(1.0 / 60.0));
        GameObject::create("Dispatcher")->addComponent<MainThreadDispatcher>();
        auto* tpl = Resources::load<GameObject>(std::string("Editor/Final/") + RoadContent::roadUid);
        GameObject* copy = instantiate(tpl);
        road = copy->getComponent<RoadElement>();
        road->original = tpl->getComponent<RoadElement>();
        road->initInstance(false);
        // A kilometre-long S bend.
        road->controlPoints = {Vector3(0, 0, 0), Vector3(0, 0, 600), Vector3(500, 0, 400), Vector3(500, 0, 1000)};
        road->sideVectors = {Vector3(1, 0, 0), Vector3(), Vector3(), Vector3(1, 0, 0)};
        road->sampleCurve();
        road->updateWorldTransforms();
    }
};

void BM_BendOneKilometre(benchmark::State& state) {
    RoadRig rig;
    RoadElement& r = *rig.road;
    std::size_t vertices = 0;
    for (auto _ : state) {
        SafeMesh m = r.buildSlotMesh(r.ts[0], *r.templateMeshes[0], true, true, false);
        vertices = m.vertices.size();
        benchmark::DoNotOptimize(m.vertices.data());
    }
    state.counters["path_m"] = RoadElement::pathLength(r.pathPoints);
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_BendOneKilometre)->Unit(benchmark::kMillisecond);

void BM_PlaceLinesOfOneKilometre(benchmark::State& state) {
    RoadRig rig;
    RoadElement& r = *rig.road;
    std::size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (std::size_t i = 0; i < r.lines.size(); ++i) {
            r.placeLine(i, r.lts[i], *r.templateLines[i], true);
            auto held = r.lines[i]->lock();
            points += r.lines[i]->vs().size();
        }
    }
    state.counters["lines"] = double(r.lines.size());
    state.counters["points"] = double(points);
}
BENCHMARK(BM_PlaceLinesOfOneKilometre)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
