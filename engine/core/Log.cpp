/*
 * Sends each log line to the live captures, the open file and the terminal, all under one mutex in
 * a shared state. Captures and the file get every level, and only the terminal echo is filtered.
 * The state lock is taken first and a capture's own lock inside it, so code that holds a capture's
 * lock must not log. Opening a file moves the existing one aside, and the same path is taken again
 * when the file outgrows its limit.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    bool echo = true;
    LogLevel minEcho = LogLevel::Info;
    std::vector<LogCapture*> captures;
    std::FILE* file = nullptr;
    std::filesystem::path filePath;
    std::size_t fileBytes = 0;
};
// Built on first use, so logging also works from the constructors of other static objects.
LogState& state() {
    static LogState s;
    return s;
}

const char* prefixOf(LogLevel level) {
    return level == LogLevel::Error ? "[error] " : (level == LogLevel::Warning ? "[warning] " : "");
}

// Keeps the file at `path` as the previous one; true when there was none or it was moved.
bool keepPrevious(const std::filesystem::path& path) {
    // The error_code overloads keep file trouble from throwing out of a log call.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::filesystem::rename(path, Log::previousFilePath(path), ec);
    return !ec;
}

// Opens the log file afresh (the caller holds the lock).
bool openLocked(LogState& s, const std::filesystem::path& path, std::string* error) {
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.fileBytes = 0;
    std::error_code ec;
    // A failure here is not checked, because the fopen below then fails and gives the reason.
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);
    keepPrevious(path);
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) {
        if (error) *error = std::strerror(errno);
        s.filePath.clear();
        return false;
    }
    s.filePath = path;
    return true;
}

void writeToFile(LogState& s, LogLevel level, std::string_view text) {
    if (!s.file) return;
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    // The milliseconds are the remainder of the epoch count: 1700000000123 % 1000 prints as .123.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // The text is a string_view and need not end in a null character, so its length is passed
    // along with it.
    int written = std::fprintf(s.file, "%.*s.%03d %s%.*s\n", static_cast<int>(n), stamp, static_cast<int>(ms),
                               prefixOf(level), static_cast<int>(text.size()), text.data());
    std::fflush(s.file);  // a crash must not lose the lines that explain it
    if (written > 0) s.fileBytes += static_cast<std::size_t>(written);
    if (s.fileBytes > Log::maxFileBytes) {
        // A copy is needed: openLocked takes the path by reference and clears s.filePath when it
        // fails.
        std::filesystem::path path = s.filePath;
        openLocked(s, path, nullptr);
    }
}
}  // namespace

void Log::write(LogLevel level, std::string_view text, bool alwaysEcho) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto* c : s.captures) c->add(level, text);
    writeToFile(s, level, text);
    // With minEcho at Warning an Info line stays off the terminal unless alwaysEcho is set; echo
    // turned off silences both.
    if (s.echo && (level >= s.minEcho || alwaysEcho)) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        std::fprintf(out, "%s%.*s\n", prefixOf(level), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
}

bool Log::openFile(const std::filesystem::path& path, std::string* error) {
    std::lock_guard lock(state().mutex);
    return openLocked(state(), path, error);
}

void Log::closeFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.filePath.clear();
    s.fileBytes = 0;
}

std::filesystem::path Log::filePath() {
    std::lock_guard lock(state().mutex);
    return state().filePath;
}

// Only the last extension is kept at the end: "logs/game.log" becomes "logs/game.previous.log".
std::filesystem::path Log::previousFilePath(const std::filesystem::path& path) {
    std::filesystem::path out = path;
    out.replace_filename(path.stem().string() + ".previous" + path.extension().string());
    return out;
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

void Log::setMinimumEchoLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().minEcho = level;
}

LogCapture::LogCapture() {
    std::lock_guard lock(state().mutex);
    state().captures.push_back(this);
}

// Taking the state lock waits for a write in progress, so no writer still holds this pointer once
// the entries go.
LogCapture::~LogCapture() {
    std::lock_guard lock(state().mutex);
    auto& c = state().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void LogCapture::add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(text)});
}

std::vector<Log::Entry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.text);
    return out;
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts lines, not occurrences: a line that holds the fragment twice adds one, and an empty
// fragment matches each line.
int LogCapture::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

int LogCapture::errorCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const Log::Entry& e) { return e.level == LogLevel::Error; }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
