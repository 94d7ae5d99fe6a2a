#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Window.h"

namespace engine {

class Runtime;

struct AppOptions {
    bool headless = false;           // --headless: no window even when a display exists
    int frames = -1;                 // --frames N: stop after N frames (-1: until quit)
    std::filesystem::path dataDir;   // --data DIR: persistent data folder
    std::filesystem::path contentDir;  // --content DIR: built-in content data
    std::optional<uint32_t> seed;    // --seed N: random seed of the frame thread
    int targetFrameRate = 60;
    bool verbose = false;            // --verbose: frame loop statistics every second
    std::vector<std::string> extra;  // arguments the engine does not know, for the game
};

// Parses the command line, sets up the data and content folders, then runs the frame loop with a
// window when a display exists, or headless (null renderer and audio, same simulation).
class Application {
public:
    // Parses arguments; `ok()` is false (and the problem printed) for a bad command line.
    Application(int argc, char** argv);
    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static std::optional<AppOptions> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();

    bool ok() const { return ok_; }
    const AppOptions& options() const { return options_; }
    // Runs until the player quits, the window closes or the frame budget is spent. Returns the exit code.
    int run(const std::string& firstScene);

    static Application* instance() { return instance_; }
    static void quit();
    static bool isHeadless();
    static void setWindowFactory(WindowFactory factory);
    static void setTargetFrameRate(int fps);
    static int targetFrameRate();
    Window* window() const { return window_.get(); }
    // The version text of this build.
    static const char* version();

private:
    static Application* instance_;
    bool ok_ = true;
    AppOptions options_;
    std::unique_ptr<Window> window_;
};

}  // namespace engine
