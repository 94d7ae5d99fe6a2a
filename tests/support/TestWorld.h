#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {
class ScriptedInput;
}

namespace test {

// A fresh headless engine for one test: its own runtime on a fixed-step clock (60 frames a second),
// an empty data folder in a temporary directory, the log captured and not echoed.
class TestWorld {
public:
    explicit TestWorld(double frameStep = 1.0 / 60.0);
    // A world on an existing data folder, which outlives it: a second run of the game on the files
    // the first one left.
    TestWorld(std::filesystem::path dataDir, double frameStep);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // Runs whole frames.
    void step(int frames = 1);
    // Runs frames until at least `seconds` of frame time have passed.
    void stepSeconds(double seconds);

    engine::Runtime& runtime() { return *runtime_; }
    engine::Scene& scene() { return runtime_->activeScene(); }
    engine::FixedStepClock& clock() { return *clock_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    engine::LogCapture& log() { return log_; }
    bool logContains(std::string_view fragment) const { return log_.contains(fragment); }

    // Drives keys, mouse, touches and joysticks of this world (include engine/input/ScriptedInput.h).
    engine::ScriptedInput& input();

    // A root object in the test's scene.
    engine::GameObject* create(std::string name = "Test") { return engine::GameObject::create(std::move(name)); }

    // The folder of the built-in content data files.
    static std::filesystem::path contentDir();

private:
    engine::LogCapture log_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = true;
    engine::FixedStepClock* clock_ = nullptr;
    std::unique_ptr<engine::Runtime> runtime_;
};

// A unique empty directory under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace test
