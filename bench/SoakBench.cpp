// A long headless run of the real game on the built-in map: the player drives the starter truck in
// wide circles while AI traffic runs around it and the weather is switched to the next type every
// simulated minute (the random picks run in between). It prints frame times (mean, 95th and 99th
// percentile, max), the resident memory every minute and at the end against its level once the
// warm-up has passed (goal: within 5 %), and how many error lines the log got (goal: none).
//
//   ./build/bench/bench_SoakBench                  (2 minutes)
//   ./build/bench/bench_SoakBench --minutes 60     (the hour)
//   options: --cars N (the spawner's cap, default the game's), --quiet (no per-minute lines)
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Paths.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "environment/player/Player.h"
#include "environment/weather/WeatherController.h"
#include "vehicles/traffic/TrafficSimulation.h"
#include "vehicles/traffic/TrafficSpawner.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "world/mapfile/WorldMapStore.h"

using namespace engine;
using Clk = std::chrono::steady_clock;

namespace {

double seconds(Clk::duration d) { return std::chrono::duration<double>(d).count(); }

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Frame times in 0.05 ms bins up to 1 s (and the max kept apart): an hour of frames costs no memory
// growth of its own, so the resident figure is the game's.
class FrameHistogram {
public:
    void add(double ms) {
        const std::size_t bin = std::min(bins_.size() - 1, std::size_t(std::max(0.0, ms) / binMs));
        ++bins_[bin];
        ++count_;
        sum_ += ms;
        max_ = std::max(max_, ms);
    }
    double percentile(double p) const {
        if (count_ == 0) return 0.0;
        const auto wanted = static_cast<unsigned long long>(std::ceil(p * double(count_)));
        unsigned long long seen = 0;
        for (std::size_t i = 0; i < bins_.size(); ++i)
            if ((seen += bins_[i]) >= wanted) return double(i + 1) * binMs;
        return max_;
    }
    double mean() const { return count_ ? sum_ / double(count_) : 0.0; }
    double max() const { return max_; }
    unsigned long long count() const { return count_; }
    void clear() { *this = FrameHistogram(); }

private:
    static constexpr double binMs = 0.05;
    std::array<unsigned long long, 20000> bins_{};
    unsigned long long count_ = 0;
    double sum_ = 0.0, max_ = 0.0;
};

// Counts warning and error lines without keeping them (the first few of each are kept to print).
struct LogTally {
    LogCapture capture;
    int errors = 0, warnings = 0;
    std::vector<std::string> firstErrors, firstWarnings;
    void collect() {
        for (const Log::Entry& e : capture.entries()) {
            if (e.level == LogLevel::Error) {
                ++errors;
                if (firstErrors.size() < 8) firstErrors.push_back(e.text);
            } else if (e.level == LogLevel::Warning) {
                ++warnings;
                if (firstWarnings.size() < 4) firstWarnings.push_back(e.text);
            }
        }
        capture.clear();
    }
};

}  // namespace

int main(int argc, char** argv) {
    double minutes = 2.0;
    int cars = -1;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) minutes = std::max(0.25, std::atof(argv[++i]));
        else if (std::strcmp(argv[i], "--cars") == 0 && i + 1 < argc) cars = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--quiet") == 0) quiet = true;
        else {
            std::printf("usage: %s [--minutes N] [--cars N] [--quiet]\n", argv[0]);
            return 2;
        }
    }
    // The warm-up: a fifth of the run, at least 30 s (half of a shorter run) and at most 5 minutes.
    // Memory is judged against its level at its end.
    const double warmup = std::clamp(minutes * 60.0 / 5.0, std::min(30.0, minutes * 30.0), 300.0);

    Log::setEcho(false);
    auto data = std::filesystem::temp_directory_path() / ("openhaul-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Paths::setPersistentDataPath(data);
    Paths::setContentPath(OPENHAUL_CONTENT_DIR);
    Resources::addFileRoot(OPENHAUL_CONTENT_DIR);

    int exitCode = 0;
    {
        LogTally log;
        Runtime runtime(std::make_unique<FixedStepClock>(1.0 / 60.0));
        ScriptedInput input;
        if (!bench::loadBuiltInMap(runtime, true)) return 1;
        for (int i = 0; i < 180; ++i) runtime.runFrame();
        if (!bench::enterStarterTruck(runtime, input)) std::printf("Could not get into the starter truck: the player stands\n");

        TrafficSpawner& spawner = *TrafficSpawner::instance;
        if (cars >= 0) spawner.maxCars = cars;
        runtime.system<RenderSystem>().setRenderCamerasHeadless(true);
        WeatherController* weather = WeatherController::instance;
        std::vector<std::string> weatherNames;
        if (weather)
            for (const Weater& w : weather->weaters) weatherNames.push_back(w.name);

        std::printf("Soak: %.1f minutes on the built-in map, traffic cap %d, %zu weather types, warm-up %.0f s\n",
                    minutes, spawner.cap(), weatherNames.size(), warmup);
        std::fflush(stdout);

        FrameHistogram all, minute;
        double baseline = 0.0, peak = 0.0;
        std::size_t weatherAt = 0, weatherChanges = 0;
        unsigned long long frame = 0, carFrames = 0;
        const auto began = Clk::now();
        auto nextMinute = began + std::chrono::minutes(1);
        auto nextLog = began + std::chrono::seconds(10);
        const auto end = began + std::chrono::duration_cast<Clk::duration>(std::chrono::duration<double>(minutes * 60.0));
        bool baselineTaken = false;
        int minuteIndex = 0;
        // Wide circles: throttle held, the wheel turned left for 20 s and right for 20 s.
        input.pressKey(KeyCode::W);
        bool left = true;
        input.pressKey(KeyCode::A);
        for (auto now = Clk::now(); now < end; now = Clk::now()) {
            if (frame % 1200 == 0 && frame > 0) {
                input.releaseKey(left ? KeyCode::A : KeyCode::D);
                left = !left;
                input.pressKey(left ? KeyCode::A : KeyCode::D);
            }
            if (weather && !weatherNames.empty() && frame % 3600 == 1800) {
                weather->setWeatherNow(weatherNames[weatherAt++ % weatherNames.size()]);
                ++weatherChanges;
            }
            const auto t = Clk::now();
            runtime.runFrame();
            const double ms = seconds(Clk::now() - t) * 1000.0;
            all.add(ms);
            minute.add(ms);
            ++frame;
            carFrames += spawner.activeCars().size();
            if (!baselineTaken && seconds(Clk::now() - began) >= warmup) {
                baseline = residentMB();
                baselineTaken = true;
            }
            if (Clk::now() >= nextLog) {
                log.collect();
                peak = std::max(peak, residentMB());
                nextLog += std::chrono::seconds(10);
            }
            if (Clk::now() >= nextMinute) {
                ++minuteIndex;
                if (!quiet)
                    std::printf("  minute %3d: resident %7.1f MB   frames %6llu   mean %6.2f ms   95th %6.2f ms   99th %6.2f ms   max %7.2f ms   cars %zu   errors %d\n",
                                minuteIndex, residentMB(), minute.count(), minute.mean(), minute.percentile(0.95),
                                minute.percentile(0.99), minute.max(), spawner.activeCars().size(), log.errors);
                std::fflush(stdout);
                minute.clear();
                nextMinute += std::chrono::minutes(1);
            }
        }
        input.releaseKey(KeyCode::W);
        input.releaseKey(left ? KeyCode::A : KeyCode::D);
        log.collect();
        const double last = residentMB();
        peak = std::max(peak, last);
        const double growth = baseline > 0.0 ? (last - baseline) / baseline * 100.0 : 0.0;
        std::printf("Soak done: %llu frames in %.1f minutes, %.1f AI cars on average, %zu weather changes, %lld AI steps\n",
                    all.count(), seconds(Clk::now() - began) / 60.0, frame ? double(carFrames) / double(frame) : 0.0,
                    weatherChanges, TrafficSimulation::instance ? (long long)TrafficSimulation::instance->steps() : 0LL);
        std::printf("  frame     mean %7.3f ms   95th %7.3f ms   99th %7.3f ms   max %8.3f ms   (16.667 ms at 60 frames/s)\n",
                    all.mean(), all.percentile(0.95), all.percentile(0.99), all.max());
        std::printf("  memory    resident %.1f MB after the warm-up, %.1f MB at the end (%+.2f %%, goal within 5 %%), peak %.1f MB  %s\n",
                    baseline, last, growth, peak, std::abs(growth) <= 5.0 ? "[met]" : "[not met]");
        std::printf("  log       %d error lines, %d warning lines (goal: no errors)  %s\n", log.errors, log.warnings,
                    log.errors == 0 ? "[met]" : "[not met]");
        for (const std::string& e : log.firstErrors) std::printf("    error: %s\n", e.c_str());
        for (const std::string& w : log.firstWarnings) std::printf("    warning: %s\n", w.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::filesystem::remove_all(data.string() + "-cloud", ec);
    return exitCode;
}
