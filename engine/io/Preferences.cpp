/*
 * Keeps typed preferences in one in-memory map that is filled from a text file on first use and
 * written back only by save(). Getters and setters go through the get() and set() templates and
 * helpers below, which lock the shared state, load it if needed and then touch the map. Loading
 * runs parse(), parseValue() and unescape(); saving runs serialize() and escape(), so the two
 * sides must change together. The lock is held while Paths and FileSystem are called, and Paths
 * takes its own lock inside it.
 */
#include "engine/io/Preferences.h"

#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"

namespace engine {

namespace {

// File format: a header line, then one line per entry: type letter, key and value separated by
// tabs. Backslash, tab, CR and LF inside keys and values are escaped, so any text round-trips.
constexpr std::string_view kHeader = "OpenHaul preferences 1";

using Value = std::variant<int, float, std::string, bool>;

// `loaded` means the map stands for the current preferences, even if there was no file to read.
// The transparent std::less<> lets find() take a string_view without building a string, and the
// sorted order makes equal content serialise to equal text.
struct PrefState {
    std::mutex mutex;
    bool loaded = false;
    std::map<std::string, Value, std::less<>> values;
};

PrefState& state() {
    static PrefState s;
    return s;
}

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Reverses escape(). A lone backslash at the end or an unknown escape such as "\x" gives nothing,
// which makes parse() reject the whole file.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

template <class T>
std::string formatNumber(T value) {
    char buffer[64];
    // to_chars ignores the locale and writes the shortest text that reads back as the same value,
    // so floats survive a save and load; 64 characters are ample for both types used.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T>
std::optional<T> parseNumber(std::string_view text) {
    T value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x", an empty value and an int out of range are all
    // refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string serialize(const std::map<std::string, Value, std::less<>>& values) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, value] : values) {
        std::string line;
        // The letter written here selects the branch in parseValue(), so a new value type needs
        // both. An int 7 under "volume" becomes "i", tab, "volume", tab, "7".
        if (auto* i = std::get_if<int>(&value)) line = "i\t" + escape(key) + '\t' + formatNumber(*i);
        else if (auto* f = std::get_if<float>(&value)) line = "f\t" + escape(key) + '\t' + formatNumber(*f);
        else if (auto* b = std::get_if<bool>(&value)) line = "b\t" + escape(key) + '\t' + (*b ? "1" : "0");
        else line = "s\t" + escape(key) + '\t' + escape(std::get<std::string>(value));
        out += line;
        out += '\n';
    }
    return out;
}

std::optional<Value> parseValue(char type, std::string_view text) {
    switch (type) {
        case 'i':
            if (auto v = parseNumber<int>(text)) return Value(*v);
            return std::nullopt;
        case 'f':
            if (auto v = parseNumber<float>(text)) return Value(*v);
            return std::nullopt;
        case 'b':
            if (text == "0" || text == "1") return Value(text == "1");
            return std::nullopt;
        case 's':
            if (auto v = unescape(text)) return Value(std::move(*v));
            return std::nullopt;
        default: return std::nullopt;
    }
}

// Nothing on any error: a file that is partly wrong is not trusted at all.
std::optional<std::map<std::string, Value, std::less<>>> parse(std::string_view text) {
    std::map<std::string, Value, std::less<>> values;
    bool first = true;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Accepts files with CRLF line ends. No data is lost, because a CR belonging to a value is
        // stored escaped.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kHeader) return std::nullopt;
            first = false;
            continue;
        }
        if (line.empty()) continue;
        auto tab1 = line.find('\t');
        auto tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // The first tab must sit at index 1, right after a single type letter. For "i", tab,
        // "volume", tab, "7" the tabs are at 1 and 8, so the key is the 6 characters from index 2
        // and the value starts at 9.
        if (tab1 != 1 || tab2 == std::string_view::npos) return std::nullopt;
        auto key = unescape(line.substr(2, tab2 - 2));
        auto value = parseValue(line[0], line.substr(tab2 + 1));
        if (!key || !value) return std::nullopt;
        // When a key appears twice, the later line wins.
        values[std::move(*key)] = std::move(*value);
    }
    if (first) return std::nullopt;  // not even a header
    return values;
}

// Called with the lock held.
void ensureLoaded(PrefState& s) {
    if (s.loaded) return;
    // Set before reading, so a missing or rejected file leaves an empty map and is not tried again
    // on each access; reload() clears it.
    s.loaded = true;
    s.values.clear();
    auto path = Paths::persistentDataPath() / Preferences::fileName;
    if (!FileSystem::exists(path)) return;
    auto text = FileSystem::readAllText(path);
    if (!text) return;
    if (auto values = parse(*text)) {
        s.values = std::move(*values);
    } else {
        Log::error("Invalid file format: ", path.string(), " (preferences reset)");
    }
}

template <class T>
T get(std::string_view key, T defaultValue) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // Matches the stored type exactly, with no conversion: an int 3 read as a float gives the
    // default, not 3.0.
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

// Overwrites the type along with the value, so a key holds one entry whatever it held before. The
// change stays in memory until save().
void set(std::string_view key, Value value) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end())
        s.values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

}  // namespace

int Preferences::getInt(std::string_view key, int defaultValue) { return get<int>(key, defaultValue); }
float Preferences::getFloat(std::string_view key, float defaultValue) { return get<float>(key, defaultValue); }
bool Preferences::getBool(std::string_view key, bool defaultValue) { return get<bool>(key, defaultValue); }
std::string Preferences::getString(std::string_view key, std::string_view defaultValue) {
    return get<std::string>(key, std::string(defaultValue));
}

void Preferences::setInt(std::string_view key, int value) { set(key, value); }
void Preferences::setFloat(std::string_view key, float value) { set(key, value); }
// The explicit std::string copies the text, so the map does not depend on the caller's buffer.
void Preferences::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }
void Preferences::setBool(std::string_view key, bool value) { set(key, value); }

bool Preferences::hasKey(std::string_view key) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    return s.values.find(key) != s.values.end();
}

void Preferences::deleteKey(std::string_view key) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
}

void Preferences::deleteAll() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Marks the state as loaded without reading, otherwise the next access would bring the old
    // entries back from the file. The file itself keeps them until save().
    s.loaded = true;
    s.values.clear();
}

bool Preferences::save() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Without this, a save before any other access would replace the existing file with an empty
    // set.
    ensureLoaded(s);
    // The path is looked up anew, so after a change of data folder the values already in memory go
    // to the new folder unless reload() is called first. Asking for it also creates the folder,
    // which writeAllText() needs.
    return FileSystem::writeAllText(filePath(), serialize(s.values));
}

void Preferences::reload() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.values.clear();
}

std::filesystem::path Preferences::filePath() { return Paths::persistentDataPath() / fileName; }

}  // namespace engine
