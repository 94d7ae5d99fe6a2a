/*
 * Converts between UTF-8 bytes and code points. next reads one sequence and moves the index
 * forward on every path, so the loop in decode ends on broken input too; encode goes the other
 * way.
 */
#include "engine/ui/Utf8.h"

namespace engine {

// `i` must be below s.size(), as the lead byte is read unchecked.
char32_t Utf8::next(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++i;
        return c;
    }
    // The sequence's last byte is at i + extra; one cut off by the end of the text stops here,
    // before the loop reads past it.
    if (extra < 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    // Longer sequences leave fewer payload bits in the lead byte. For C3 A9: 0xC3 & 0x1F = 3, then
    // (3 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((d & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a letter right after it is still read.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

std::u32string Utf8::decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t at = i;
        char32_t c = next(s, i);
        // A real U+FFFD (three bytes) is kept; one made up for a broken byte is not.
        if (c == kReplacement && i - at == 1) continue;
        out.push_back(c);
    }
    return out;
}

std::string Utf8::encode(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace engine
