// The frame loop's own cost: frames with many updating components, and copying templates.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Spinner : Cloneable<Spinner> {
    float angle = 0.0f;
    void update() override { angle += 1.0f; }
};

struct Part : Cloneable<Part> {
    Ref<Transform> anchor;
    float value = 1.0f;
};

std::unique_ptr<Runtime> makeRuntime() {
    Log::setEcho(false);
    return std::make_unique<Runtime>(std::make_unique<FixedStepClock>(1.0 / 60.0));
}

// Time per frame with N objects each carrying one component that updates.
void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    auto rt = makeRuntime();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::create("Obj")->addComponent<Spinner>();
    rt->runFrame();  // starts everything
    for (auto _ : state) rt->runFrame();
    state.counters["objects"] = n;
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Copies of a 50-object template (one root, 49 children in two levels, each with a component that
// refers back into the tree), counted in objects per second.
void BM_InstantiateTemplate50(benchmark::State& state) {
    auto rt = makeRuntime();
    GameObject* tpl = GameObject::createTemplate("Template");
    Transform* mid = nullptr;
    for (int i = 0; i < 49; ++i) {
        Transform* parent = (i % 7 == 0 || !mid) ? tpl->transform() : mid;
        GameObject* c = GameObject::create("Child", parent);
        if (parent == tpl->transform()) mid = c->transform();
        c->addComponent<Part>()->anchor = tpl->transform();
    }
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(instantiate(tpl));
        if (made.size() == 200) {
            state.PauseTiming();
            for (auto* g : made) destroyImmediate(g);
            made.clear();
            state.ResumeTiming();
        }
    }
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 50.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InstantiateTemplate50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
