/*
 * Splits a step's comma-separated lists into sets of trimmed names and caches the results.
 */
#include "core/tutorial/TutorialStep.h"

std::string TutorialStep::trimmed(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

std::set<std::string> TutorialStep::splitNames(const std::string& list) {
    std::set<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        // Empty parts are kept as empty names: "a, b,,a" gives "a", "b" and "".
        out.insert(trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

const std::set<std::string>& TutorialStep::triggers() const {
    // Computed once, so changing `trigger` after the first call has no effect on the result; the
    // same holds for blocks and `block`.
    if (!triggers_) triggers_ = splitNames(trigger);
    return *triggers_;
}

const std::set<std::string>& TutorialStep::blocks() const {
    if (!blocks_) blocks_ = splitNames(block);
    return *blocks_;
}
