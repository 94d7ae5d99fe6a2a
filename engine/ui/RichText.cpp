/*
 * Splits marked-up text into a plain string and a list of colour runs, so that a colour can later
 * be looked up by byte offset. Parsing is one pass: accepted tags are skipped, other bytes are
 * copied, and a stack of open colours decides the run that starts at the current end of the plain
 * string. The lookup relies on what parsing sets up: a first run at 0 and runs in rising order.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    // The casts are needed because tolower is undefined for negative values, which non-ASCII bytes
    // have where char is signed.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
    return true;
}
}  // namespace

// Writes out only on success, so the caller's colour survives a failed parse.
bool RichText::parseColor(std::string_view v, Color& out) {
    if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        // Six digits leave alpha at 255: #FF8000 gives 255, 128, 0, 255.
        int bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < v.size(); i += 2) {
            int hi = hexDigit(v[i]), lo = hexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes[i / 2] = hi * 16 + lo;
        }
        out = Color::fromBytes(uint8_t(bytes[0]), uint8_t(bytes[1]), uint8_t(bytes[2]), uint8_t(bytes[3]));
        return true;
    }
    struct Named {
        const char* name;
        Color c;
    };
    static const Named names[] = {{"red", Color::red()},     {"green", Color(0, 0.5f, 0, 1)}, {"lime", Color::green()},
                                  {"blue", Color::blue()},   {"white", Color::white()},      {"black", Color::black()},
                                  {"yellow", Color(1, 1, 0, 1)}, {"orange", Color(1, 0.647f, 0, 1)},
                                  {"grey", Color::gray()},   {"gray", Color::gray()},        {"cyan", Color::cyan()},
                                  {"magenta", Color::magenta()}};
    // The size test turns the prefix match into a whole-word match.
    for (auto& n : names)
        if (v.size() == std::string_view(n.name).size() && startsWithNoCase(v, n.name)) {
            out = n.c;
            return true;
        }
    return false;
}

RichText RichText::parse(std::string_view text, bool richText) {
    RichText r;
    r.runs.push_back({0, false, {}});
    if (!richText) {
        r.plain = std::string(text);
        return r;
    }
    r.plain.reserve(text.size());
    std::vector<Color> stack;
    // A run that begins where the last one did replaces it, as no text lies between them. With red
    // opened before the b of "abc" and closed after it, the runs begin at 0 (base), 1 (red) and 2
    // (base).
    auto pushRun = [&]() {
        Run run{r.plain.size(), !stack.empty(), stack.empty() ? Color() : stack.back()};
        if (r.runs.back().begin == run.begin) r.runs.back() = run;
        else r.runs.push_back(run);
    };
    // Open tags are counted so that a closing tag with no opener stays in the text.
    int boldDepth = 0, italicDepth = 0, sizeDepth = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                Color c;
                if (startsWithNoCase(tag, "color=") && parseColor(tag.substr(6), c)) {
                    stack.push_back(c);
                    pushRun();
                } else if (startsWithNoCase(tag, "/color") && tag.size() == 6 && !stack.empty()) {
                    stack.pop_back();
                    pushRun();
                } else if (tag == "b" || tag == "B") ++boldDepth;
                else if ((tag == "/b" || tag == "/B") && boldDepth > 0) --boldDepth;
                else if (tag == "i" || tag == "I") ++italicDepth;
                else if ((tag == "/i" || tag == "/I") && italicDepth > 0) --italicDepth;
                else if (startsWithNoCase(tag, "size=") && tag.size() > 5 && std::isdigit(static_cast<unsigned char>(tag[5]))) ++sizeDepth;
                else if (startsWithNoCase(tag, "/size") && tag.size() == 5 && sizeDepth > 0) --sizeDepth;
                else handled = false;
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is copied before scanning resumes, so a stray '<' just before a
        // valid tag does not hide that tag.
        r.plain.push_back(text[i]);
        ++i;
    }
    return r;
}

// Takes the last run that begins at or before the offset; offsets past the end get the final run.
// Needs at least one run.
Color RichText::colorAt(size_t offset, Color base) const {
    const Run* run = &runs.front();
    for (const Run& x : runs) {
        if (x.begin > offset) break;
        run = &x;
    }
    if (!run->custom) return base;
    Color c = run->color;
    c.a *= base.a;
    return c;
}

}  // namespace engine
