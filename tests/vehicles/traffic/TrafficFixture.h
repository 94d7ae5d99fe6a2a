#pragma once
// A headless world with the dispatcher, the traffic hub and a main road graph drawn in code.
#include <chrono>
#include <functional>
#include <thread>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "roads/NavGraph.h"
#include "tests/roads/GraphFixture.h"
#include "tests/support/TestWorld.h"
#include "vehicles/traffic/TrafficSimulation.h"

namespace traffic_test {

using namespace engine;

// The main graph of a kind from a sketch.
inline NavGraph* mainGraph(const test::GraphSketch& sketch, NavGraphKind kind = NavGraphKind::Road) {
    GameObject* g = GameObject::create(kind == NavGraphKind::Road ? "RoadGraph" : "HumanGraph");
    g->setActive(false);
    auto* graph = g->addComponent<NavGraph>();
    graph->type = kind;
    graph->isMain = true;
    graph->data = NavGraph::encodeBase64(sketch.stream());
    g->setActive(true);
    return graph;
}

// A straight one-way chain of nodes every `step` metres.
inline std::vector<int> straightLane(test::GraphSketch& s, Vector3 from, Vector3 to, float step = 10.0f) {
    std::vector<Vector3> pts;
    const float len = Vector3::distance(from, to);
    const int n = int(len / step);
    for (int i = 0; i <= n; ++i) pts.push_back(Vector3::lerp(from, to, float(i) / float(n)));
    return s.chain(pts);
}

// Frames at the game's pace between frames and AI steps (ten steps a second, six frames a step):
// every sixth frame waits, on the wall clock, for the hub's next step, so the drivers' plans keep up
// with the frames however busy the machine is. The wait runs the work the traffic thread hands the
// frame thread, which a step may wait for.
struct TrafficPace {
    int frames = 0;
    std::int64_t lastStep = 0;
    void frame(test::TestWorld& w) {
        w.step(1);
        TrafficSimulation* hub = TrafficSimulation::instance;
        if (!hub || !hub->active() || ++frames % 6 != 0) return;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (hub->steps() <= lastStep && std::chrono::steady_clock::now() < until) {
            MainThreadDispatcher::drainQueue(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        lastStep = hub->steps();
    }
};

struct TrafficWorld {
    test::TestWorld w;
    TrafficSimulation* hub = nullptr;
    Camera* camera = nullptr;
    // Without loops the hub stays disabled from the start (its loops never start) and the test runs
    // the AI steps itself.
    explicit TrafficWorld(bool loops = true) {
        w.create("Dispatcher")->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        GameObject* cam = w.create("Camera");
        camera = cam->addComponent<Camera>();
        cam->setTag("MainCamera");
        hub = w.create("Traffic")->addComponent<TrafficSimulation>();
        if (!loops) hub->setEnabled(false);
        w.step(1);
    }
    void frame() { pace.frame(w); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Steps frames until `done` holds, with a wall-clock limit so a busy machine only waits longer.
    bool waitFor(const std::function<bool()>& done, double wallSeconds = 60.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            frame();
        }
        return true;
    }

    TrafficPace pace;
};

}  // namespace traffic_test
