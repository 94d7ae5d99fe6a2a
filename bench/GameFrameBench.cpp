// A timed headless run of the real game on the built-in map: start, load, get into the starter truck
// and drive it at full throttle, measuring every frame. Prints the frame time split into simulation
// (physics, vehicles, behaviours), streaming (the frame thread's share: records and tiles handed over
// by the worker threads) and rendering (culling and submission; headless has no GPU to wait for), and
// the peak memory of the process, beside the 16.7 ms a frame may take at 60 frames a second.
//
//   ./build/bench/bench_GameFrameBench [seconds of driving, default 30] [--no-traffic]
//
// The simulation goal is set for a road without AI traffic: `--no-traffic` puts the "Cars" setting
// at 0 (no AI cars; pedestrians still walk).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <cstring>

#include "app/GameScenes.h"
#include "bench/BenchGame.h"
#include "core/persistence/GameSettings.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/Clock.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Paths.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "environment/player/Player.h"
#include "vehicles/traffic/AiDriver.h"
#include "vehicles/traffic/TrafficSpawner.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "core/runtime/MapOrigin.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/streaming/WorldObjectStreamer.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;
using Clk = std::chrono::steady_clock;

namespace {

double ms(Clk::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Marks where drawing starts and ends inside the frame (just before and after the render system).
struct RenderProbe : EngineSystem {
    int order() const override { return 999; }
    void render() override { renderStart = Clk::now(); }
    Clk::time_point renderStart;
};
struct RenderEndProbe : EngineSystem {
    int order() const override { return 1001; }
    void render() override { renderEnd = Clk::now(); }
    Clk::time_point renderEnd;
};

// Runs the frame-thread steps of streaming itself (the object streamer's and the terrain's frame
// steps, and the dispatcher's drain of what their workers hand over) so their time can be told apart.
struct StreamingProbe : Cloneable<StreamingProbe> {
    const char* typeName() const override { return "StreamingProbe"; }
    void update() override {
        auto t = Clk::now();
        if (WorldObjectStreamer* s = streamer.get()) s->update();
        if (TerrainManager* m = terrain.get()) m->update();
        MainThreadDispatcher::drainQueue(budget);
        spent += Clk::now() - t;
    }
    int budget = 5;
    Ref<WorldObjectStreamer> streamer;
    Ref<TerrainManager> terrain;
    Clk::duration spent{};
};

struct Figures {
    std::vector<double> frame, render, streaming;
};

void print(const char* what, std::vector<double> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    std::printf("  %-12s mean %7.3f ms   median %7.3f ms   95th %7.3f ms   max %7.3f ms\n", what, sum / v.size(),
                v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back());
}

}  // namespace

int main(int argc, char** argv) {
    double driveSeconds = 30.0;
    bool traffic = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-traffic") == 0) traffic = false;
        else driveSeconds = std::max(1.0, std::atof(argv[i]));
    }
    Log::setEcho(false);
    auto data = std::filesystem::temp_directory_path() / ("openhaul-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Paths::setPersistentDataPath(data);
    Paths::setContentPath(OPENHAUL_CONTENT_DIR);
    Resources::addFileRoot(OPENHAUL_CONTENT_DIR);

    int exitCode = 0;
    {
        Runtime runtime(std::make_unique<FixedStepClock>(1.0 / 60.0));
        ScriptedInput input;
        auto loadStart = Clk::now();
        if (!bench::loadBuiltInMap(runtime, false)) return 1;
        double loadMs = ms(Clk::now() - loadStart);
        if (!traffic && GameSettings::instance) GameSettings::instance->setValue("Cars", std::int32_t(0));
        for (int i = 0; i < 180; ++i) runtime.runFrame();  // the ground streams in around the start

        // Into the truck at its door, engine on, brake off, full throttle.
        DrivableVehicle* truck = findObjectsOfType<DrivableVehicle>().front();
        if (!bench::enterStarterTruck(runtime, input)) {
            std::printf("Could not get into the starter truck\n");
            exitCode = 1;
        }

        auto& render = runtime.system<RenderSystem>();
        render.setRenderCamerasHeadless(true);
        auto* begin = &runtime.system<RenderProbe>();
        auto* end = &runtime.system<RenderEndProbe>();
        MainThreadDispatcher* dispatcher = findObjectOfType<MainThreadDispatcher>();
        if (dispatcher) dispatcher->setEnabled(false);
        auto* probe = GameObject::create("StreamingProbe")->addComponent<StreamingProbe>();
        if (dispatcher) probe->budget = dispatcher->maxMilliseconds;
        if (WorldObjectStreamer* st = WorldObjectStreamer::instance) {
            st->setEnabled(false);
            probe->streamer = Ref<WorldObjectStreamer>(st);
        }
        if (TerrainManager* tm = TerrainManager::instance) {
            tm->setEnabled(false);
            probe->terrain = Ref<TerrainManager>(tm);
        }

        if (!traffic)
            if (TrafficSpawner* sp = TrafficSpawner::instance)
                for (AiDriver* car : sp->activeCars()) sp->returnCarToPool(car);
        const std::size_t carsAtStart = TrafficSpawner::instance ? TrafficSpawner::instance->activeCars().size() : 0;

        Figures f;
        input.pressKey(KeyCode::W);
        Vector3D from = MapOrigin::localToWorld(truck->transform()->position());
        int frames = int(driveSeconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            probe->spent = {};
            auto t0 = Clk::now();
            runtime.runFrame();
            auto t1 = Clk::now();
            f.frame.push_back(ms(t1 - t0));
            f.render.push_back(ms(end->renderEnd - begin->renderStart));
            f.streaming.push_back(ms(probe->spent));
        }
        input.releaseKey(KeyCode::W);
        Vector3D to = MapOrigin::localToWorld(truck->transform()->position());
        double metres = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z));
        Figures sim;
        for (size_t i = 0; i < f.frame.size(); ++i) sim.frame.push_back(f.frame[i] - f.render[i] - f.streaming[i]);

        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("Headless game on the built-in map: load %.0f ms, then %d frames driving (%.0f m, %zu objects), AI traffic %s (%zu cars at the start)\n",
                    loadMs, frames, metres, runtime.objectCount(), traffic ? "on" : "off", carsAtStart);
        print("frame", f.frame);
        print("simulation", sim.frame);
        print("streaming", f.streaming);
        print("rendering", f.render);
        std::printf("  reference    16.667 ms a frame at 60 frames/s; simulation goal mean <= 1 ms, 95th <= 2 ms\n");
        std::printf("  peak memory  %.1f MB (resident)\n", usage.ru_maxrss / 1024.0);
        if (dispatcher) dispatcher->setEnabled(true);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::filesystem::remove_all(data.string() + "-cloud", ec);
    return exitCode;
}
