/*
 * Builds an engine world for one test over a temporary or given data folder. The global paths are
 * set before the runtime is created, and the runtime runs on a fixed-step clock, so stepping
 * frames is what moves its time.
 */
#include "tests/support/TestWorld.h"

#include "engine/input/ScriptedInput.h"
#include "engine/io/Paths.h"
#include "engine/resources/Resources.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace test {

namespace {
std::filesystem::path uniqueTempPath(const char* prefix) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto name = std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                std::to_string(rd());
    return std::filesystem::temp_directory_path() / name;
}

// The local game services keep snapshots in a folder beside the data folder.
void removeWithCloudFolder(const std::filesystem::path& dir) {
    // With an error_code, remove_all reports failure without throwing, which matters because
    // destructors call this.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::remove_all(dir.string() + "-cloud", ec);
}
}  // namespace

TempDir::TempDir() : path_(uniqueTempPath("openhaul-test-")) { std::filesystem::create_directories(path_); }

TempDir::~TempDir() { removeWithCloudFolder(path_); }

// The delegated constructor clears the flag, so ownership is set after it returns.
TestWorld::TestWorld(double frameStep) : TestWorld(uniqueTempPath("openhaul-data-"), frameStep) { ownsDataDir_ = true; }

TestWorld::TestWorld(std::filesystem::path dataDir, double frameStep) : dataDir_(std::move(dataDir)), ownsDataDir_(false) {
    engine::Log::setEcho(false);
    std::filesystem::create_directories(dataDir_);
    engine::Paths::setPersistentDataPath(dataDir_);
    engine::Paths::setContentPath(contentDir());
    engine::Resources::addFileRoot(contentDir());
    auto clock = std::make_unique<engine::FixedStepClock>(frameStep);
    // Keeps a plain pointer, since ownership of the clock moves to the runtime next.
    clock_ = clock.get();
    runtime_ = std::make_unique<engine::Runtime>(std::move(clock));
}

TestWorld::~TestWorld() {
    // The runtime ends first, while its data path and folder still exist.
    runtime_.reset();
    engine::Paths::setPersistentDataPath({});
    if (ownsDataDir_) removeWithCloudFolder(dataDir_);
}

void TestWorld::step(int frames) {
    for (int i = 0; i < frames; ++i) runtime_->runFrame();
}

void TestWorld::stepSeconds(double seconds) {
    // The small margin absorbs rounding: ten added steps of 0.1 make 0.9999999999999999, which
    // would otherwise cost an eleventh frame for one second.
    double end = clock_->now() + seconds - 1e-9;
    while (clock_->now() < end) runtime_->runFrame();
}

engine::ScriptedInput& TestWorld::input() {
    static engine::ScriptedInput scripted;  // stateless: it feeds the running world's input
    return scripted;
}

std::filesystem::path TestWorld::contentDir() { return OPENHAUL_CONTENT_DIR; }

}  // namespace test
