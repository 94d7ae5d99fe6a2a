#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "engine/math/Color.h"

namespace engine {

// Text with its markup taken out: `<color=#RRGGBB>` (or #RRGGBBAA, or a few colour names) ... `</color>`
// nest; `<b>`, `<i>` and `<size=N>` with their closing tags are accepted and dropped (one face, one
// size per text). A tag that does not parse stays in the text as typed.
struct RichText {
    struct Run {
        size_t begin = 0;   // byte offset in `plain` where this colour starts
        bool custom = false;  // false: the graphic's own colour
        Color color;
    };
    std::string plain;
    std::vector<Run> runs;  // by begin, first at 0

    static RichText parse(std::string_view text, bool richText = true);
    // The colour at a byte offset of `plain` (`base` where no colour tag applies); tag colours keep
    // the base's alpha multiplied in.
    Color colorAt(size_t offset, Color base) const;
    static bool parseColor(std::string_view value, Color& out);
};

}  // namespace engine
