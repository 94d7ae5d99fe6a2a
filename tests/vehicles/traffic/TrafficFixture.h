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
    // Steps frames until `done` holds, with a wall-clock limit so a busy machine only waits longer.
    bool waitFor(const std::function<bool()>& done, double wallSeconds = 60.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            w.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

}  // namespace traffic_test
