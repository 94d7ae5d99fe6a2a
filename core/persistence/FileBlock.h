#pragma once
#include <cstdint>

// A byte range of a block file. Length 0 means no block: records that were never saved and empty
// buffers carry (0, 0).
struct FileBlock {
    std::int64_t pos = 0;
    std::int64_t length = 0;

    constexpr std::int64_t start() const { return pos; }
    // The last byte of the block (inclusive). Worked out without signed overflow: a range read from a
    // damaged file may name any two numbers, and its log line must still be safe to write.
    constexpr std::int64_t end() const {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(pos) + static_cast<std::uint64_t>(length) - 1u);
    }
    constexpr bool empty() const { return length <= 0; }

    static constexpr FileBlock fromRange(std::int64_t first, std::int64_t last) { return {first, last - first + 1}; }
    static constexpr FileBlock fromPosLength(std::int64_t pos, std::int64_t length) { return {pos, length}; }
    constexpr bool operator==(const FileBlock&) const = default;
};
