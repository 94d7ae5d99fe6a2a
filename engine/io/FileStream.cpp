/*
 * Implements a file stream over POSIX descriptors with one 64 KiB buffer. That buffer serves
 * either read-ahead or pending writes, and buffered_ says which, so switching direction first
 * writes out or drops its content. position_ is the logical position and is kept here; reads and
 * writes pass explicit offsets to the kernel, except in Append mode. Write errors set failed_,
 * which is not cleared again, and close() reports it at the end.
 */
#include "engine/io/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;

int openFlags(FileStream::Mode mode) {
    switch (mode) {
        case FileStream::Mode::Read: return O_RDONLY;
        case FileStream::Mode::Write: return O_WRONLY | O_CREAT | O_TRUNC;
        case FileStream::Mode::ReadWrite: return O_RDWR | O_CREAT;
        case FileStream::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
        case FileStream::Mode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}
}  // namespace

FileStream::FileStream(const std::filesystem::path& path, Mode mode) : mode_(mode), path_(path) {
    int fd;
    // A signal can interrupt open(), which is then simply tried again. O_CLOEXEC keeps the
    // descriptor from leaking into programs this process starts.
    do {
        fd = ::open(path.c_str(), openFlags(mode) | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        openError_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The text is taken before close(), which may change errno.
        openError_ = std::strerror(errno);
        ::close(fd);
        return;
    }
    // open() happily opens a directory for reading; refuse it here rather than fail on every read.
    if (S_ISDIR(st.st_mode)) {
        openError_ = std::strerror(EISDIR);
        ::close(fd);
        return;
    }
    // Set only after all checks have passed, so isOpen() is false after any failure above.
    fd_ = fd;
    size_ = static_cast<std::int64_t>(st.st_size);
    // Append writes land at the end, so the logical position starts there as well.
    if (mode == Mode::Append) position_ = size_;
}

FileStream::~FileStream() {
    if (isOpen() && !close()) Log::error("Cannot write ", path_.string());
}

std::unique_ptr<FileStream> FileStream::open(const std::filesystem::path& path, Mode mode) {
    auto stream = std::make_unique<FileStream>(path, mode);
    if (!stream->isOpen()) {
        Log::error("Cannot open ", path.string(), ": ", stream->openError());
        return nullptr;
    }
    return stream;
}

bool FileStream::canRead() const {
    return isOpen() && mode_ != Mode::Write && mode_ != Mode::Append;
}

bool FileStream::canWrite() const { return isOpen() && mode_ != Mode::Read; }

// Allocated on first need: a stream used just for large blocks goes without the buffer.
void FileStream::ensureBuffer() {
    if (buffer_.size() != kBufferSize) buffer_.resize(kBufferSize);
}

// Loops because the kernel may accept part of the data: if 60 of 100 bytes are taken, the next
// round writes 40 at offset + 60. In Append mode O_APPEND picks the place and the offset is
// ignored.
bool FileStream::writeOut(const std::uint8_t* data, std::size_t size, std::int64_t offset) {
    while (size > 0) {
        ssize_t n = mode_ == Mode::Append ? ::write(fd_, data, size)
                                          : ::pwrite(fd_, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool FileStream::flushPending() {
    if (buffered_ != Buffered::PendingWrite) {
        buffered_ = Buffered::Nothing;
        return true;
    }
    bool ok = writeOut(buffer_.data(), bufferUsed_, bufferStart_);
    // The buffer is emptied even when writing failed, so those bytes are not tried again; failed_
    // keeps the loss known.
    buffered_ = Buffered::Nothing;
    bufferUsed_ = 0;
    return ok;
}

// Returns fewer bytes than asked at the end of the file or on an error. For 10 bytes at the start
// of a 100-byte file, pread() fills the buffer with all 100, the next round copies 10, and the
// following small reads need no system call.
std::size_t FileStream::read(std::span<std::uint8_t> dst) {
    if (!canRead()) return 0;
    // Pending bytes must reach the file first, or pread() would return the old content.
    if (buffered_ == Buffered::PendingWrite && !flushPending()) return 0;
    std::size_t total = 0;
    while (total < dst.size()) {
        std::size_t want = dst.size() - total;
        if (buffered_ == Buffered::ReadAhead && position_ >= bufferStart_ &&
            position_ < bufferStart_ + static_cast<std::int64_t>(bufferUsed_)) {
            auto offset = static_cast<std::size_t>(position_ - bufferStart_);
            std::size_t n = std::min(want, bufferUsed_ - offset);
            std::memcpy(dst.data() + total, buffer_.data() + offset, n);
            total += n;
            position_ += static_cast<std::int64_t>(n);
            continue;
        }
        // Large reads skip the buffer; small ones fill it.
        bool direct = want >= kBufferSize;
        if (!direct) ensureBuffer();
        std::uint8_t* target = direct ? dst.data() + total : buffer_.data();
        std::size_t size = direct ? want : kBufferSize;
        ssize_t n = ::pread(fd_, target, size, static_cast<off_t>(position_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (direct) {
            total += static_cast<std::size_t>(n);
            position_ += n;
        } else {
            buffered_ = Buffered::ReadAhead;
            bufferStart_ = position_;
            bufferUsed_ = static_cast<std::size_t>(n);
        }
    }
    return total;
}

bool FileStream::write(std::span<const std::uint8_t> src) {
    if (!canWrite()) {
        failed_ = true;
        return false;
    }
    if (src.empty()) return true;
    // Read-ahead is dropped because the buffer is about to be reused and its copy of the file may
    // become outdated.
    if (buffered_ == Buffered::ReadAhead) buffered_ = Buffered::Nothing;
    // Pending bytes must be contiguous with this write, and the buffer must have room.
    if (buffered_ == Buffered::PendingWrite &&
        (position_ != bufferStart_ + static_cast<std::int64_t>(bufferUsed_) ||
         bufferUsed_ + src.size() > kBufferSize)) {
        if (!flushPending()) return false;
    }
    bool ok = true;
    // Nothing is pending here: a block this large never fits beside buffered bytes, so they were
    // flushed above and the order in the file is kept.
    if (src.size() >= kBufferSize) {
        ok = writeOut(src.data(), src.size(), position_);
    } else {
        if (buffered_ != Buffered::PendingWrite) {
            ensureBuffer();
            buffered_ = Buffered::PendingWrite;
            bufferStart_ = position_;
            bufferUsed_ = 0;
        }
        std::memcpy(buffer_.data() + bufferUsed_, src.data(), src.size());
        bufferUsed_ += src.size();
    }
    if (ok) {
        position_ += static_cast<std::int64_t>(src.size());
        // length() therefore counts bytes that are still in the buffer.
        size_ = std::max(size_, position_);
    }
    return ok;
}

// Touches no data, so pending bytes stay buffered. Positions past the end are accepted; reading
// there returns 0, and writing there leaves a gap that reads as zeros.
bool FileStream::seek(std::int64_t position) {
    if (!isOpen() || position < 0 || mode_ == Mode::Append) return false;
    position_ = position;
    return true;
}

bool FileStream::setLength(std::int64_t length) {
    if (!canWrite() || length < 0 || mode_ == Mode::Append) return false;
    // Without this, a later flush could write old bytes back beyond the new end.
    if (!flushPending()) return false;
    buffered_ = Buffered::Nothing;
    int rc;
    do {
        rc = ::ftruncate(fd_, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        failed_ = true;
        return false;
    }
    size_ = length;
    position_ = std::min(position_, length);
    return true;
}

bool FileStream::flush() {
    if (!isOpen()) return false;
    // Hands the bytes to the OS only. After any earlier failure the result stays false, even with
    // nothing pending.
    return flushPending() && !failed_;
}

bool FileStream::sync() {
    if (!flush()) return false;
    if (::fsync(fd_) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}

bool FileStream::close() {
    if (!isOpen()) return !failed_;
    flushPending();
    // An interrupted close() is not retried: on Linux the descriptor is already released, and its
    // number may belong to another file by then.
    if (::close(fd_) != 0 && errno != EINTR) failed_ = true;
    // Makes a second close(), such as the destructor's, harmless; it just repeats the result.
    fd_ = -1;
    buffered_ = Buffered::Nothing;
    return !failed_;
}

}  // namespace engine
