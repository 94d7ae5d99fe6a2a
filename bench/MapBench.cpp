// Map file figures. Opening a map of 100 000 placed-object records and 64 terrain tiles (129 height
// samples, 128 x 128 x 4 splat) until every tile shows, beside reading the same file's bytes
// sequentially: the ratio, printed at the end, says what the records, the blocks and the tile apply
// cost over the disk. The scene's teardown after each open is not timed.
// Then an editor save of 10 000 objects whose data is rewritten while the free list holds 5 000
// ranges (first fit walks it per block), and one tile's apply on the frame thread.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/runtime/MainThreadDispatcher.h"
#include "editor/EditorSelection.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/FileStream.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int recordCount = 100000;
constexpr int tileSide = 8;  // 64 tiles

// One running world for a benchmark: a runtime with the map store, the terrain and, on request, a
// camera. The scene owns the runtime alone; the raw pointers are borrowed from objects created
// after it and are of no use once rt is gone.
struct Scene {
    std::unique_ptr<Runtime> rt;
    WorldMapStore* store = nullptr;
    TerrainManager* terrain = nullptr;
    Camera* camera = nullptr;

    Scene(const fs::path& folder, bool editor, float viewDistance) {
        rt = std::make_unique<Runtime>(std::make_unique<FixedStepClock>(1.0 / 60.0));
        GameObject* root = GameObject::create("Root");
        root->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        root->addComponent<EditorSelection>()->isEditor = editor;
        store = root->addComponent<WorldMapStore>();
        // loadMap takes no path, so the folder has to be set here, before a caller opens the map.
        store->folder = folder;
        GameObject* t = GameObject::create("Terrain");
        terrain = t->addComponent<TerrainManager>();
        terrain->viewDistance = viewDistance;
        // A view distance of -1, as the set-up, save and apply scenes pass, leaves camera null.
        // With tileSide 8 the camera stands at x = z = 2000.
        if (viewDistance > 0.0f) {
            GameObject* c = GameObject::create("Camera");
            c->setTag("MainCamera");
            camera = c->addComponent<Camera>();
            camera->transform()->setPosition({tileSide * 250.0f, 10.0f, tileSide * 250.0f});
        }
        // The first frame runs inside the constructor, so callers get components that have been
        // through a frame, and the open benchmark books it under "scene ms".
        rt->runFrame();
    }
    // The count is tested first, because the loop alone would return true for an empty or
    // half-filled loadedTiles. After that a null tile or one still loading means another frame is
    // needed.
    bool allShown() {
        if (static_cast<int>(terrain->loadedTiles.size()) < tileSide * tileSide) return false;
        for (auto& [cell, tile] : terrain->loadedTiles)
            if (!tile || tile->isLoading) return false;
        return true;
    }
};

// The files on disk shared by the benchmarks: Big is opened and read, Edit is saved into. The
// process id in the folder name keeps two runs at once apart. root must stay declared before big
// and edit, which are built from it.
struct MapFiles {
    fs::path root = fs::temp_directory_path() / ("openhaul-bench-map-" + std::to_string(::getpid()));
    fs::path big = root / "Big";
    fs::path edit = root / "Edit";
    std::int64_t bigBytes = 0;

    MapFiles() {
        Log::setEcho(false);
        fs::create_directories(big);
        fs::create_directories(edit);
        Paths::setPersistentDataPath(root / "Data");
        Paths::setContentPath(OPENHAUL_CONTENT_DIR);
        Resources::addFileRoot(OPENHAUL_CONTENT_DIR);
        MapFile::writeEmptyMap(big / "map.dat");
        {
            // The map is made the way an editor would make it: open the empty file, add records
            // and tiles, save. The braces end this scene before the file's size is taken below.
            Scene s(big, true, -1.0f);
            s.store->loadMap();
            for (int i = 0; i < recordCount; ++i) {
                EditorPreObject& r = s.store->preObjects["obj" + std::to_string(i)];
                r.id = "obj" + std::to_string(i);
                // 50 different uids, each shared by 2000 records.
                r.uid = "Kind" + std::to_string(i % 50);
                // A grid of 1000 records a row, 4 apart: record 2345 lands at x = 345 * 4 = 1380,
                // z = 2 * 4 = 8, and the last one at x = 3996, z = 396.
                r.pos = {double(i % 1000) * 4.0, 0.0, double(i / 1000) * 4.0};
                r.bounds = Bounds({0, 0, 0}, {2, 2, 2});
                // A new record has no block to replace, so the rewrite starts from an empty
                // argument. Eight 32-bit integers make 32 bytes of data, and the block that
                // writeBlock returns must be kept in the record, which is what ties it to its
                // data.
                auto w = s.store->beginBlockRewrite({});
                for (int k = 0; k < 8; ++k) w->writer.writeInt32(i + k);
                r.block = s.store->writeBlock(*w);
            }
            for (int x = 0; x < tileSide; ++x)
                for (int y = 0; y < tileSide; ++y) {
                    TerrainTile* t = s.terrain->ensureTile({x, y});
                    Array2D<float> h(129, 129);
                    // The remainder runs from 0 to 6, so heights lie between 0.1 and about 0.143.
                    // The x * y term shifts the pattern between tiles: on tile (2, 3) the sample z
                    // = 1, c = 0 gives (1 + 0 + 6) % 7 = 0, so 0.1.
                    for (int z = 0; z < 129; ++z)
                        for (int c = 0; c < 129; ++c) h(z, c) = 0.1f + 0.05f * float((z + c + x * y) % 7) / 7.0f;
                    t->data()->setHeights(0, 0, h);
                    // The heights go into the tile's data object while this flag sits on the tile,
                    // so it is set by hand before the save.
                    t->dirtData = true;
                }
            s.store->save();
        }
        bigBytes = static_cast<std::int64_t>(fs::file_size(big / "map.dat"));
    }
    ~MapFiles() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Built on the first call, which each benchmark makes before its timed loop, so writing the big
// map is not measured. The static is destroyed at program exit, and the folder goes with it.
MapFiles& files() {
    static MapFiles f;
    return f;
}

// Milliseconds per open and per sequential read, for the ratio printed at the end.
double gOpenMs = 0.0;
double gReadMs = 0.0;

using Stopwatch = std::chrono::steady_clock;

double msSince(Stopwatch::time_point start) {
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

void BM_OpenMap100kRecords64Tiles(benchmark::State& state) {
    MapFiles& f = files();
    double total = 0.0, sceneMs = 0.0, loadMs = 0.0;
    for (auto _ : state) {
        // Timed from the scene's first frame to every tile showing; the teardown is not the open.
        auto start = Stopwatch::now();
        auto s = std::make_unique<Scene>(f.big, false, tileSide * 250.0f);
        sceneMs += msSince(start);
        auto loadStart = Stopwatch::now();
        if (!s->store->loadMap()) state.SkipWithError("the map did not load");
        loadMs += msSince(loadStart);
        while (!s->allShown()) s->rt->runFrame();
        benchmark::DoNotOptimize(s->store->preObjects.size());
        double ms = msSince(start);
        total += ms;
        // The library wants seconds, so 2500 ms goes in as 2.5. UseManualTime in the registration
        // makes this the reported time instead of the loop's own.
        state.SetIterationTime(ms / 1000.0);
        s.reset();
    }
    gOpenMs = total / static_cast<double>(state.iterations());
    // Where an open goes: the scene's first frame (the tile pool), the loading routine (header,
    // records, sections) and the frames until every tile shows (reads, decoding, applies).
    state.counters["scene ms"] = sceneMs / static_cast<double>(state.iterations());
    state.counters["routine ms"] = loadMs / static_cast<double>(state.iterations());
    // Derived by subtraction: an open of 900 ms with 200 in the scene and 300 in the routine
    // leaves 400 for the tiles.
    state.counters["tiles ms"] = (total - sceneMs - loadMs) / static_cast<double>(state.iterations());
    state.counters["records"] = double(recordCount);
    state.counters["tiles"] = double(tileSide * tileSide);
    state.counters["MB"] = double(f.bigBytes) / 1e6;
}

void BM_ReadSameFileSequentially(benchmark::State& state) {
    MapFiles& f = files();
    // The 1 MiB buffer is allocated once outside the loop. Each pass opens the file anew and reads
    // until a read returns 0 bytes.
    std::vector<std::uint8_t> chunk(1 << 20);
    auto start = Stopwatch::now();
    for (auto _ : state) {
        FileStream in(f.big / "map.dat", FileStream::Mode::Read);
        std::int64_t total = 0;
        while (std::size_t n = in.read(chunk)) total += static_cast<std::int64_t>(n);
        benchmark::DoNotOptimize(total);
    }
    gReadMs = msSince(start) / static_cast<double>(state.iterations());
    state.counters["MB"] = double(f.bigBytes) / 1e6;
}

// 10 000 objects rewritten and saved with 5 000 free ranges standing in the list.
void BM_EditorSave10kObjects5kFreeRanges(benchmark::State& state) {
    MapFiles& f = files();
    // Starts from an empty map each time the function runs, so blocks and free ranges of an
    // earlier run do not carry over.
    MapFile::writeEmptyMap(f.edit / "map.dat");
    Scene s(f.edit, true, -1.0f);
    s.store->loadMap();
    std::vector<FileBlock> gaps;
    for (int i = 0; i < 10000; ++i) {
        EditorPreObject& r = s.store->preObjects["obj" + std::to_string(i)];
        r.id = "obj" + std::to_string(i);
        r.uid = "Kind";
        auto w = s.store->beginBlockRewrite({});
        for (int k = 0; k < 16; ++k) w->writer.writeInt32(i);
        r.block = s.store->writeBlock(*w);
        // Every second object is followed by a 16-byte filler block, 5000 in all, lying among the
        // objects' 64-byte blocks.
        if (i % 2 == 0) {
            auto g = s.store->beginBlockRewrite({});
            for (int k = 0; k < 4; ++k) g->writer.writeInt32(0);
            gaps.push_back(s.store->writeBlock(*g));
        }
    }
    // Freed only after the last block is written. Freed earlier, the ranges could be taken again
    // by the writes that follow, and the list would not reach its intended length.
    for (const FileBlock& g : gaps) s.store->freeBlock(g);
    s.store->saveLoadedObjects = [](WorldMapStore& st) {
        std::vector<std::string> ids;
        // The ids are copied out first so that no iterator into preObjects is held while
        // saveObjectData works on the same store.
        ids.reserve(st.preObjects.size());
        for (const auto& [id, r] : st.preObjects) ids.push_back(id);
        for (const std::string& id : ids)
            st.saveObjectData(id, [](BinaryWriter& w) { for (int k = 0; k < 16; ++k) w.writeInt32(k); }, {}, {});
    };
    // Taken before the first save. The saves share one store, so the second and third start from
    // the list the one before left behind; the "after" counter shows where it ended.
    std::size_t ranges = s.store->file->freeBlocks.size();
    for (auto _ : state) {
        if (!s.store->save()) state.SkipWithError("save failed");
    }
    state.counters["free ranges at start"] = double(ranges);
    state.counters["free ranges after"] = double(s.store->file->freeBlocks.size());
}

void BM_OneTileApplyOnTheFrameThread(benchmark::State& state) {
    MapFiles& f = files();
    Scene s(f.big, false, -1.0f);
    // loadMap is not called here: the tile gets its arrays straight from memory, so reading and
    // decoding stay out of the figure. The four splat weights of 0.25 add up to 1.
    TerrainTile* tile = s.terrain->createTile();
    Array2D<float> heights(129, 129, 0.25f);
    Array3D<float> splat(128, 128, 4, 0.25f);
    for (auto _ : state) tile->applyLoaded(heights, splat);
}

}  // namespace

BENCHMARK(BM_OpenMap100kRecords64Tiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ReadSameFileSequentially)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EditorSave10kObjects5kFreeRanges)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneTileApplyOnTheFrameThread)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both figures stay 0 when a command-line filter leaves their benchmark out; the ratio is then
    // skipped, which also avoids dividing by zero.
    if (gOpenMs > 0.0 && gReadMs > 0.0)
        std::printf("map open, %d records + %d tiles: %.1f ms, floor (sequential read of the same bytes) %.2f ms: "
                    "%.1fx (goal <= 3x)\n",
                    recordCount, tileSide * tileSide, gOpenMs, gReadMs, gOpenMs / gReadMs);
    return 0;
}
