/*
 * Provides file operations that report failure through their results, with the reason logged where
 * an operation was refused or broke off. Every save and copy goes through atomicReplace(), which
 * fills a temporary file beside the target and renames it over the target once complete. The
 * temporary's name carries the process id, so removeStaleTemporaries() can later recognise those
 * of processes that have ended. Deletion is confined to a root folder after links are resolved.
 * Listings share listEntries() and matchesPattern().
 */
#include "engine/io/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "engine/core/Log.h"
#include "engine/io/FileStream.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Stays in the target's folder, because a rename is atomic only within one file system. Process
// 412 might get "save.dat.tmp412-77-0" for "save.dat"; the counter separates calls within a run,
// the salt separates runs that reuse a process id. Any change to this format must be matched in
// isStaleTemporary().
fs::path uniqueTempPath(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    auto name = target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                std::to_string(salt) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

// Reads the digits at `at` as a number and moves past them; false when there are none (or too many).
bool takeNumber(std::string_view s, std::size_t& at, unsigned long long& value) {
    std::size_t from = at;
    value = 0;
    while (at < s.size() && at - from < 19 && s[at] >= '0' && s[at] <= '9') value = value * 10 + unsigned(s[at++] - '0');
    // The limit of 19 digits keeps the value within 64 bits. A 20th digit is still waiting at
    // `at`, so the number is rejected rather than cut.
    return at > from && (at == s.size() || s[at] < '0' || s[at] > '9');
}

// Makes the rename itself durable; failure here is not worth failing the save over.
void syncDirectory(const fs::path& dir) {
    // A target given without a folder has an empty parent path, which stands for the current
    // directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Length in bytes of the UTF-8 sequence starting at s[i] (1 for stray bytes), so '?' matches a
// whole character of a non-ASCII name.
std::size_t charLength(std::string_view s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Purely lexical, so both paths must be resolved beforehand. Against root /a/b, /a/b/c gives "c"
// and passes, /a/b itself gives "." and /a/x gives "../x", which both fail. Comparing the whole
// first component lets a name such as "..data" through.
bool strictlyInside(const fs::path& path, const fs::path& root) {
    auto rel = path.lexically_relative(root);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

std::vector<fs::path> listEntries(const fs::path& dir, std::string_view pattern, bool directories) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing folder gives an empty list without a log entry.
    if (!fs::is_directory(dir, ec)) return out;
    fs::directory_iterator it(dir, ec), end;
    if (ec) {
        Log::error("Cannot list ", dir.string(), ": ", ec.message());
        return out;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        bool isDir = it->is_directory(typeError);
        bool wanted = directories ? isDir : (!isDir && it->is_regular_file(typeError));
        if (wanted && FileSystem::matchesPattern(it->path().filename().string(), pattern)) out.push_back(it->path());
    }
    if (ec) Log::error("Cannot list ", dir.string(), ": ", ec.message());
    // Directory order is unspecified; sorting makes the result repeatable. Names gathered before
    // an error are still returned.
    std::sort(out.begin(), out.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return out;
}

}  // namespace

// Like the two checks below, uses the error_code form, so a failed lookup answers false instead of
// throwing.
bool FileSystem::exists(const Path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileSystem::isDirectory(const Path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileSystem::isFile(const Path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileSystem::createDirectories(const Path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by what is there afterwards, so a folder that already existed counts as success.
    if (fs::is_directory(path)) return true;
    Log::error("Cannot create folder ", path.string(), ": ", ec ? ec.message() : "a file is in the way");
    return false;
}

std::optional<std::vector<std::uint8_t>> FileSystem::readAllBytes(const Path& path) {
    auto file = FileStream::open(path, FileStream::Mode::Read);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->length()));
    // The size was taken on opening, so a file that shrinks meanwhile fails here. An empty file
    // yields an empty vector, not nullopt.
    if (file->read(bytes) != bytes.size()) {
        Log::error("Cannot read ", path.string());
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> FileSystem::readAllText(const Path& path) {
    auto bytes = readAllBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool FileSystem::writeAllBytes(const Path& path, std::span<const std::uint8_t> bytes) {
    return atomicReplace(path, bytes);
}

bool FileSystem::writeAllText(const Path& path, std::string_view text) {
    return atomicReplace(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Only makes up a name and creates nothing; each call gives a different one.
FileSystem::Path FileSystem::temporaryPathFor(const Path& target) { return uniqueTempPath(target); }

bool FileSystem::processAlive(long pid) {
    // To kill(), 0 and negative numbers mean groups of processes. Signal 0 delivers nothing and
    // just checks whether the process exists.
    if (pid <= 0) return false;
    // EPERM: it runs, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool FileSystem::isStaleTemporary(std::string_view name) {
    // Searches from the end, since the target's own name may contain ".tmp" too. In
    // "save.dat.tmp412-77-0" the mark is 8, parsing starts at 12, and the three numbers must use
    // up the whole name.
    std::size_t mark = name.rfind(".tmp");
    if (mark == std::string_view::npos || mark == 0) return false;
    std::size_t at = mark + 4;
    unsigned long long pid = 0, salt = 0, n = 0;
    if (!takeNumber(name, at, pid) || at >= name.size() || name[at++] != '-') return false;
    if (!takeNumber(name, at, salt) || at >= name.size() || name[at++] != '-') return false;
    if (!takeNumber(name, at, n) || at != name.size()) return false;
    if (pid > 0x7fffffffULL) return false;
    return !processAlive(static_cast<long>(pid));
}

int FileSystem::removeStaleTemporaries(const Path& folder) {
    int removed = 0;
    std::error_code ec;
    // Covers subfolders and passes over those it may not read. Another error ends the walk, and
    // the files removed so far are still counted.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || !isStaleTemporary(it->path().filename().string())) continue;
        if (fs::remove(it->path(), fileEc)) {
            ++removed;
            Log::info("Removed the temporary file ", it->path().string(), " a stopped run left behind");
        }
    }
    return removed;
}

bool FileSystem::atomicReplace(const Path& target, std::span<const std::uint8_t> bytes) {
    return atomicReplace(target, [bytes](Stream& s) { return s.write(bytes); });
}

// Until the rename, the target keeps its old content, so a failure or crash at any earlier step
// leaves it intact. The callback gets the temporary's stream and returns false to abandon the
// save; exceptions from it are caught and count as failure.
bool FileSystem::atomicReplace(const Path& target, const std::function<bool(Stream&)>& write) {
    fs::path temp = uniqueTempPath(target);
    // CreateNew refuses an existing file, so a name clash cannot overwrite another writer's
    // temporary.
    FileStream file(temp, FileStream::Mode::CreateNew);
    if (!file.isOpen()) {
        Log::error("Cannot write ", target.string(), ": ", file.openError());
        return false;
    }
    auto fail = [&](const std::string& why) {
        file.close();
        std::error_code ec;
        fs::remove(temp, ec);
        Log::error("Cannot write ", target.string(), ": ", why);
        return false;
    };

    bool written = false;
    try {
        written = write(file);
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("unknown exception");
    }
    if (!written) return fail("writing failed");
    // Catches a callback that returned true although one of its writes failed.
    if (file.failed()) return fail("writing failed");

    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(temp.c_str(), st.st_mode & 07777);

    // The content must be on disk before the rename; otherwise a power loss could leave the new
    // name pointing at incomplete data.
    if (!file.sync()) return fail(std::strerror(errno));
    if (!file.close()) return fail("closing failed");
    // The message is built before fail() runs, so its close and remove cannot disturb errno.
    if (std::rename(temp.c_str(), target.c_str()) != 0) return fail(std::strerror(errno));
    syncDirectory(target.parent_path());
    return true;
}

// The whole name has to match, case-sensitively. For "aab" and "*ab", the star first takes nothing
// and "a" matches, then "b" meets "a"; the star is widened to one character and "ab" matches the
// rest.
bool FileSystem::matchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy match with one backtrack point: the last '*' seen and where its run ended.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += charLength(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Remembering just the last star is enough: widening an earlier one could not make a
            // match that this one misses.
            p = starP + 1;
            starN += charLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<FileSystem::Path> FileSystem::listFiles(const Path& dir, std::string_view pattern) {
    return listEntries(dir, pattern, false);
}

std::vector<FileSystem::Path> FileSystem::listDirectories(const Path& dir, std::string_view pattern) {
    return listEntries(dir, pattern, true);
}

// Follows links in the part of the path that exists, so it also works for files not created yet.
// The root does not count as inside itself.
bool FileSystem::isInside(const Path& path, const Path& root) {
    std::error_code ec1, ec2;
    auto r = fs::weakly_canonical(fs::absolute(root), ec1);
    auto p = fs::weakly_canonical(fs::absolute(path), ec2);
    return !ec1 && !ec2 && strictlyInside(p, r);
}

bool FileSystem::deleteRecursive(const Path& path, const Path& root) {
    std::error_code ec;
    fs::path realRoot = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec || !fs::is_directory(realRoot)) {
        Log::error("Refusing to delete ", path.string(), ": ", root.string(), " is not a folder");
        return false;
    }
    // Relative paths are taken from the root, not from the current directory.
    fs::path full = path.is_absolute() ? path : fs::absolute(root, ec) / path;
    if (!full.has_filename()) full = full.parent_path();  // a trailing separator
    fs::path name = full.filename();

    // Where the path really leads (every link followed), and the directory entry that would be
    // removed (a link at the end stays a link). Both must be inside the root.
    std::error_code ec1, ec2;
    fs::path resolved = fs::weakly_canonical(full, ec1);
    // A final "." or ".." is no entry of its own: with root /r, "a/b/.." stands for /r/a, provided
    // b is no link.
    fs::path entry = (name == "." || name == "..") ? resolved : fs::weakly_canonical(full.parent_path(), ec2) / name;
    if (ec1 || ec2 || !strictlyInside(resolved, realRoot) || !strictlyInside(entry, realRoot)) {
        Log::error("Refusing to delete ", path.string(), ": not inside ", root.string());
        return false;
    }

    // Already gone counts as success. symlink_status() does not follow links, so a link whose
    // target is missing is still found and removed.
    if (!fs::exists(fs::symlink_status(entry, ec))) return true;
    fs::remove_all(entry, ec);
    if (ec) {
        Log::error("Cannot delete ", entry.string(), ": ", ec.message());
        return false;
    }
    return true;
}

bool FileSystem::copyFile(const Path& from, const Path& to) {
    auto source = FileStream::open(from, FileStream::Mode::Read);
    if (!source) return false;
    return atomicReplace(to, [&source](Stream& out) {
        std::vector<std::uint8_t> chunk(256 * 1024);
        while (true) {
            std::size_t n = source->read(chunk);
            // read() returns 0 both at the end and on an error; only at the end has the position
            // reached the length. An empty source passes at once.
            if (n == 0) return source->position() == source->length();
            if (!out.write({chunk.data(), n})) return false;
        }
    });
}

// A rename replaces an existing file at the destination, and it fails between different file
// systems because nothing is copied.
bool FileSystem::move(const Path& from, const Path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        Log::error("Cannot move ", from.string(), " to ", to.string(), ": ", ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
