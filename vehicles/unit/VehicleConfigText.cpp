/*
 * Reads vehicle configuration text and turns stored values back into text. entries() cuts the text
 * at semicolons and commas; each resulting field list then goes to entryId() for its first field
 * and to assignments() for the typed values after it. The field lists are views into the caller's
 * text, which must outlive them, whereas ids and mod data own their strings. Malformed numbers and
 * bools throw, while fields without the expected separators are passed over.
 */
#include "vehicles/unit/VehicleConfigText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "engine/core/Log.h"

namespace {

// The casts matter: std::isspace is undefined for negative values, which a plain char outside
// ASCII can have.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // Runs one past the end so that the last piece is closed like the others. Empty pieces are
    // kept: "a;;b" gives "a", "" and "b", a trailing separator adds an empty piece, and empty text
    // gives a single empty one.
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// The part between the first and the second separator (to the end when there is no second).
std::string_view secondPart(std::string_view s, char sep) {
    // For "a=b=c" the result is "b"; without any separator it is empty.
    size_t a = s.find(sep);
    if (a == std::string_view::npos) return {};
    size_t b = s.find(sep, a + 1);
    return s.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <class T>
T parseNumber(std::string_view text, const char* kind) {
    T value{};
    // std::from_chars ignores the locale and accepts neither leading spaces nor a plus sign, so
    // callers trim first. Requiring the end to be reached rejects "12abc", and a number out of
    // range for the type fails through ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw std::invalid_argument(engine::Log::concat("'", text, "' is not ", kind));
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Writes out only on success; assignments() relies on this to keep its preset colour when the text
// does not parse. Names match in any letter case, but spaces are not trimmed here.
bool VehicleConfigText::parseHtmlColor(std::string_view text, engine::Color& out) {
    if (!text.empty() && text[0] == '#') {
        std::string_view hex = text.substr(1);
        std::uint8_t c[4] = {0, 0, 0, 255};
        // All digits are checked before any is converted, so the arithmetic below never sees the
        // -1 that marks a bad digit.
        for (char ch : hex)
            if (hexDigit(ch) < 0) return false;
        if (hex.size() == 6 || hex.size() == 8) {
            // Two digits per channel: "80" is 8 * 16 + 0 = 128. With six digits the fourth channel
            // is not touched and keeps its preset 255, fully opaque.
            for (size_t i = 0; i < hex.size() / 2; ++i)
                c[i] = static_cast<std::uint8_t>(hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]));
        } else if (hex.size() == 3 || hex.size() == 4) {
            // Multiplying by 17 doubles the digit, as the short notation means: 8 becomes 136, the
            // same as "88", and f becomes 255.
            for (size_t i = 0; i < hex.size(); ++i) c[i] = static_cast<std::uint8_t>(hexDigit(hex[i]) * 17);
        } else {
            return false;
        }
        out = engine::Color::fromBytes(c[0], c[1], c[2], c[3]);
        return true;
    }
    static const std::pair<const char*, engine::Color> names[] = {
        {"red", engine::Color::red()},       {"cyan", engine::Color::cyan()},     {"blue", engine::Color::blue()},
        {"darkblue", {0, 0, 0.627f, 1}},     {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
        {"purple", {0.502f, 0, 0.502f, 1}},  {"yellow", {1, 1, 0, 1}},            {"lime", {0, 1, 0, 1}},
        {"fuchsia", {1, 0, 1, 1}},           {"magenta", {1, 0, 1, 1}},           {"white", engine::Color::white()},
        {"silver", {0.753f, 0.753f, 0.753f, 1}}, {"grey", {0.502f, 0.502f, 0.502f, 1}},
        {"gray", {0.502f, 0.502f, 0.502f, 1}},   {"black", engine::Color::black()}, {"orange", {1, 0.647f, 0, 1}},
        {"brown", {0.647f, 0.165f, 0.165f, 1}},  {"maroon", {0.502f, 0, 0, 1}},     {"green", {0, 0.502f, 0, 1}},
        {"olive", {0.502f, 0.502f, 0, 1}},       {"navy", {0, 0, 0.502f, 1}},       {"teal", {0, 0.502f, 0.502f, 1}},
        {"aqua", {0, 1, 1, 1}},
    };
    // Only the input is lowered, so names in the table must be written in lower case to be found.
    std::string name = lower(text);
    for (auto& [n, c] : names)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

// "a,x:i=1;b" gives two entries, {"a", "x:i=1"} and {"b"}. Text ending in a semicolon gives a
// further entry with one empty field, whose id is then empty.
std::vector<std::vector<std::string_view>> VehicleConfigText::entries(std::string_view text) {
    std::vector<std::vector<std::string_view>> out;
    for (std::string_view entry : split(text, ';')) out.push_back(split(entry, ','));
    return out;
}

std::string VehicleConfigText::entryId(const std::vector<std::string_view>& fields) {
    return fields.empty() ? std::string() : std::string(trim(fields[0]));
}

// Starts at field 1 because field 0 is the id. A field reads name:type=value, with spaces allowed
// around each part: " size : i = 12 " stores the integer 12 under "size". A value that throws ends
// the whole call, so no partial result is returned.
ModData VehicleConfigText::assignments(const std::vector<std::string_view>& fields) {
    ModData data;
    for (size_t i = 1; i < fields.size(); ++i) {
        std::string_view field = fields[i];
        size_t eq = field.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view left = field.substr(0, eq);
        // The colon is searched for left of the equals sign only, so a text value may contain
        // colons: "t:s=a:b" stores "a:b".
        size_t colon = left.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name(trim(left.substr(0, colon)));
        std::string_view type = trim(secondPart(left, ':'));
        std::string_view value = trim(secondPart(field, '='));
        // Type letters must match exactly and in lower case; a field with another type is dropped
        // without an error.
        if (type == "i") {
            data.put(name, parseNumber<std::int32_t>(value, "an integer"));
        } else if (type == "f") {
            data.put(name, parseNumber<float>(value, "a number"));
        } else if (type == "s") {
            data.put(name, std::string(value));
        } else if (type == "b") {
            // Any letter case of true and false is accepted; other spellings such as "1" throw.
            std::string v = lower(value);
            if (v != "true" && v != "false") throw std::invalid_argument("'" + std::string(value) + "' is not a bool");
            data.put(name, v == "true");
        } else if (type == "c") {
            engine::Color c = engine::Color::clear();
            parseHtmlColor(value, c);  // a colour that does not parse stays clear
            data.put(name, c);
        }
    }
    return data;
}

// Picks the format by the type the value holds. A byte block is shown by its size alone, so this
// text is for reading and cannot restore every value.
std::string VehicleConfigText::valueText(const RecordValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) return v;
            else if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
            else if constexpr (std::is_same_v<V, engine::Color>)
                return engine::Log::concat("RGBA(", v.r, ", ", v.g, ", ", v.b, ", ", v.a, ")");
            else if constexpr (std::is_same_v<V, engine::Vector3>) return engine::Log::concat("(", v.x, ", ", v.y, ", ", v.z, ")");
            else if constexpr (std::is_same_v<V, engine::Quaternion>)
                return engine::Log::concat("(", v.x, ", ", v.y, ", ", v.z, ", ", v.w, ")");
            else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) return engine::Log::concat(v.size(), " bytes");
            else return engine::Log::concat(v);
        },
        value);
}
