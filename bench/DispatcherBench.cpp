// The main-thread dispatcher: how long a worker waits for a synchronous post to come back, and how
// many asynchronous items the frame thread gets through. The frame budget is 5 ms, so the last
// figure is also given as items per 5 ms frame. The floor of the drain is a mutex-guarded deque of
// std::function, filled and emptied the same way; the end prints the drain's ratio to it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// A frame thread with a dispatcher in its scene, running headless frames back to back (the worst
// case for the queue's lock) or paced at 60 a second as in the game.
class FrameThread {
public:
    explicit FrameThread(bool paced = false) {
        thread_ = std::thread([this, paced] {
            Log::setEcho(false);
            Runtime rt(std::make_unique<FixedStepClock>(1.0 / 60.0));
            GameObject::create("Dispatcher")->addComponent<MainThreadDispatcher>();
            ready_ = true;
            auto next = std::chrono::steady_clock::now();
            while (!stop_) {
                rt.runFrame();
                if (paced) std::this_thread::sleep_until(next += std::chrono::microseconds(16667));
            }
        });
        while (!ready_) std::this_thread::yield();
    }
    ~FrameThread() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Round trip of invokeFunc from a worker while (range - 1) other workers post synchronously too.
void BM_SyncRoundTripFromWorker(benchmark::State& state) {
    FrameThread frames;
    std::atomic<bool> stop{false};
    std::vector<std::thread> others;
    for (int i = 1; i < state.range(0); ++i)
        others.emplace_back([&] {
            while (!stop) benchmark::DoNotOptimize(MainThreadDispatcher::invokeFunc([] { return 2; }));
        });
    int sum = 0;
    for (auto _ : state) sum += MainThreadDispatcher::invokeFunc([] { return 1; }).value_or(0);
    stop = true;
    for (auto& t : others) t.join();
    if (sum != static_cast<int>(state.iterations())) state.SkipWithError("a post failed");
    state.counters["workers"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SyncRoundTripFromWorker)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Nanoseconds per drained item: the dispatcher's and the floor's.
double gDrainNs[2] = {0, 0};

// The frame thread draining a batch of small asynchronous items posted by a worker.
void BM_AsyncDrainOnFrameThread(benchmark::State& state) {
    Log::setEcho(false);
    Runtime rt(std::make_unique<FixedStepClock>(1.0 / 60.0));
    GameObject::create("Dispatcher")->addComponent<MainThreadDispatcher>();
    const int batch = static_cast<int>(state.range(0));
    int64_t ran = 0;
    std::chrono::steady_clock::duration draining{};
    for (auto _ : state) {
        state.PauseTiming();
        std::thread worker([&] {
            for (int i = 0; i < batch; ++i) MainThreadDispatcher::postAction([&ran] { ++ran; }, true);
        });
        worker.join();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        MainThreadDispatcher::drainQueue(INT32_MAX);
        draining += std::chrono::steady_clock::now() - start;
    }
    if (ran != batch * static_cast<int64_t>(state.iterations())) state.SkipWithError("items lost");
    state.SetItemsProcessed(ran);
    double seconds = std::chrono::duration<double>(draining).count();
    if (seconds > 0) state.counters["items_per_5ms_frame"] = static_cast<double>(ran) / seconds * 0.005;
    if (ran > 0) gDrainNs[0] = seconds * 1e9 / static_cast<double>(ran);
}
BENCHMARK(BM_AsyncDrainOnFrameThread)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor: the same batch through a mutex-guarded deque of std::function, popped one at a time.
void BM_AsyncDrainFloorDeque(benchmark::State& state) {
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    const int batch = static_cast<int>(state.range(0));
    int64_t ran = 0;
    std::chrono::steady_clock::duration draining{};
    for (auto _ : state) {
        state.PauseTiming();
        std::thread worker([&] {
            for (int i = 0; i < batch; ++i) {
                std::lock_guard lock(mutex);
                queue.emplace_back([&ran] { ++ran; });
            }
        });
        worker.join();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (;;) {
            std::function<void()> f;
            {
                std::lock_guard lock(mutex);
                if (queue.empty()) break;
                f = std::move(queue.front());
                queue.pop_front();
            }
            f();
        }
        draining += std::chrono::steady_clock::now() - start;
    }
    if (ran != batch * static_cast<int64_t>(state.iterations())) state.SkipWithError("items lost");
    state.SetItemsProcessed(ran);
    double seconds = std::chrono::duration<double>(draining).count();
    if (ran > 0) gDrainNs[1] = seconds * 1e9 / static_cast<double>(ran);
}
BENCHMARK(BM_AsyncDrainFloorDeque)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What posting costs a worker while the frame thread drains: range 0 with frames back to back,
// range 1 with frames paced at 60 a second.
void BM_AsyncPostFromWorker(benchmark::State& state) {
    FrameThread frames(state.range(0) == 1);
    std::atomic<int64_t> ran{0};
    for (auto _ : state) MainThreadDispatcher::postAction([&ran] { ran.fetch_add(1, std::memory_order_relaxed); }, true);
    state.SetItemsProcessed(state.iterations());
    // Everything posted still runs before the frame thread stops.
    while (MainThreadDispatcher::queuedCount() > 0) std::this_thread::yield();
}
BENCHMARK(BM_AsyncPostFromWorker)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gDrainNs[0] > 0 && gDrainNs[1] > 0)
        std::printf("async drain: %.1f ns per item, floor (mutex-guarded deque of std::function) %.1f ns: %.2fx (goal <= 1.5x)\n",
                    gDrainNs[0], gDrainNs[1], gDrainNs[0] / gDrainNs[1]);
    return 0;
}
