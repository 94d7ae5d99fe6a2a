#include "world/mapfile/MapInfo.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

namespace {
constexpr std::string_view builtInPrefix = "Resources";

std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

std::string relativeBuiltInPath(const std::string& path) {
    std::string_view p = path;
    p.remove_prefix(builtInPrefix.size());
    while (!p.empty() && (p.front() == '/' || p.front() == '\\')) p.remove_prefix(1);
    return std::string(p);
}
}  // namespace

bool MapInfo::isBuiltIn() const { return path.rfind(builtInPrefix, 0) == 0; }

std::filesystem::path MapInfo::getFullPath() const {
    if (!isBuiltIn()) return path;
    // The resources are the content data folder; a name that climbs out of it gives no folder.
    auto p = engine::Paths::resolveInside(engine::Paths::contentPath(), relativeBuiltInPath(path));
    return p ? *p : std::filesystem::path();
}

std::string MapInfo::infoResource() const { return relativeBuiltInPath(path) + "/Info"; }

void MapInfo::readInfo() {
    std::string text;
    if (isBuiltIn()) {
        auto* asset = engine::Resources::load<engine::TextAsset>(infoResource());
        if (!asset) throw std::runtime_error("Map information " + infoResource() + " not found");
        text = asset->text();
    } else {
        auto t = engine::FileSystem::readAllText(std::filesystem::path(path) / "Info.txt");
        if (!t) throw std::runtime_error("Cannot read " + (std::filesystem::path(path) / "Info.txt").string());
        text = std::move(*t);
    }
    parseInfo(text);
}

void MapInfo::parseInfo(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> f = splitFields(text);
    auto piece = [&](std::size_t i) -> const std::string& {
        if (i >= f.size()) throw std::runtime_error(engine::Log::concat("Map information has ", f.size(), " fields: ", text));
        return f[i];
    };
    // A byte-order mark after leading blanks is still no part of the uid (a save would write it
    // at the start of the line, where the reader drops it).
    uid = piece(0);
    while (uid.size() >= 3 && uid.compare(0, 3, "\xEF\xBB\xBF") == 0) uid = trim(std::string_view(uid).substr(3));
    name = piece(1);
    extraText = piece(2);
    auto date = parseDate(piece(3));
    if (!date) {
        unreadDate = piece(3);
        throw std::runtime_error("Invalid date in map information: " + piece(3));
    }
    created = *date;
    unreadDate.clear();
}

std::string MapInfo::infoText() const {
    return escapeField(uid) + ", " + escapeField(name) + ", " + escapeField(extraText) + ", " +
           (unreadDate.empty() ? formatDate(created) : escapeField(unreadDate));
}

bool MapInfo::save() const { return engine::FileSystem::writeAllText(getFullPath() / "Info.txt", infoText()); }

std::string MapInfo::escapeField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        if (c == ',' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> MapInfo::splitFields(std::string_view line) {
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Carriage returns are dropped, as escapeField drops them: what a save writes reads back
        // to the same fields.
        if (c == '\\' && i + 1 < line.size()) {
            char n = line[++i];
            if (n != '\r') cur += n == 'n' ? '\n' : n;
        } else if (c == ',') {
            out.push_back(trim(cur));
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    out.push_back(trim(cur));
    return out;
}

std::string MapInfo::formatDate(Clock::time_point t) {
    std::time_t tt = Clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << std::put_time(&tm, "%Y-%m-%d %H:%M:%S");
    return s.str();
}

std::optional<MapInfo::Clock::time_point> MapInfo::parseDate(std::string_view text) {
    std::string t = trim(text);
    for (const char* format : {"%Y-%m-%d %H:%M:%S", "%m/%d/%Y %I:%M:%S %p", "%m/%d/%Y %H:%M:%S", "%Y-%m-%d"}) {
        std::tm tm{};
        std::istringstream s(t);
        s.imbue(std::locale::classic());
        s >> std::get_time(&tm, format);
        if (s.fail()) continue;
        s >> std::ws;
        if (!s.eof()) continue;
        // The stream ends without failing when the text stops early ("2024", "2024-05"): a date
        // without its day is no date, not the last day of the month before.
        if (tm.tm_mday < 1) continue;
        // The clock counts nanoseconds in 64 bits: it holds only the years 1678 to 2262 (to April), and a date
        // outside them would wrap round to another one.
        if (tm.tm_year < minYear - 1900 || tm.tm_year > maxYear - 1900) return std::nullopt;
        tm.tm_isdst = -1;
        std::time_t tt = std::mktime(&tm);
        if (tt == static_cast<std::time_t>(-1)) continue;
        constexpr std::time_t clockSeconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count();
        if (tt <= -clockSeconds || tt >= clockSeconds) return std::nullopt;  // the last months of 2262
        return Clock::from_time_t(tt);
    }
    return std::nullopt;
}
