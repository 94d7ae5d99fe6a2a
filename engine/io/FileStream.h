#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Stream.h"

namespace engine {

// A buffered binary file. Failed writes are sticky (`failed()`), so a writer can check once at the end.
class FileStream final : public Stream {
public:
    enum class Mode {
        Read,       // existing file, read only
        Write,      // create or truncate, write only
        ReadWrite,  // create if missing, keep the content
        Append,     // create if missing, every write goes to the end (no seeking)
        CreateNew,  // read and write a file that must not exist yet
    };

    // Check isOpen(); openError() tells why not. Use open() to get the failure logged.
    FileStream(const std::filesystem::path& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Null (and the reason logged) when the file cannot be opened.
    static std::unique_ptr<FileStream> open(const std::filesystem::path& path, Mode mode);

    bool isOpen() const { return fd_ >= 0; }
    const std::string& openError() const { return openError_; }
    const std::filesystem::path& path() const { return path_; }
    // True once any write, flush or sync has failed.
    bool failed() const { return failed_; }
    // Flushes and asks the OS to put the bytes on disk.
    bool sync();
    // Flushes and closes; false when anything written was lost.
    bool close();

    std::size_t read(std::span<std::uint8_t> dst) override;
    bool write(std::span<const std::uint8_t> src) override;
    bool seek(std::int64_t position) override;
    std::int64_t position() const override { return position_; }
    std::int64_t length() const override { return size_; }
    bool setLength(std::int64_t length) override;
    bool flush() override;
    bool canRead() const override;
    bool canWrite() const override;

private:
    enum class Buffered { Nothing, ReadAhead, PendingWrite };
    bool writeOut(const std::uint8_t* data, std::size_t size, std::int64_t offset);
    bool flushPending();
    void ensureBuffer();

    int fd_ = -1;
    Mode mode_;
    std::filesystem::path path_;
    std::string openError_;
    std::int64_t position_ = 0;
    std::int64_t size_ = 0;
    std::vector<std::uint8_t> buffer_;
    Buffered buffered_ = Buffered::Nothing;
    std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t bufferUsed_ = 0;    // bytes read ahead or waiting to be written
    bool failed_ = false;
};

}  // namespace engine
