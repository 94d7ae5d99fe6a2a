#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The game's well-known folders. Safe to read from any thread; the app sets them at start-up.
class Paths {
public:
    using Path = std::filesystem::path;

    // Profiles, maps, settings and preferences. Default: $XDG_DATA_HOME/OpenHaul, else
    // $HOME/.local/share/OpenHaul. Created when first asked for after it is set.
    static Path persistentDataPath();
    // An empty path goes back to the default (which follows the environment again).
    static void setPersistentDataPath(const Path& path);
    // The folder used when none is set, from the environment; not created.
    static Path defaultPersistentDataPath();

    // The built-in content data files. Default: the build's content folder, else "content" beside
    // the executable.
    static Path contentPath();
    static void setContentPath(const Path& path);

    // Files that may be thrown away. Default: "Cache" in the data folder when that was set explicitly
    // (so a --data run keeps everything in one place), else $XDG_CACHE_HOME/OpenHaul or
    // $HOME/.cache/OpenHaul. Created when first asked for.
    static Path temporaryCachePath();
    static void setTemporaryCachePath(const Path& path);

    // `relative` joined to `root`, normalised, or nothing when it is absolute, empty or climbs out
    // with "..". Purely lexical: for names that come from files (bundles, profiles).
    static std::optional<Path> resolveInside(const Path& root, std::string_view relative);
};

}  // namespace engine
