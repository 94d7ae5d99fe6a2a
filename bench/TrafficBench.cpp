// The traffic's AI step: one 10 Hz step of the hub over 50, 200 and 1000 drivers (each with its
// agent and obstacle volume) on a grid of roads, against the 100 ms the step may take. Then, with
// `--game`, the headless game on the built-in map with 50 AI cars on the road, its frame time.
//
//   ./build/bench/bench_TrafficBench            (Google Benchmark: the AI step)
//   ./build/bench/bench_TrafficBench --game [seconds]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameScenes.h"
#include "bench/BenchGame.h"
#include "core/persistence/FileBlock.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "environment/player/Player.h"
#include "roads/NavGraph.h"
#include "roads/RoadGraphNode.h"
#include "vehicles/traffic/AiDriver.h"
#include "vehicles/traffic/TrafficAgent.h"
#include "vehicles/traffic/TrafficSimulation.h"
#include "vehicles/traffic/TrafficSpawner.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "world/mapfile/WorldMapStore.h"

using namespace engine;
using Clk = std::chrono::steady_clock;

namespace {

// A grid of one-way lanes: rows along x and columns along z, 40 m apart, nodes every 10 m, 1 km square.
std::vector<std::uint8_t> gridStream() {
    // Lines run from 0 to 1000 in steps of 40, so there are 26 rows and 26 columns of 101 nodes
    // each, 5252 in all. The 50 m cells decide only which block a node is stored in, so a lane
    // crosses many of them.
    const float step = 10.0f, size = 1000.0f, spacing = 40.0f, cell = 50.0f;
    std::map<Vector2Int, std::vector<std::shared_ptr<RoadGraphNode>>, CellOrder> cells;
    auto add = [&](Vector3 p) {
        const Vector2Int c{int(std::floor(p.x / cell)), int(std::floor(p.z / cell))};
        auto& list = cells[c];
        // The node's key is its cell plus its slot in that cell's list, and the size is read
        // before the push, so the first node gets slot 0. Blocks are written in list order below,
        // so reordering a list would break the links, which hold keys and not pointers.
        list.push_back(std::make_shared<RoadGraphNode>(nullptr, RoadNodeRef{c, std::int16_t(list.size())}, p));
        return list.back();
    };
    auto link = [](const std::shared_ptr<RoadGraphNode>& a, const std::shared_ptr<RoadGraphNode>& b) {
        // Plain links go both ways, while the forward and backward ones keep the direction of
        // travel from a to b.
        a->links.push_back(b->key), b->links.push_back(a->key);
        a->forwardLinks.push_back(b->key), b->backwardLinks.push_back(a->key);
        a->straightForward = b->key, b->straightBackward = a->key;
    };
    for (float line = 0; line <= size; line += spacing)
        for (int axis = 0; axis < 2; ++axis) {
            // Starts empty for each lane, so the last node of one lane is not joined to the first
            // of the next. Rows and columns are never linked to each other either.
            std::shared_ptr<RoadGraphNode> prev;
            for (float t = 0; t <= size; t += step) {
                auto n = add(axis == 0 ? Vector3(t, 0, line) : Vector3(line + 2, 0, t));
                if (prev) link(prev, n);
                prev = n;
            }
        }
    MemoryStream m;
    BinaryWriter w(m);
    w.writeInt32(std::int32_t(cells.size()));
    const std::int64_t directory = w.position();
    // Reserves the directory with zeros, because a block's position and length are known only once
    // it is written. Each entry must have the same fields and widths as the final one, or filling
    // it in would run into the first block.
    for (std::size_t i = 0; i < cells.size(); ++i) w.writeInt32(0), w.writeInt32(0), w.writeInt64(0), w.writeInt64(0);
    std::vector<std::pair<Vector2Int, FileBlock>> blocks;
    for (auto& [c, list] : cells) {
        const std::int64_t at = w.position();
        w.writeInt32(std::int32_t(list.size()));
        for (auto& n : list) w.writeBool(true), n->save(w);
        // The length runs from the block's node count to the end of its last node.
        blocks.push_back({c, FileBlock::fromPosLength(at, w.position() - at)});
    }
    w.seek(directory);
    for (auto& [c, b] : blocks) w.writeInt32(c.x), w.writeInt32(c.y), w.writeInt64(b.pos), w.writeInt64(b.length);
    return m.takeBytes();
}

// Holds a road graph and a hub with n drivers. The runtime is declared first, so it exists before
// the constructor body creates objects and is destroyed after the agent and driver lists.
struct StepWorld {
    Runtime runtime{std::make_unique<FixedStepClock>(1.0 / 60.0)};
    TrafficSimulation* hub = nullptr;
    NavGraph* graph = nullptr;
    std::vector<std::shared_ptr<TrafficAgentState>> agents;
    std::vector<std::shared_ptr<AiDriverState>> drivers;
    explicit StepWorld(int n) {
        GameObject::create("Dispatcher")->addComponent<MainThreadDispatcher>();
        GameObject* g = GameObject::create("RoadGraph");
        // The object stays inactive while the graph's kind, main flag and data are set, so they
        // are all in place when it is activated.
        g->setActive(false);
        graph = g->addComponent<NavGraph>();
        graph->type = NavGraphKind::Road;
        graph->isMain = true;
        graph->data = NavGraph::encodeBase64(gridStream());
        g->setActive(true);
        hub = GameObject::create("Traffic")->addComponent<TrafficSimulation>();
        hub->setEnabled(false);  // no loops: the benchmark runs the steps
        VehicleKindFlags car;
        car.car = true;
        for (int i = 0; i < n; ++i) {
            // Spreads the starts over the grid, each on a row: driver 30 gets x = 1110 % 1000 =
            // 110 and z = 4 * 40 = 160. As 37 shares no factor with 1000, the x values do not
            // repeat within 1000 drivers.
            const Vector3 at(float((i * 37) % 1000), 0, float((i % 26) * 40));
            LanePosition lane = graph->nearestLanePosition(at, 30.0f);
            auto agent = std::make_shared<TrafficAgentState>(&car, 3.0f);
            // Gives scattered but distinct ids, since 7919 and 99999 share no factor: driver 13
            // gets 102947 % 99999 = 2948.
            agent->setVehicleID(i * 7919 % 99999);
            agent->setPose(lane.position(), Quaternion::lookRotation(lane.direction()));
            agent->setVelocity(lane.direction() * 10.0f);
            auto driver = std::make_shared<AiDriverState>();
            driver->agent = agent;
            driver->lane = driver->target = lane;
            driver->advance = 1.0f;
            driver->lookAhead = 9.0f;
            driver->curveOffsetFactor = 2.0f;
            driver->maxAreaDistanceToBrake = 40.0f;
            // Matches the factor of the agent's velocity above, so driver and agent start out in
            // agreement.
            driver->speed.store(10.0f);
            hub->addAgent(agent);
            hub->addDriver(driver);
            agents.push_back(agent);
            drivers.push_back(driver);
        }
        runtime.runFrame();
        hub->runStep();  // cells loaded before timing
    }
};

// The world is built before the loop and stays out of the timing. Its state carries over from step
// to step, and no frame runs in between.
void AiStep(benchmark::State& state) {
    Log::setEcho(false);
    StepWorld world(int(state.range(0)));
    // The benchmark reports an average per step, which can hide a single slow one, so the longest
    // step is kept to set beside the budget.
    double worst = 0;
    for (auto _ : state) {
        const auto t = Clk::now();
        world.hub->runStep();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clk::now() - t).count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["budget_ms"] = TrafficSimulation::stepMilliseconds;
}
BENCHMARK(AiStep)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The headless game with 50 AI cars around the player standing at the start.
int runGame(double seconds) {
    Log::setEcho(false);
    // The process id in the name keeps runs at the same time from sharing a data folder.
    auto data = std::filesystem::temp_directory_path() / ("openhaul-traffic-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Paths::setPersistentDataPath(data);
    Paths::setContentPath(OPENHAUL_CONTENT_DIR);
    Resources::addFileRoot(OPENHAUL_CONTENT_DIR);
    int code = 0;
    {
        // The runtime lives in this inner block so that it is gone before its data folder is
        // removed below.
        Runtime runtime(std::make_unique<FixedStepClock>(1.0 / 60.0));
        [[maybe_unused]] ScriptedInput input;  // the game reads no real keyboard
        if (!bench::loadBuiltInMap(runtime, true)) return 1;
        TrafficSpawner& sp = *TrafficSpawner::instance;
        sp.maxCars = 50;
        sp.minDelay = sp.maxDelay = 0.0f;
        sp.distance = 60.0f;
        // Filling ends at the cap or after 120 s of real time. In the second case the measurement
        // starts with fewer cars, which the printed average shows.
        auto until = Clk::now() + std::chrono::seconds(120);
        while (int(sp.activeCars().size()) < sp.cap() && Clk::now() < until) runtime.runFrame();
        runtime.system<RenderSystem>().setRenderCamerasHeadless(true);
        std::vector<double> frames, steps;
        std::size_t cars = 0;
        TrafficSimulation* hub = TrafficSimulation::instance;
        // Starts from the current count, so steps made while the road filled up are left out.
        std::int64_t seenSteps = hub ? hub->steps() : 0;
        const auto began = Clk::now();
        // Counts frames, not real time: 20 s means 1200 frames, however long they take, which is
        // why the wall time is measured separately.
        for (int i = 0; i < int(seconds * 60); ++i) {
            const auto t = Clk::now();
            runtime.runFrame();
            frames.push_back(std::chrono::duration<double, std::milli>(Clk::now() - t).count());
            cars += sp.activeCars().size();
            // Each AI step seen once (the loop runs ten a second beside the frames).
            if (hub && hub->steps() != seenSteps) {
                seenSteps = hub->steps();
                // If the counter moves by two within one frame, only the latest step's time is
                // recorded.
                steps.push_back(hub->lastStepMilliseconds());
            }
        }
        const double wall = std::chrono::duration<double>(Clk::now() - began).count();
        // Sorted so that percentiles can be read by index: of 1200 frames, the median is at 600
        // and the 95th percentile at 1140. The list has at least 60 entries, as the caller passes
        // no less than one second.
        std::sort(frames.begin(), frames.end());
        double sum = 0;
        for (double f : frames) sum += f;
        std::printf("Headless game with AI traffic (cap %d, %.1f cars on average over %zu frames)\n", sp.cap(),
                    double(cars) / double(frames.size()), frames.size());
        std::printf("  frame  mean %7.3f ms   median %7.3f ms   95th %7.3f ms   max %7.3f ms   (16.667 ms at 60 frames/s)\n",
                    sum / double(frames.size()), frames[frames.size() / 2], frames[frames.size() * 95 / 100], frames.back());
        // The list can be empty, and the mean and the indexing below need at least one step.
        if (!steps.empty()) {
            std::sort(steps.begin(), steps.end());
            double stepSum = 0;
            for (double s : steps) stepSum += s;
            std::printf("  AI step mean %7.3f ms   median %7.3f ms   95th %7.3f ms   max %7.3f ms   (%zu steps in %.1f s; budget %d ms)\n",
                        stepSum / double(steps.size()), steps[steps.size() / 2], steps[steps.size() * 95 / 100],
                        steps.back(), steps.size(), wall, TrafficSimulation::stepMilliseconds);
        } else {
            std::printf("  no AI step ran in %.1f s\n", wall);
        }
    }
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw, and a folder that does not
    // exist is no error.
    std::filesystem::remove_all(data, ec);
    std::filesystem::remove_all(data.string() + "-cloud", ec);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // The switch counts only as the first argument and is handled before the benchmark library
    // reads the command line. Without a number the game runs 20 s; a smaller value than 1, or text
    // that atof reads as 0, becomes 1 s.
    if (argc > 1 && std::strcmp(argv[1], "--game") == 0) return runGame(argc > 2 ? std::max(1.0, std::atof(argv[2])) : 20.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
