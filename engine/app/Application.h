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

// An option of the game itself, declared so the command line can tell it from a mistyped one.
struct CommandLineOption {
    std::string name;       // "--lang"
    std::string valueName;  // "CODE"; empty for a switch
    std::string help;
};

struct AppOptions {
    bool help = false;               // --help: print the usage text and stop
    bool headless = false;           // --headless: no window even when a display exists
    int frames = -1;                 // --frames N: stop after N frames (-1: until quit)
    std::filesystem::path dataDir;   // --data DIR: persistent data folder
    std::filesystem::path contentDir;  // --content DIR: built-in content data
    std::optional<uint32_t> seed;    // --seed N: random seed of the frame thread
    int targetFrameRate = 60;
    bool verbose = false;            // --verbose: every log line on the console, frame statistics
    std::vector<std::string> extra;  // the game's own options (with their values), in order
};

// Parses the command line, sets up the data and content folders, then runs the frame loop with a
// window when a display exists, or headless (null renderer and audio, same simulation).
class Application {
public:
    // Parses arguments; `ok()` is false for a bad command line (the problem and the usage text on
    // stderr, exit code 2) and for --help (the usage text on stdout, exit code 0).
    Application(int argc, char** argv, std::vector<CommandLineOption> gameOptions = {});
    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // With `gameOptions`, any other argument is refused; without, arguments the engine does not know
    // are passed on in `extra`.
    static std::optional<AppOptions> parse(const std::vector<std::string>& args, std::string& error,
                                           const std::vector<CommandLineOption>* gameOptions = nullptr);
    static std::string usage(const std::vector<CommandLineOption>& gameOptions = {});

    bool ok() const { return ok_; }
    // What the process should return when `ok()` is false, or after `run`.
    int exitCode() const { return exitCode_; }
    // A run ends with this status unless something worse happened (e.g. 2 for a request the run
    // cannot serve).
    static void setExitCode(int code);
    // Whether `run` will go without a window: asked for, no display, or no window support.
    bool runsHeadless() const;
    // Why nothing can be saved in the data folder; empty when it can be written.
    static const std::string& dataFolderProblem();
    // Empty when the folder can be made and written to, else why not.
    static std::string checkWritable(const std::filesystem::path& folder);
    // The log file inside the data folder.
    static std::filesystem::path logFilePath(const std::filesystem::path& dataFolder);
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
    int exitCode_ = 0;
    AppOptions options_;
    std::unique_ptr<Window> window_;
};

}  // namespace engine
