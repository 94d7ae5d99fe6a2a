#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Stream;

// File helpers for game code. Failures are logged here; callers only look at the result.
class FileSystem {
public:
    using Path = std::filesystem::path;

    static bool exists(const Path& path);
    static bool isDirectory(const Path& path);
    static bool isFile(const Path& path);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool createDirectories(const Path& path);

    static std::optional<std::vector<std::uint8_t>> readAllBytes(const Path& path);
    static std::optional<std::string> readAllText(const Path& path);
    // Both replace the file atomically (see atomicReplace). The folder must exist.
    static bool writeAllBytes(const Path& path, std::span<const std::uint8_t> bytes);
    static bool writeAllText(const Path& path, std::string_view text);

    // Writes a temporary file beside `target`, syncs it and renames it over the target, so the target
    // always holds either the old or the complete new content. On any failure (open, write, `write`
    // returning false or throwing) the temporary file is removed, the target is untouched, the error is
    // logged and false returned.
    static bool atomicReplace(const Path& target, std::span<const std::uint8_t> bytes);
    static bool atomicReplace(const Path& target, const std::function<bool(Stream&)>& write);
    // The temporary file atomicReplace writes beside `target` ("<name>.tmp<pid>-<salt>-<n>").
    static Path temporaryPathFor(const Path& target);
    // True when `name` is one of those temporaries and the process that made it has ended (a killed
    // save leaves it behind).
    static bool isStaleTemporary(std::string_view name);
    // Removes the stale temporaries in `folder` and its sub-folders; returns how many.
    static int removeStaleTemporaries(const Path& folder);
    // True while a process of that id runs.
    static bool processAlive(long pid);

    // Entries of `dir` whose name matches `pattern` ('*' any run, '?' one character), sorted by name.
    // A missing folder gives an empty list.
    static std::vector<Path> listFiles(const Path& dir, std::string_view pattern = "*");
    static std::vector<Path> listDirectories(const Path& dir, std::string_view pattern = "*");
    static bool matchesPattern(std::string_view name, std::string_view pattern);

    // Deletes a file or folder tree, but only strictly inside `root` once both are resolved (".."
    // and symbolic links included); `root` itself and anything reaching outside it are refused and
    // logged. A relative `path` is taken relative to `root`. Symbolic links inside the deleted tree
    // are removed, never followed. True when nothing is left at `path`.
    static bool deleteRecursive(const Path& path, const Path& root);
    // True when `path`, resolved, lies strictly inside `root`, resolved.
    static bool isInside(const Path& path, const Path& root);

    // Copies a file's bytes, replacing `to` atomically.
    static bool copyFile(const Path& from, const Path& to);
    // Renames a file or folder (replacing a file at `to`).
    static bool move(const Path& from, const Path& to);
};

}  // namespace engine
