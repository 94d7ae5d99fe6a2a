// Navigation graph figures: a 51 x 51 cell prefetch (ensureCellsAround with radius 25, as the traffic
// loop asks for) from a graph file of 2 601 cells with 8 linked nodes each: on one thread; on eight
// threads walking the same cells in the same order (the worst case: seven of them wait on every
// cell's event); and on eight threads starting at different rows (as loops around different centres
// do). Each cell is read once in every case. Beside it, reading the same file's bytes in one go.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <thread>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileStream.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "roads/NavGraph.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int radius = 25;
// Cell coordinates run from -radius to radius on both axes, so side is 2 * 25 + 1 = 51 and the
// graph has 51 * 51 = 2601 cells.
constexpr int side = 2 * radius + 1;
constexpr int nodesPerCell = 8;

// Builds the graph file in memory and writes it in one go to a temporary folder named after the
// process id, which the destructor removes. The layout is a cell count, a directory with one entry
// per cell, then the cell blocks. The constructor also points the process's persistent data path
// at that folder.
struct GraphFile {
    fs::path root = fs::temp_directory_path() / ("openhaul-bench-graph-" + std::to_string(::getpid()));
    std::int64_t bytes = 0;

    GraphFile() {
        Log::setEcho(false);
        fs::create_directories(root);
        Paths::setPersistentDataPath(root);
        MemoryStream m;
        BinaryWriter w(m);
        w.writeInt32(side * side);
        const std::int64_t directory = w.position();
        // Reserves the directory with zeros, because block positions are known only once the
        // blocks are written. An entry takes 24 bytes: two 4-byte coordinates, then an 8-byte
        // position and an 8-byte length.
        for (int i = 0; i < side * side; ++i) w.writeBytes(std::vector<std::uint8_t>(24, 0));
        std::vector<FileBlock> blocks;
        for (int i = 0; i < side * side; ++i) {
            // Row by row from the corner: i = 0 gives (-25, -25), i = 52 gives (-24, -24). The
            // directory loop below must use the same mapping, since it pairs entry i with
            // blocks[i].
            Vector2Int cell(i % side - radius, i / side - radius);
            const std::int64_t at = w.position();
            w.writeInt32(nodesPerCell);
            for (int k = 0; k < nodesPerCell; ++k) {
                RoadGraphNode n(nullptr, {cell, std::int16_t(k)}, {cell.x * 50.0f + k * 6.0f, 0, cell.y * 50.0f + k});
                // The nodes of a cell form a ring: node 0 links to 1 and 7. Adding 7 modulo 8
                // steps back by one without going negative. No link leaves its cell.
                n.links = {{cell, std::int16_t((k + 1) % nodesPerCell)}, {cell, std::int16_t((k + 7) % nodesPerCell)}};
                n.forwardLinks = {n.links[0]};
                n.backwardLinks = {n.links[1]};
                w.writeBool(true);
                n.save(w);
            }
            blocks.push_back(FileBlock::fromPosLength(at, w.position() - at));
        }
        w.seek(directory);
        for (int i = 0; i < side * side; ++i) {
            w.writeInt32(i % side - radius);
            w.writeInt32(i / side - radius);
            w.writeInt64(blocks[std::size_t(i)].pos);
            w.writeInt64(blocks[std::size_t(i)].length);
        }
        bytes = std::int64_t(m.bytes().size());
        FileSystem::writeAllBytes(root / "BenchGraph.dat", m.bytes());
    }
    ~GraphFile() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

GraphFile& file() {
    static GraphFile f;
    return f;
}

struct Scene {
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>(std::make_unique<FixedStepClock>(1.0 / 60.0));
    NavGraph* graph = nullptr;
    Scene() {
        GameObject::create("Dispatcher")->addComponent<MainThreadDispatcher>();
        GameObject* g = GameObject::create("Graph");
        // The object stays inactive until fileSrc is set, so the graph is not activated without
        // its file name.
        g->setActive(false);
        graph = g->addComponent<NavGraph>();
        graph->fileSrc = "BenchGraph";
        g->setActive(true);
        rt->runFrame();
    }
};

void BM_Prefetch51x51Cells(benchmark::State& state) {
    // Must run before the first Scene: the first call writes the file and sets the data path, and
    // here that stays outside the timing.
    file();
    const int threads = int(state.range(0));
    const bool staggered = state.range(1) != 0;
    std::int64_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new scene for each iteration, so that no cell loaded earlier is already in the graph.
        auto s = std::make_unique<Scene>();
        state.ResumeTiming();
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                if (!staggered) {
                    s->graph->ensureCellsAround({0, 0}, radius);
                    return;
                }
                for (int i = 0; i < side; ++i) {
                    // Spreads the starting x evenly: with 8 threads, thread 1 starts at 51 / 8 =
                    // 6, so x = -19, and thread 7 at 357 / 8 = 44, so x = 19. The modulo wraps, so
                    // each thread still covers all 51 values.
                    int x = (i + t * side / threads) % side - radius;
                    for (int y = -radius; y <= radius; ++y) s->graph->ensureBlockLoaded({x, y});
                }
            });
        for (auto& t : pool) t.join();
        state.PauseTiming();
        // Checked after the joins, when the count is final: however many threads ask, the total
        // must be 2601.
        if (s->graph->blockReads() != side * side) state.SkipWithError("a cell was read twice or not at all");
        cells += side * side;
        s.reset();
        state.ResumeTiming();
    }
    state.counters["cell loads/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsRate);
    state.counters["cells"] = double(side * side);
}

void BM_ReadTheGraphFileInOneGo(benchmark::State& state) {
    GraphFile& f = file();
    for (auto _ : state) {
        auto bytes = FileSystem::readAllBytes(f.root / "BenchGraph.dat");
        benchmark::DoNotOptimize(bytes->data());
    }
    state.counters["MB"] = double(f.bytes) / 1e6;
}

}  // namespace

// Real time is needed because the pool threads do the loading while the benchmark's own thread
// mostly waits in join.
BENCHMARK(BM_Prefetch51x51Cells)->ArgNames({"threads", "staggered"})->Args({1, 0})->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadTheGraphFileInOneGo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
