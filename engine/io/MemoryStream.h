#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/io/Stream.h"

namespace engine {

// A stream over bytes in memory: a growable buffer it owns, or a read-only view of the caller's bytes.
class MemoryStream final : public Stream {
public:
    // Empty and writable.
    MemoryStream() = default;
    // Owns the bytes, writable, positioned at the start.
    explicit MemoryStream(std::vector<std::uint8_t> bytes);
    // Reads the caller's bytes in place; they must outlive the stream. Writes fail.
    static MemoryStream readOnly(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t> bytes() const;
    // Moves the content out (copies it for a read-only view); the stream is left empty.
    std::vector<std::uint8_t> takeBytes();

    std::size_t read(std::span<std::uint8_t> dst) override;
    bool write(std::span<const std::uint8_t> src) override;
    bool seek(std::int64_t position) override;
    std::int64_t position() const override { return position_; }
    std::int64_t length() const override;
    bool setLength(std::int64_t length) override;
    bool flush() override { return true; }
    bool canRead() const override { return true; }
    bool canWrite() const override { return view_ == nullptr; }

private:
    std::vector<std::uint8_t> owned_;
    const std::uint8_t* view_ = nullptr;
    std::size_t viewSize_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace engine
