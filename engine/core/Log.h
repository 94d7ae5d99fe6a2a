#pragma once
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

    static void write(LogLevel level, std::string_view text);
    // Whether lines are echoed to the terminal (on by default; tests turn it off).
    static void setEcho(bool echo);
    static void setMinimumEchoLevel(LogLevel level);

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
