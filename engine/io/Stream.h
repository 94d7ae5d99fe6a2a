#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

// A seekable sequence of bytes: memory or a file. Positions are absolute byte offsets from the start.
class Stream {
public:
    virtual ~Stream() = default;

    // Reads up to dst.size() bytes at the position and advances it. Fewer bytes only at the end of the
    // stream or on an error.
    virtual std::size_t read(std::span<std::uint8_t> dst) = 0;
    // Writes all bytes at the position (growing the stream as needed) and advances it; false on failure.
    virtual bool write(std::span<const std::uint8_t> src) = 0;
    // Moves to an absolute position; past the end is allowed (a later write fills the gap with zeros).
    virtual bool seek(std::int64_t position) = 0;
    virtual std::int64_t position() const = 0;
    virtual std::int64_t length() const = 0;
    // Truncates or extends (with zeros); a position past the new end moves to the end.
    virtual bool setLength(std::int64_t length) = 0;
    // Hands buffered writes to the underlying storage.
    virtual bool flush() = 0;

    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;
};

}  // namespace engine
