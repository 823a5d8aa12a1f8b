#include "platform/kernel/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kvx {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

// Six characters that make the temporary name unlikely to collide; O_EXCL settles the rest.
std::string TempSuffix(unsigned attempt) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32) ^
                 (static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15ull);
    std::string s = ".";
    for (int i = 0; i < 6; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        s += kChars[(x >> 33) % (sizeof kChars - 1)];
    }
    return s;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const char* path) {
    discard();
    if (path == nullptr || *path == '\0') return false;
    // An existing target must be a file we may write, as creating it in place would demand.
    struct stat st{};
    if (stat(path, &st) == 0) {
        if (S_ISDIR(st.st_mode) || access(path, W_OK) != 0) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temp = std::string(path) + TempSuffix(attempt);
        // 0666 so that the finished file gets the permissions the umask gives a new file.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            failed_ = false;
            path_ = path;
            temp_ = std::move(temp);
            buffer_.clear();
            buffer_.reserve(kBufferSize);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool OutputFile::writeAll(const uint8_t* p, size_t left) {
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return !failed_;
}

bool OutputFile::flush() {
    bool good = writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
    return good;
}

bool OutputFile::write(const void* data, size_t size) {
    if (!ok()) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (buffer_.size() + size > kBufferSize && !flush()) return false;
    if (size >= kBufferSize) return writeAll(bytes, size);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
}

bool OutputFile::writeLe16(uint32_t value) {
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return write(b, sizeof b);
}

bool OutputFile::writeLe32(uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return write(b, sizeof b);
}

bool OutputFile::writeBe32(uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return write(b, sizeof b);
}

bool OutputFile::commit() {
    if (!ok()) {
        discard();
        return false;
    }
    bool good = flush() && ::fsync(fd_) == 0;
    good = (::close(fd_) == 0) && good;
    fd_ = -1;
    if (good && ::rename(temp_.c_str(), path_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
    failed_ = false;
}

}  // namespace kvx
