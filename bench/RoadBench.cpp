// Road element figures: bending the built-in road's template along a 1 km curved path (one slot mesh
// of 10 m copies welded together), laying its six lane lines along the same path, and scattering
// posts along 10 km of chained lines. Each run prints what it made (vertices, line points, objects
// placed), so a faster figure cannot come from doing less.
#include <benchmark/benchmark.h>

#include <map>

#include "content/world/RoadContent.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Paths.h"
#include "engine/resources/Resources.h"
#include "engine/render/Primitives.h"
#include "world/roads/ObjectScatterer.h"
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
        // An S bend of about a kilometre.
        road->controlPoints = {Vector3(0, 0, 0), Vector3(0, 0, 400), Vector3(300, 0, 550), Vector3(300, 0, 950)};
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

// Lines linked in the order they were added, as the road elements of a chain link theirs.
struct ListChain : RoadLine::Chain {
    std::vector<RoadLine*> lines;
    std::map<const RoadLine*, std::size_t> at;
    RoadLine* step(const RoadLine& l, int d) {
        auto it = at.find(&l);
        if (it == at.end()) return nullptr;
        const long j = long(it->second) + d;
        return j >= 0 && j < long(lines.size()) ? lines[std::size_t(j)] : nullptr;
    }
    RoadLine* previousLine(const RoadLine& l) override { return step(l, -1); }
    RoadLine* nextLine(const RoadLine& l) override { return step(l, 1); }
};

// 10 km of posts: 100 chained lines of 100 m (a point every 4 m), a 2 m post every 10 m, which is
// about the 999 picks a chain takes at most.
void BM_ScatterTenKilometres(benchmark::State& state) {
    RoadRig rig;
    ListChain chain;
    GameObject* post = GameObject::createTemplate("Post");
    Primitives::createChild(post->transform(), PrimitiveType::Cube, "Body", nullptr, {0, 0.5f, 0}, {0.2f, 1, 2}, Quaternion::identity());
    auto* def = GameObject::create("Definition")->addComponent<ScatterDefinition>();
    def->objs = {post};
    def->minSpace = 8.0f;
    std::vector<ObjectScatterer*> lines;
    for (int i = 0; i < 100; ++i) {
        auto* s = GameObject::create("Fence")->addComponent<ObjectScatterer>();
        s->def = def;
        static_cast<RoadLine*>(s)->chain = &chain;
        std::vector<Vector3> p, f, r;
        for (int k = 0; k <= 25; ++k) {
            p.emplace_back(0, 0, float(i) * 100.0f + float(k) * 4.0f);
            f.emplace_back(0, 0, 1);
            r.emplace_back(1, 0, 0);
        }
        s->setGeometry(p, r, f, Bounds());
        chain.at[s] = chain.lines.size();
        chain.lines.push_back(s);
        lines.push_back(s);
    }
    std::size_t placed = 0;
    for (auto _ : state) {
        lines.front()->regenerateChain();
        placed = 0;
        for (ObjectScatterer* s : lines) placed += s->instances.size() - 1;
    }
    state.counters["objects"] = double(placed);
    state.counters["objects_per_s"] = benchmark::Counter(double(placed), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScatterTenKilometres)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
