#pragma once
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <locale>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The game's log: plain texts, safe from any thread. Tests capture it with `LogCapture`.
class Log {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };

    template <class... A>
    static void info(const A&... parts) { write(LogLevel::Info, concat(parts...)); }
    template <class... A>
    static void warning(const A&... parts) { write(LogLevel::Warning, concat(parts...)); }
    template <class... A>
    static void error(const A&... parts) { write(LogLevel::Error, concat(parts...)); }

    // An info line that is echoed to the terminal whatever the minimum echo level (what a run without
    // a window reports about itself).
    template <class... A>
    static void status(const A&... parts) { write(LogLevel::Info, concat(parts...), true); }

    static void write(LogLevel level, std::string_view text, bool alwaysEcho = false);
    // Whether lines are echoed to the terminal (on by default; tests turn it off).
    static void setEcho(bool echo);
    static void setMinimumEchoLevel(LogLevel level);

    // From now on every line, whatever its level, also goes to this file. The file a previous run
    // left there is kept as "<stem>.previous<ext>" (replacing the one before it), and a file that
    // grows past `maxFileBytes` in one run is moved there in turn, so the log never grows without end.
    // False (with the reason) when the file cannot be opened; logging goes on without it.
    static bool openFile(const std::filesystem::path& path, std::string* error = nullptr);
    static void closeFile();
    static std::filesystem::path filePath();
    static std::filesystem::path previousFilePath(const std::filesystem::path& path);
    static inline std::size_t maxFileBytes = 8u << 20;

    // Joins the parts as text in the classic locale (numbers never depend on the user's locale).
    template <class... A>
    static std::string concat(const A&... parts) {
        if constexpr (sizeof...(A) == 1 && (std::is_convertible_v<const A&, std::string_view> && ...)) {
            return std::string(std::string_view(parts...));
        } else {
            std::ostringstream s;
            s.imbue(std::locale::classic());
            (s << ... << parts);
            return s.str();
        }
    }
};

// Collects every log line written while it lives (nestable; each capture sees all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Log::Entry> entries() const;
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    int errorCount() const;
    void clear();

private:
    friend class Log;
    void add(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<Log::Entry> entries_;
};

}  // namespace engine
