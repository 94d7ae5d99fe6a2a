// Object streaming figures on a generated map of 4 096 placed objects (buildings, crates and lamps on
// a 64 x 64 grid, 12 m apart): how many objects per second stream in around a camera that arrives in
// the middle of the map (the streamer's loop posts, the block worker reads, the frame thread
// instantiates and activates within the dispatcher's 5 ms budget per frame), beside instantiating
// and reading the same objects at once on the frame thread.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "content/ObjectCatalogue.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "editor/EditorSelection.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "world/mapfile/MapFile.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "world/streaming/WorldObjectStreamer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int side = 64;
constexpr float spacing = 12.0f;
const Vector3 centre(side * spacing * 0.5f, 2.0f, side * spacing * 0.5f);

struct Scene {
    std::unique_ptr<Runtime> rt;
    WorldMapStore* store = nullptr;
    WorldObjectStreamer* streamer = nullptr;

    Scene(const fs::path& folder, bool editor) {
        rt = std::make_unique<Runtime>(std::make_unique<FixedStepClock>(1.0 / 60.0));
        GameObject* root = GameObject::create("Root");
        root->setActive(false);
        root->addComponent<MainThreadDispatcher>();
        root->addComponent<EditorSelection>()->isEditor = editor;
        store = root->addComponent<WorldMapStore>();
        store->folder = folder;
        root->setActive(true);
        if (!editor) {
            streamer = GameObject::create("WorldObjects")->addComponent<WorldObjectStreamer>();
            GameObject* c = GameObject::create("Camera");
            c->setTag("MainCamera");
            c->addComponent<Camera>();
            c->transform()->setPosition(centre);
        }
        rt->runFrame();
    }
    // Records within the streaming radius of the camera, and how many of them are in the scene.
    int inRange() const {
        int n = 0;
        for (const auto& [id, r] : store->preObjects) {
            double dx = r->pos.x - centre.x, dz = r->pos.z - centre.z;
            if (dx * dx + dz * dz < 250.0 * 250.0) ++n;
        }
        return n;
    }
    int shown() const {
        int n = 0;
        for (auto& [id, o] : store->loadedObjects)
            if (o && o->isLoaded() && o->gameObject()->activeSelf()) ++n;
        return n;
    }
};

struct MapFiles {
    fs::path root = fs::temp_directory_path() / ("openhaul-bench-streaming-" + std::to_string(::getpid()));
    MapFiles() {
        Log::setEcho(false);
        fs::create_directories(root / "Map");
        Paths::setPersistentDataPath(root / "Data");
        Paths::setContentPath(OPENHAUL_CONTENT_DIR);
        Resources::addFileRoot(OPENHAUL_CONTENT_DIR);
        registerObjectCatalogue();
        MapFile::writeEmptyMap(root / "Map/map.dat");
        Scene s(root / "Map", true);
        s.store->loadMap();
        const char* kinds[] = {"Building", "Crate", "Lamp"};
        for (int i = 0; i < side * side; ++i) {
            WorldObject* tpl = s.store->findTemplate(kinds[i % 3]);
            s.store->placeNewObject(tpl, {float(i % side) * spacing, 0, float(i / side) * spacing}, Quaternion::identity(),
                                    "obj" + std::to_string(i));
        }
        s.store->save();
    }
    ~MapFiles() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

MapFiles& files() {
    static MapFiles f;
    return f;
}

void BM_StreamInAroundTheCamera(benchmark::State& state) {
    MapFiles& f = files();
    int objects = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>(f.root / "Map", false);
        if (!s->store->loadMap()) state.SkipWithError("the map did not load");
        const int target = s->inRange();
        state.ResumeTiming();
        int n = 0;
        while (s->shown() < target && n < 100000) {
            s->rt->runFrame();
            ++n;
        }
        state.PauseTiming();
        objects += target;
        frames += n;
        s.reset();
        state.ResumeTiming();
    }
    state.counters["objects/s"] = benchmark::Counter(double(objects), benchmark::Counter::kIsRate);
    state.counters["objects per fill"] = double(objects) / double(state.iterations());
    state.counters["frames per fill"] = double(frames) / double(state.iterations());
}

// The same objects made and read at once on the frame thread (what the streamer spreads out).
void BM_InstantiateAndReadAtOnce(benchmark::State& state) {
    MapFiles& f = files();
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>(f.root / "Map", false);
        s->streamer->setEnabled(false);
        if (!s->store->loadMap()) state.SkipWithError("the map did not load");
        std::vector<RecordPtr> due;
        for (const auto& [id, r] : s->store->preObjects) {
            double dx = r->pos.x - centre.x, dz = r->pos.z - centre.z;
            if (dx * dx + dz * dz < 250.0 * 250.0) due.push_back(r);
        }
        state.ResumeTiming();
        for (const RecordPtr& r : due) s->store->instantiateFromPre(r, false);
        state.PauseTiming();
        objects += int(due.size());
        s.reset();
        state.ResumeTiming();
    }
    state.counters["objects/s"] = benchmark::Counter(double(objects), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_StreamInAroundTheCamera)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_InstantiateAndReadAtOnce)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
