#pragma once
#include <string>
#include <string_view>

namespace engine {

// UTF-8 for the UI's texts: typed characters, glyph lookup, caret positions in code points.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;
    // The code point at byte `i`, moving `i` past it; a broken sequence reads as U+FFFD and moves one byte.
    static char32_t next(std::string_view s, size_t& i);
    // Every valid code point (broken bytes are dropped).
    static std::u32string decode(std::string_view s);
    static std::string encode(std::u32string_view s);
};

}  // namespace engine
