/*
 * Turns command-line arguments into AppOptions and drives one run of the engine from them. A
 * constructor that accepts its options registers the object as the current instance; run() then
 * works in a fixed order: data folder, log, content root, signal handlers, window, clock, runtime,
 * first scene, frame loop. The target frame rate and the exit code live in file-level variables,
 * so the static setters work without an instance. The loop ends early on a closed window, a signal
 * or a quit request to the runtime. After it the runtime goes first, then the window, then the
 * log.
 */
#include "engine/app/Application.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"

#ifndef OPENHAUL_VERSION
#define OPENHAUL_VERSION "0.0.0"
#endif
#ifndef OPENHAUL_CONTENT_DIR
// A relative path, so without a build-time define or --content the content is looked for under the
// working directory.
#define OPENHAUL_CONTENT_DIR "content/data"
#endif

namespace engine {

Application* Application::instance_ = nullptr;

namespace {
// A function-local static is built on first use, so a factory can be set even while other globals
// are still being initialised. Until one is set the std::function is empty and tests false, which
// counts as no window support.
WindowFactory& windowFactory() {
    static WindowFactory f;
    return f;
}
std::atomic<bool> gSignalQuit{false};
int gTargetFrameRate = 60;
int gExitCode = 0;
std::string gDataFolderProblem;

// Only stores to the flag, because little else may be done inside a signal handler; the frame loop
// polls it once per frame and does the logging and shutdown.
extern "C" void onSignal(int) { gSignalQuit = true; }

// The whole string must be the number: "12x" stops at the x and fails, as do "", "+5", " 5" and a
// value too large for long long.
bool parseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Looks at the environment without connecting to anything; a variable that is set but empty counts
// as no display.
bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}
}  // namespace

std::string Application::usage(const std::vector<CommandLineOption>& gameOptions) {
    struct Line {
        std::string option, help;
    };
    std::vector<Line> lines = {
        {"--headless", "run without a window (the same game, nothing drawn)"},
        {"--frames N", "stop after N frames"},
        {"--data DIR", "the folder for profiles, maps, settings and the log (Logs/openhaul.log)"},
        {"--content DIR", "the built-in content data"},
        {"--seed N", "the random seed, for a run that repeats itself"},
        {"--verbose", "print every log line (not only warnings and errors) and frame statistics"},
        {"--help", "print this text and stop"},
    };
    for (const auto& o : gameOptions)
        lines.push_back({o.valueName.empty() ? o.name : o.name + " " + o.valueName, o.help});
    // The longest option sets the column. With the built-in lines that is "--content DIR" at 13,
    // so "--headless" (10) gets 13 + 2 - 10 = 5 spaces. No option is longer than width, so the
    // unsigned subtraction cannot wrap.
    std::size_t width = 0;
    for (const auto& l : lines) width = std::max(width, l.option.size());
    std::string out = "usage: openhaul [options]\n";
    for (const auto& l : lines) out += "  " + l.option + std::string(width + 2 - l.option.size(), ' ') + l.help + "\n";
    return out;
}

// Reads left to right and stops at the first error; a repeated option overwrites the earlier
// value. --help does not end the parse, so a mistake after it is still reported.
std::optional<AppOptions> Application::parse(const std::vector<std::string>& args, std::string& error,
                                             const std::vector<CommandLineOption>* gameOptions) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            // "--lang --data D" is a missing value, not a language called "--data".
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = a + " needs " + what;
                return nullptr;
            }
            // Moves the outer loop's index on as well, so the value is not read again as an
            // option.
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--frames") {
            auto* v = value("a number of frames");
            long long n = 0;
            if (!v) return std::nullopt;
            // The upper limit keeps the cast to int exact. "-5" has a single dash, so value() lets
            // it through and it is refused here; 0 is accepted and runs no frames.
            if (!parseInt(*v, n) || n < 0 || n > 1000000000) {
                error = "--frames needs a whole number of frames, not '" + *v + "'";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            auto* v = value("a number");
            long long n = 0;
            if (!v) return std::nullopt;
            if (!parseInt(*v, n) || n < 0 || n > 0xFFFFFFFFll) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<uint32_t>(n);
        } else if (a == "--data") {
            auto* v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--content") {
            auto* v = value("a folder");
            if (!v) return std::nullopt;
            o.contentDir = *v;
        } else if (!gameOptions) {
            // Without declarations a value cannot be told from a switch, so "--lang de" lands in
            // extra as two entries through two turns of the loop.
            o.extra.push_back(a);
        } else {
            auto known = std::find_if(gameOptions->begin(), gameOptions->end(),
                                      [&](const CommandLineOption& g) { return g.name == a; });
            if (known == gameOptions->end()) {
                error = "unknown option '" + a + "'";
                return std::nullopt;
            }
            o.extra.push_back(a);
            // The name is already in extra, so its value follows directly: "--lang", "de". A
            // missing value fails the whole parse.
            if (!known->valueName.empty()) {
                auto* v = value(known->valueName.c_str());
                if (!v) return std::nullopt;
                o.extra.push_back(*v);
            }
        }
    }
    return o;
}

Application::Application(int argc, char** argv, std::vector<CommandLineOption> gameOptions) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto o = parse(args, error, &gameOptions);
    if (!o) {
        std::fprintf(stderr, "openhaul: %s\n%s", error.c_str(), usage(gameOptions).c_str());
        // Leaves before instance_ is set; run() sees ok_ false and returns exitCode_ without
        // touching any folder.
        ok_ = false;
        exitCode_ = 2;
        return;
    }
    if (o->help) {
        std::fputs(usage(gameOptions).c_str(), stdout);
        ok_ = false;
        exitCode_ = 0;
        return;
    }
    options_ = *o;
    instance_ = this;
}

Application::Application(AppOptions options) : options_(std::move(options)) { instance_ = this; }

Application::~Application() {
    // A later Application may have taken the slot, and it must stay registered when an older one
    // is destroyed.
    if (instance_ == this) instance_ = nullptr;
}

void Application::quit() {
    // This is a request: the loop checks it after the frame has run and been presented, so the
    // current frame is completed.
    if (Runtime* rt = Runtime::currentOrNull()) rt->requestQuit();
}

// Also true before run() has opened the window and after it has closed it.
bool Application::isHeadless() { return !instance_ || !instance_->window_; }

void Application::setWindowFactory(WindowFactory factory) { windowFactory() = std::move(factory); }

void Application::setTargetFrameRate(int fps) { gTargetFrameRate = fps; }

int Application::targetFrameRate() { return gTargetFrameRate; }

const char* Application::version() { return OPENHAUL_VERSION; }

// The highest code wins: 2 followed by 1 stays 2. run() starts again from 0, so a code set before
// it is dropped.
void Application::setExitCode(int code) { gExitCode = std::max(gExitCode, code); }

// Keep these tests in step with the window branch in run(). They cannot foresee a factory that
// returns null, which run() handles separately.
bool Application::runsHeadless() const { return options_.headless || !displayAvailable() || !windowFactory(); }

const std::string& Application::dataFolderProblem() { return gDataFolderProblem; }

std::filesystem::path Application::logFilePath(const std::filesystem::path& dataFolder) {
    return dataFolder / "Logs" / "openhaul.log";
}

std::string Application::checkWritable(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return "it is a file, not a folder";
    fs::create_directories(folder, ec);
    if (ec) return "it cannot be made (" + ec.message() + ")";
    // Only a real write tells: permissions, a read-only mount and a full disk all show here.
    fs::path probe = folder / (".write-test-" + std::to_string(::getpid()));
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) return std::string("it cannot be written to (") + std::strerror(errno) + ")";
    bool ok = std::fputs("ok", f) >= 0;
    // Output is buffered, so a full disk may show only when the file is closed. fclose stands on
    // the left of && so that it runs even after a failed fputs.
    ok = std::fclose(f) == 0 && ok;
    fs::remove(probe, ec);
    if (!ok) return std::string("it cannot be written to (") + std::strerror(errno) + ")";
    return {};
}

int Application::run(const std::string& firstScene) {
    if (!ok_) return exitCode_;
    gExitCode = 0;
    // The console shows what needs the player's eye; the log file in the data folder has everything.
    Log::setMinimumEchoLevel(options_.verbose ? LogLevel::Info : LogLevel::Warning);
    // Checked before anything is read or made there: otherwise every file of the run fails on its own.
    std::filesystem::path data = options_.dataDir.empty() ? Paths::defaultPersistentDataPath() : options_.dataDir;
    gDataFolderProblem = checkWritable(data);
    if (!gDataFolderProblem.empty()) {
        Log::error("Nothing can be saved in the data folder ", data.string(), ": ", gDataFolderProblem,
                   ". Choose another one with --data DIR.");
        // Headless there is no one to play on for; with a window the game tells the player and plays on.
        if (runsHeadless()) return exitCode_ = 1;
    }
    // Set before content code runs, so that files saved through Paths go to the chosen folder.
    if (!options_.dataDir.empty()) Paths::setPersistentDataPath(options_.dataDir);
    if (gDataFolderProblem.empty()) {
        std::string why;
        if (!Log::openFile(logFilePath(data), &why))
            Log::warning("No log file in ", logFilePath(data).parent_path().string(), ": ", why);
        // A run killed during a save leaves its temporary file beside the file it was replacing.
        FileSystem::removeStaleTemporaries(data);
    }
    Paths::setContentPath(options_.contentDir.empty() ? std::filesystem::path(OPENHAUL_CONTENT_DIR)
                                                      : options_.contentDir);
    Resources::addFileRoot(Paths::contentPath());
    // Replaces any rate set before run(); later calls to setTargetFrameRate take effect from the
    // next pacing check.
    gTargetFrameRate = options_.targetFrameRate;
    Log::info("OpenHaul ", version(), " | data: ", data.string());

    // With these handlers Ctrl-C or a polite kill ends the loop, so the runtime shutdown and log
    // closing below still happen.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Headless by choice or for want of a display: the same frames, no window. Without a display and
    // without a frame count, run a few seconds so a start on a bare machine still shows something.
    int frames = options_.frames;
    bool paced = true;
    bool verbose = options_.verbose;
    if (!options_.headless && displayAvailable() && windowFactory()) {
        WindowSettings ws;
        window_ = windowFactory()(ws);
        if (!window_) Log::warning("Could not open a window; running headless");
        // The earlier check let an unwritable folder pass because a window was expected; with none
        // opened, the headless rule applies after all.
        if (!window_ && !gDataFolderProblem.empty()) return exitCode_ = 1;
    } else if (!options_.headless) {
        if (!displayAvailable()) Log::status("No display found: running headless");
        else Log::status("This build has no window support: running headless");
        if (frames < 0) {
            frames = 300;
            Log::status("Running ", frames, " frames (about 5 seconds) and printing what the frame loop does");
            verbose = true;
        }
    }
    // Headless frames advance a fixed 1/60 s each, so a run is reproducible; with --frames they run as
    // fast as the machine allows.
    std::unique_ptr<Clock> clock;
    if (window_) {
        clock = std::make_unique<RealClock>();
    } else {
        clock = std::make_unique<FixedStepClock>(1.0 / 60.0);
        // Tests the option, not the local count: the 300-frame fallback is still paced and takes
        // about 5 seconds, while an explicit --frames runs unpaced.
        paced = options_.frames < 0;
    }

    int exitCode = 0;
    {
        // The inner scope destroys the runtime before window_ is reset and the log is closed.
        Runtime runtime(std::move(clock));
        // Seeded before the scene loads, so random draws made while loading repeat too. The
        // optional itself is tested, so --seed 0 counts as a given seed.
        Random::initState(options_.seed ? *options_.seed
                                        : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        if (!SceneManager::loadScene(firstScene)) {
            Log::error("The first scene '", firstScene, "' is missing");
            return 1;
        }
        using clk = std::chrono::steady_clock;
        auto start = clk::now();
        auto lastReport = start;
        int lastReportFrame = 0;
        double workSeconds = 0.0;
        for (int f = 0; frames < 0 || f < frames; ++f) {
            auto frameStart = clk::now();
            // Events come first, so the frame works with fresh input and a closed window does not
            // run another frame.
            if (window_ && !window_->pumpEvents()) break;
            if (gSignalQuit) {
                Log::info("Quit requested");
                break;
            }
            runtime.runFrame();
            // Taken before present() and the sleep, so the figure covers event handling and the
            // frame itself, not waiting. 60 frames with 0.12 s of work report 2 ms/frame.
            workSeconds += std::chrono::duration<double>(clk::now() - frameStart).count();
            if (window_) window_->present();
            if (runtime.quitRequested()) break;
            auto now = clk::now();
            if (verbose && now - lastReport >= std::chrono::seconds(1)) {
                double secs = std::chrono::duration<double>(now - lastReport).count();
                int n = Time::frameCount() - lastReportFrame;
                Log::status("Frame ", Time::frameCount(), " | game time ", Time::time(), " s | ", n / secs,
                          " frames/s | work ", workSeconds * 1000.0 / (n ? n : 1), " ms/frame | objects ",
                          runtime.objectCount());
                workSeconds = 0.0;
                lastReport = now;
                lastReportFrame = Time::frameCount();
            }
            // Applies to headless runs; a rate of 0 or less turns it off. At 60 frames/s the
            // budget is about 16.7 ms, so 4 ms of work sleeps about 12.7 ms. Each frame is
            // measured from its own start, so a slow one is not made up for later.
            if (paced && gTargetFrameRate > 0 && !window_) {
                auto budget = std::chrono::duration<double>(1.0 / gTargetFrameRate);
                auto spent = clk::now() - frameStart;
                if (spent < budget) std::this_thread::sleep_for(budget - spent);
            }
        }
        double total = std::chrono::duration<double>(clk::now() - start).count();
        Log::info("Stopped after ", Time::frameCount(), " frames in ", total, " s (game time ", Time::time(), " s)");
        runtime.shutdown();
    }
    window_.reset();
    Log::closeFile();
    exitCode_ = std::max(exitCode, gExitCode);
    return exitCode_;
}

}  // namespace engine
