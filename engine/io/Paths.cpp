/*
 * Works out the game's folders on first request and keeps the answers in one mutex-guarded state
 * until a setter replaces them. The getters fill an empty path with its default, and those for
 * data and cache also create the folder. The cache default depends on whether the data folder was
 * set explicitly, so changing the data folder can reset the cache path too. resolveInside() stands
 * apart: it touches neither the state nor the disk.
 */
#include "engine/io/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct PathState {
    std::mutex mutex;
    fs::path data;
    bool dataExplicit = false;
    bool dataCreated = false;
    fs::path content;
    fs::path cache;
    bool cacheExplicit = false;
    bool cacheCreated = false;
};

// A function-local static is built on first call, thread-safely, so other static initialisers may
// already ask for paths.
PathState& state() {
    static PathState s;
    return s;
}

// An XDG base folder, or the fallback under $HOME. XDG says relative values are to be ignored.
fs::path baseFolder(const char* xdgVariable, const char* homeRelative) {
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / homeRelative;
    return fs::temp_directory_path();
}

// Runs with the state's lock held. `created` is the flag stored beside the path; the setters clear
// it so that a new folder gets its own attempt.
void ensureFolder(const fs::path& path, bool& created) {
    if (created) return;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) Log::error("Cannot create folder ", path.string(), ": ", ec.message());
    created = true;  // logged once; the callers' file operations report their own failures
}

fs::path executableFolder() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read, the working directory stands in for the executable's folder.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

}  // namespace

Paths::Path Paths::persistentDataPath() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.data.empty()) s.data = baseFolder("XDG_DATA_HOME", ".local/share") / "OpenHaul";
    ensureFolder(s.data, s.dataCreated);
    return s.data;
}

Paths::Path Paths::defaultPersistentDataPath() { return baseFolder("XDG_DATA_HOME", ".local/share") / "OpenHaul"; }

void Paths::setPersistentDataPath(const Path& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.data = path;
    s.dataExplicit = !path.empty();
    s.dataCreated = false;
    // A cache path that was not set explicitly may derive from the old data folder, so it is
    // dropped and worked out again. With data at /a the cache is /a/Cache; after moving data to /b
    // the next request gives /b/Cache.
    if (!s.cacheExplicit) {
        s.cache.clear();
        s.cacheCreated = false;
    }
}

Paths::Path Paths::contentPath() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.content.empty()) {
#ifdef OPENHAUL_DEFAULT_CONTENT_DIR
        s.content = OPENHAUL_DEFAULT_CONTENT_DIR;
        std::error_code ec;
        // A build folder that does not exist on this machine gives way to the one beside the
        // executable.
        if (!fs::is_directory(s.content, ec)) s.content = executableFolder() / "content";
#else
        s.content = executableFolder() / "content";
#endif
    }
    return s.content;
}

void Paths::setContentPath(const Path& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.content = path;
}

Paths::Path Paths::temporaryCachePath() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.cache.empty()) {
        if (s.dataExplicit)
            s.cache = s.data / "Cache";
        else
            s.cache = baseFolder("XDG_CACHE_HOME", ".cache") / "OpenHaul";
    }
    ensureFolder(s.cache, s.cacheCreated);
    return s.cache;
}

void Paths::setTemporaryCachePath(const Path& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.cache = path;
    s.cacheExplicit = !path.empty();
    s.cacheCreated = false;
}

std::optional<Paths::Path> Paths::resolveInside(const Path& root, std::string_view relative) {
    // The OS stops a name at a NUL byte, so "..\0" would name the parent while reading as a plain name here.
    if (relative.find('\0') != std::string_view::npos) return std::nullopt;
    fs::path rel = fs::path(relative).lexically_normal();
    if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    if (rel == "." || rel.empty()) return std::nullopt;
    // Normalising a relative path leaves ".." only at the front, so checking the first part is
    // enough: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is refused.
    if (*rel.begin() == "..") return std::nullopt;
    return root / rel;
}

}  // namespace engine
