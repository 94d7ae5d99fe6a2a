/*
 * Keeps settings in memory and mirrors them to a text file with one typed value per line. Each
 * getter and setter first makes sure the store is loaded, from the file or the default text, and
 * then works on the map of the base class. A real change marks the store dirty and sets a time for
 * the write; update() saves once that time has come, while disabling and quitting do not wait for
 * it. parseLine and formatLine are the two halves of the line format and must change together.
 */
#include "core/runtime/GameUtils.h"
#include "core/persistence/TypedTextStore.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

namespace {

constexpr std::string_view kSpace = " \t\v\f";
// After a failed write, wait this long before trying again (no log line every second on a full disk).
constexpr double kRetrySeconds = 30.0;

// The result is a view into the caller's text, so it lives only as long as that text.
std::string_view trimStart(std::string_view s) {
    auto p = s.find_first_not_of(kSpace);
    return p == std::string_view::npos ? std::string_view{} : s.substr(p);
}

std::string_view trim(std::string_view s) {
    s = trimStart(s);
    auto p = s.find_last_not_of(kSpace);
    return p == std::string_view::npos ? std::string_view{} : s.substr(0, p + 1);
}

// Folds only the letters A to Z, so the result does not depend on the locale.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Splits at ',' into exactly N floats.
template <std::size_t N>
std::optional<std::array<float, N>> parseFloats(std::string_view text) {
    std::array<float, N> out{};
    std::size_t i = 0;
    for (;;) {
        auto comma = text.find(',');
        // Tested before the store below, so a surplus part cannot write past the array. With N =
        // 3, "1,2,3,4" fails here on the fourth pass, and so does "1,2,3," with its empty last
        // part.
        if (i == N) return std::nullopt;
        auto f = TypedTextStore::parseFloat(text.substr(0, comma));
        if (!f) return std::nullopt;
        out[i++] = *f;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Too few parts end the loop early: "1,2" for a vector leaves i at 2 and is refused.
    if (i != N) return std::nullopt;
    return out;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Copies a damaged file aside the way damaged profiles are kept ("<file>.corrupt-<time>"), before
// the next save rewrites it from what could be read. The path of the copy, or empty.
std::filesystem::path keepDamagedCopy(const std::filesystem::path& path) {
    // An empty result means the copy failed, which loadStore reports in a different message.
    const std::string aside = GameUtils::damagedCopyPath(path.string());
    if (!engine::FileSystem::copyFile(path, aside)) return {};
    return aside;
}

}  // namespace

// ---- line codec ----

std::string TypedTextStore::formatFloat(float v) {
    // Handled apart so the file holds these fixed words; from_chars accepts them again in
    // parseFloat.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // "general" with 7 digits switches to exponent form exactly outside [0.0001, 10 000 000).
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    // to_chars writes no terminating zero, so the end comes from the returned pointer.
    std::string s(buf, res.ptr);
    // Only an exponent can hold an "e" here, as "Infinity" has returned above.
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::optional<float> TypedTextStore::parseFloat(std::string_view text) {
    text = trim(text);
    // from_chars takes a leading minus but not a plus, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float v = 0.0f;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // The whole text must be used up: "1.5x" stops at the x and is refused, as is "1,5". A number
    // too large for a float sets the error code and is refused too.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<int32_t> TypedTextStore::parseInt(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int32_t v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    // "12.0" is refused because parsing stops at the point, and 2147483648 because it does not fit
    // in 32 bits.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string TypedTextStore::formatColor(engine::Color c) {
    char buf[16];
    // The zero padding keeps all 8 digits that parseColor counts: 0xFF becomes "#000000FF". With
    // the terminator that takes 10 of the 16 bytes.
    std::snprintf(buf, sizeof buf, "#%08X", static_cast<unsigned>(c.toRGBA32()));
    return buf;
}

std::optional<engine::Color> TypedTextStore::parseColor(std::string_view text) {
    text = trim(text);
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    uint32_t v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    // Moves RGB up and fills in full alpha: "#FF8000" is read as 0xFF8000 and becomes 0xFF8000FF.
    if (text.size() == 6) v = v << 8 | 0xFFu;
    return engine::Color::fromRGBA32(v);
}

// Has four outcomes: blank, an error, a key with a value, or a key with an empty value when the
// type code is unknown. The last is no error, so callers must test blank and error before using
// the value.
TypedTextStore::ParsedLine TypedTextStore::parseLine(std::string_view line) {
    ParsedLine out;
    if (trim(line).empty()) {
        out.blank = true;
        return out;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        out.error = "no ':' after the key";
        return out;
    }
    // The search starts behind the colon, so a key may hold "=": "a=b:i = 5" gives the key "a=b"
    // and the value 5.
    auto equals = line.find('=', colon + 1);
    if (equals == std::string_view::npos) {
        out.error = "no '=' after the type";
        return out;
    }
    out.key = std::string(line.substr(0, colon));
    std::string_view code = trim(line.substr(colon + 1, equals - colon - 1));
    std::string_view text = line.substr(equals + 1);
    // Used as "return fail(...)", so it ends the parse. It puts the offending text and the key in
    // the message and leaves the value empty.
    auto fail = [&](const char* what) {
        out.error = inQuotes(trim(text)) + " is not " + what + " for " + inQuotes(out.key);
        out.value = std::monostate{};
        return out;
    };
    if (code.size() != 1) {
        out.value = std::monostate{};  // a type this game does not know: the key stands without a value
        return out;
    }
    // Setting bit 0x20 turns an upper-case ASCII letter into its lower-case form: 'I' (0x49)
    // becomes 'i' (0x69).
    switch (code[0] | 0x20) {  // letter case does not matter
        // Only leading white space goes, which removes the space formatLine puts after "=";
        // trailing spaces belong to the text.
        case 's': out.value = std::string(trimStart(text)); break;
        case 'i':
            if (auto v = parseInt(text)) out.value = *v;
            else return fail("an integer");
            break;
        case 'b': {
            auto t = trim(text);
            if (equalsIgnoreCase(t, "true")) out.value = true;
            else if (equalsIgnoreCase(t, "false")) out.value = false;
            else return fail("True or False");
            break;
        }
        case 'f':
            if (auto v = parseFloat(text)) out.value = *v;
            else return fail("a number");
            break;
        case 'c':
            if (auto v = parseColor(text)) out.value = *v;
            else return fail("a colour (#RRGGBBAA)");
            break;
        case 'v':
            if (auto v = parseFloats<3>(text)) out.value = engine::Vector3((*v)[0], (*v)[1], (*v)[2]);
            else return fail("a vector (x,y,z)");
            break;
        case 'q':
            if (auto v = parseFloats<4>(text)) out.value = engine::Quaternion((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
            else return fail("a rotation (x,y,z,w)");
            break;
        default: out.value = std::monostate{}; break;
    }
    return out;
}

std::optional<std::string> TypedTextStore::formatLine(std::string_view key, const PropertyValue& value,
                                                      std::string* problem) {
    // Returns without setting a problem, so save() passes over such a key without a log line.
    if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
    auto breaksLine = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    // A colon in the key would move the split: "a:b" holding 5 would be written as "a:b:i = 5" and
    // read back as key "a" with the unknown code "b:i".
    if (key.find(':') != std::string_view::npos || breaksLine(key)) {
        if (problem) *problem = "its key holds ':' or a line break";
        return std::nullopt;
    }
    std::string out(key);
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) out += ":s = " + v;
            else if constexpr (std::is_same_v<V, int32_t>) out += ":i = " + std::to_string(v);
            else if constexpr (std::is_same_v<V, bool>) out += v ? ":b = True" : ":b = False";
            else if constexpr (std::is_same_v<V, float>) out += ":f = " + formatFloat(v);
            else if constexpr (std::is_same_v<V, engine::Color>) out += ":c = " + formatColor(v);
            else if constexpr (std::is_same_v<V, engine::Vector3>)
                out += ":v = " + formatFloat(v.x) + "," + formatFloat(v.y) + "," + formatFloat(v.z);
            else if constexpr (std::is_same_v<V, engine::Quaternion>)
                out += ":q = " + formatFloat(v.x) + "," + formatFloat(v.y) + "," + formatFloat(v.z) + "," +
                       formatFloat(v.w);
        },
        value);
    // A line break in the text would end the line early, and the rest would be read as a line of
    // its own.
    if (auto* s = std::get_if<std::string>(&value); s && breaksLine(*s)) {
        if (problem) *problem = "its text holds a line break";
        return std::nullopt;
    }
    return out;
}

// ---- store ----

std::filesystem::path TypedTextStore::filePath() const {
    auto p = engine::Paths::resolveInside(engine::Paths::persistentDataPath(), bucket + ".txt");
    return p ? *p : std::filesystem::path();
}

namespace {
// Reads settings lines into the map; `onlyNew` leaves keys already there alone. The number of lines
// that could not be read.
int readLines(std::string_view text, const std::string& source, OrderedKeyMap<PropertyValue>& map, bool onlyNew) {
    // Left in place, the mark would become part of the first key, since keys are not trimmed.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark from a hand edit
    int lineNumber = 0;
    int bad = 0;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a line break is still read, and a closing line break does not
        // produce an extra empty line.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNumber;
        // Files with CRLF line ends would otherwise keep the carriage return at the end of text
        // values, as trimming does not cover it.
        if (line.ends_with('\r')) line.remove_suffix(1);
        TypedTextStore::ParsedLine parsed = TypedTextStore::parseLine(line);
        if (parsed.blank) continue;
        if (!parsed.error.empty()) {
            ++bad;
            // A file of garbage would otherwise give one line per line of it.
            if (bad <= 5) engine::Log::error("Read Error: line ", lineNumber, " of ", source, " skipped: ", parsed.error);
            continue;
        }
        // With onlyNew the first of two equal keys in the text counts, because the second finds it
        // in the map. Without it the later value wins and keeps the first one's place.
        if (onlyNew && map.contains(parsed.key)) continue;
        map.put(parsed.key, std::move(parsed.value));
    }
    // With 8 unreadable lines, the first 5 are logged one by one and this line reports the other
    // 3.
    if (bad > 5) engine::Log::error("Read Error: ", bad - 5, " more lines of ", source, " skipped");
    return bad;
}
}  // namespace

engine::TextAsset* TypedTextStore::defaultText() {
    // An asset set directly wins over the path. A loaded one is kept in defaultFile, so later
    // calls do not load it again; after a failed load the next call tries once more.
    engine::TextAsset* asset = defaultFile.get();
    if (!asset && !defaultFilePath.empty()) {
        asset = engine::Resources::load<engine::TextAsset>(defaultFilePath);
        defaultFile = asset;
    }
    return asset;
}

void TypedTextStore::loadStore() {
    engine::Log::info("foi");
    dropProperties();
    auto& map = properties();  // from here on the file is never read again in this run

    auto path = filePath();
    std::optional<std::vector<uint8_t>> fileBytes;
    if (!path.empty() && engine::FileSystem::exists(path)) fileBytes = engine::FileSystem::readAllBytes(path);
    if (fileBytes) {
        // The view points into fileBytes, which stays in scope until all lines have been read.
        std::string_view text(reinterpret_cast<const char*>(fileBytes->data()), fileBytes->size());
        int bad = readLines(text, bucket + ".txt", map, false);
        // A readable file stands alone: keys it lacks are not filled in from the defaults, and an
        // empty file gives an empty store.
        if (bad == 0) return;
        // What could not be read would be gone at the next save: keep the file as it was, and let
        // the defaults stand in for the values that were lost.
        auto aside = keepDamagedCopy(path);
        if (aside.empty())
            engine::Log::error("Settings file ", path.string(), " is damaged and could not be copied aside");
        else
            engine::Log::error("Settings file ", path.string(), " is damaged (", bad, " lines unreadable); kept as ",
                               aside.string());
        // The unreadable lines put nothing in the map, so their keys count as new here, while
        // values read from the file stay. If "volume:f = abc" was skipped, volume comes from the
        // defaults.
        if (engine::TextAsset* asset = defaultText()) readLines(asset->view(), "the default settings", map, true);
        return;
    }
    engine::TextAsset* asset = defaultText();
    if (!asset) {
        engine::Log::error("Read Error: no settings file and no default settings text (", defaultFilePath, ")");
        return;
    }
    readLines(asset->view(), "the default settings", map, false);
}

bool TypedTextStore::save() {
    // Without this, a save before the first access would write out a map that had never been
    // filled from the file.
    ensureLoaded();
    auto path = filePath();
    engine::Log::info("Saving ", engine::Paths::persistentDataPath().string(), "/", bucket, ".txt");
    if (path.empty()) {
        engine::Log::error("Write Error: the settings name '", bucket, "' leaves the data folder");
        // A dirty store stays dirty, so update() tries again after this delay instead of on every
        // frame.
        flushAt_ = engine::Time::unscaledTimeAsDouble() + kRetrySeconds;
        return false;
    }
    std::string text;
    // Follows the order in which keys were first inserted, so lines keep their places from one
    // save to the next.
    for (const auto& [key, value] : properties()) {
        std::string problem;
        if (auto line = formatLine(key, value, &problem)) {
            text += *line;
            text += '\n';
        } else if (!problem.empty()) {
            engine::Log::warning("Setting ", inQuotes(key), " not saved: ", problem);
        }
    }
    // The full text is built before the file is touched, so entries that cannot be formatted are
    // already left out here.
    if (!engine::FileSystem::writeAllText(path, text)) {
        engine::Log::error("Write Error: cannot replace ", path.string());
        flushAt_ = engine::Time::unscaledTimeAsDouble() + kRetrySeconds;
        return false;
    }
    // Cleared only after the write succeeded; the failure paths above leave the flag as it was, so
    // no change is forgotten.
    dirty_ = false;
    return true;
}

void TypedTextStore::markDirty() {
    // Later changes leave the set time alone: with a delay of 1, a change at 10.0 is due at 11.0
    // even if another follows at 10.8. After a failed write, new changes wait for the retry time
    // as well.
    if (dirty_) return;
    dirty_ = true;
    // Counted from the first unsaved change, so a slider dragged for a while still gets written.
    flushAt_ = engine::Time::unscaledTimeAsDouble() + flushDelay;
}

void TypedTextStore::update() {
    // Runs on unscaled time, so a pause made by setting the time scale to 0 does not hold back the
    // write.
    if (dirty_ && engine::Time::unscaledTimeAsDouble() >= flushAt_) save();
}

// Does not look at flushAt_, so a change still waiting for its delay or a retry is written at
// once.
void TypedTextStore::onDisable() {
    // The first save creates the file; an unchanged store that has one need not write it again.
    if (dirty_ || !engine::FileSystem::exists(filePath())) save();
}

void TypedTextStore::onApplicationQuit() {
    // Unlike onDisable, this does not create a missing file when nothing has changed. A successful
    // save just before has cleared the flag, so the file is not written twice.
    if (dirty_) save();
}

// ---- operations ----

std::string TypedTextStore::getString(std::string_view key, std::string_view defaultValue) {
    ensureLoaded();
    // The qualified name calls the base version directly; a plain call would come back to this
    // override and never end.
    return ObjectPropertyStore::getString(key, defaultValue);
}

bool TypedTextStore::hasKey(std::string_view key) {
    ensureLoaded();
    return ObjectPropertyStore::hasKey(key);
}

void TypedTextStore::setValue(std::string_view key, PropertyValue value) {
    ensureLoaded();
    // Points into the map's entries, and an insertion may move those, so it must not be used after
    // the base setValue below.
    const PropertyValue* old = properties().find(key);
    // Setting the value a key already has costs no file write.
    if (old && propertyValuesIdentical(*old, value)) return;
    ObjectPropertyStore::setValue(key, std::move(value));
    markDirty();
}

bool TypedTextStore::getBool(std::string_view key, bool defaultValue) {
    // Any getter can be the first access, so this call may read and parse the whole file.
    ensureLoaded();
    return ObjectPropertyStore::getBool(key, defaultValue);
}

int32_t TypedTextStore::getInt(std::string_view key, int32_t defaultValue) {
    ensureLoaded();
    return ObjectPropertyStore::getInt(key, defaultValue);
}

float TypedTextStore::getFloat(std::string_view key, float defaultValue) {
    ensureLoaded();
    return ObjectPropertyStore::getFloat(key, defaultValue);
}
