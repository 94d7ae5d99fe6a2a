// The UI's per-frame cost on a screen like the game's longer lists: a scrolling column of N rows, each
// a button with a label and an icon, under a vertical layout and a size fitter. Figures: a full layout
// rebuild, building the ImGui draw data, hit-testing one pointer, and a whole headless frame. The hit
// test's floor is a scan of the rows' screen rectangles for the pointer, the draw data's the same list
// with only the rows in view; the end prints the ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

struct Screen {
    std::unique_ptr<Runtime> runtime;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

Screen makeScreen(int rows) {
    Log::setEcho(false);
    Screen s;
    s.runtime = std::make_unique<Runtime>(std::make_unique<FixedStepClock>(1.0 / 60.0));
    s.canvas = UIFactory::createCanvas("Canvas");
    s.events = GameObject::create("EventSystem")->addComponent<EventSystem>();
    ScrollRect* scroll = UIFactory::createScrollView(s.canvas->transform(), "List", {600, 600});
    auto* column = scroll->content()->gameObject()->addComponent<VerticalLayoutGroup>();
    column->spacing = 4;
    column->childForceExpandHeight = false;
    scroll->content()->gameObject()->addComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < rows; ++i) {
        Button* row = UIFactory::createButton(scroll->content()->transform(), "Row" + std::to_string(i),
                                              "Contract <color=#FFAA00>" + std::to_string(i * 137) + " t</color> to Harbour", {580, 48});
        row->gameObject()->addComponent<LayoutElement>()->setPreferredHeight(48);
        UIFactory::createImage(row->transform(), "Icon", Color::green(), {32, 32});
    }
    s.runtime->runFrame();
    return s;
}

void BM_UiLayoutRebuild(benchmark::State& state) {
    Screen s = makeScreen(int(state.range(0)));
    for (auto _ : state) LayoutRebuilder::forceRebuildLayoutImmediate(s.canvas->rectTransform());
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_UiLayoutRebuild)->Arg(50)->Arg(300)->Unit(benchmark::kMicrosecond);

// Microseconds per draw-data build by row count; row count 0 holds the floor's.
std::map<int, double> gDrawUs;

void BM_UiBuildDrawData(benchmark::State& state) {
    Screen s = makeScreen(int(state.range(0)));
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const ImDrawData* d = UISystem::get().buildDrawData();
        benchmark::DoNotOptimize(d);
    }
    gDrawUs[int(state.range(0))] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_UiBuildDrawData)->Arg(50)->Arg(300)->Unit(benchmark::kMicrosecond);

// The draw data's floor: the same list holding only the rows that fit its viewport (12 of 48 px, 4
// apart, in 600), so the same rows are drawn; what the longer lists cost beyond it is the rows out
// of view.
void BM_UiBuildDrawDataFloor(benchmark::State& state) {
    Screen s = makeScreen(12);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const ImDrawData* d = UISystem::get().buildDrawData();
        benchmark::DoNotOptimize(d);
    }
    gDrawUs[0] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
}
BENCHMARK(BM_UiBuildDrawDataFloor)->Unit(benchmark::kMicrosecond);

// Nanoseconds per hit test by row count: the event system's (a repeat within a frame, the first after
// a change of the UI) and the floor's.
std::map<int, double> gHitNs[3];

double nsPer(const benchmark::State& state, std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(state.iterations());
}

void BM_UiRaycast(benchmark::State& state) {
    Screen s = makeScreen(int(state.range(0)));
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(s.events->raycast({640, 360}));
    gHitNs[0][int(state.range(0))] = nsPer(state, std::chrono::steady_clock::now() - start);
    state.counters["rows"] = double(state.range(0));
    GameObject* hit = s.events->raycast({640, 360}).gameObject.get();
    state.SetLabel(std::string("hit ") + (hit ? hit->name() : "nothing"));
}
BENCHMARK(BM_UiRaycast)->Arg(50)->Arg(300)->Unit(benchmark::kMicrosecond);

// The first hit test after the UI changed (a new frame in a moving UI): the tree is walked again.
void BM_UiRaycastAfterChange(benchmark::State& state) {
    Screen s = makeScreen(int(state.range(0)));
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        RectTransform::markLayoutChanged();
        benchmark::DoNotOptimize(s.events->raycast({640, 360}));
    }
    gHitNs[2][int(state.range(0))] = nsPer(state, std::chrono::steady_clock::now() - start);
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_UiRaycastAfterChange)->Arg(50)->Arg(300)->Unit(benchmark::kMicrosecond);

// The floor: the rows' screen rectangles scanned for the pointer, topmost first.
void BM_UiRaycastFloorScan(benchmark::State& state) {
    Screen s = makeScreen(int(state.range(0)));
    std::vector<std::pair<Rect, GameObject*>> rows;
    for (auto* b : findObjectsOfType<Button>())
        rows.push_back({RectTransformUtility::screenRect(RectTransform::of(b->gameObject()), nullptr), b->gameObject()});
    Vector2 p{640, 360};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        GameObject* found = nullptr;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (it->first.contains(p)) {
                found = it->second;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    gHitNs[1][int(state.range(0))] = nsPer(state, std::chrono::steady_clock::now() - start);
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_UiRaycastFloorScan)->Arg(50)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_UiHeadlessFrame(benchmark::State& state) {
    Screen s = makeScreen(int(state.range(0)));
    for (auto _ : state) s.runtime->runFrame();
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_UiHeadlessFrame)->Arg(50)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [rows, ours] : gHitNs[0])
        if (auto it = gHitNs[1].find(rows); it != gHitNs[1].end() && it->second > 0) {
            const double changed = gHitNs[2].count(rows) ? gHitNs[2][rows] : 0.0;
            std::printf("hit test, %3d rows: %.0f ns within a frame, %.0f ns after a change; floor (point-in-rectangle "
                        "scan) %.1f ns: %.1fx / %.1fx (goal <= 5x)\n",
                        rows, ours, changed, it->second, ours / it->second, changed / it->second);
        }
    if (gDrawUs.count(0) && gDrawUs[0] > 0)
        for (auto& [rows, us] : gDrawUs)
            if (rows > 0)
                std::printf("draw data, %3d rows: %.1f us; floor (only the 12 rows in view) %.1f us: %.2fx\n", rows, us,
                            gDrawUs[0], us / gDrawUs[0]);
    return 0;
}
