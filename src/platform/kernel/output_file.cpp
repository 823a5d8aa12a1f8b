#include "platform/kernel/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "korvexa_platform.h"

namespace kvx {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of symbolic links

thread_local bool tSync = true;
thread_local int tLastError = 0;

// The file a write through `path` must replace: the end of its chain of symbolic links (which
// need not exist yet). Empty, with errno set, for a loop or an unreadable link.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return {};
        link.resize(static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        path = (link.front() == '/' || slash == std::string::npos) ? link : path.substr(0, slash + 1) + link;
    }
    errno = ELOOP;
    return {};
}

// Six characters that make the temporary name unlikely to collide; O_EXCL settles the rest.
std::string TempSuffix(unsigned attempt) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    static const pid_t pid = getpid();  // asked once: a system call per file shows in small files
    uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(pid) << 32) ^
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

bool OutputFile::fail() {
    tLastError = errno;
    failed_ = true;
    return false;
}

bool OutputFile::open(const char* name) {
    discard();
    tLastError = 0;
    if (name == nullptr || *name == '\0') {
        tLastError = ENOENT;
        return false;
    }
    // The name itself first: most names are neither links nor devices, and one look settles it.
    struct stat st{};
    bool exists = lstat(name, &st) == 0;
    if (!exists && errno != ENOENT) return fail();
    std::string path = name;
    const bool link = exists && S_ISLNK(st.st_mode);
    // A device or pipe cannot be replaced by renaming a file onto it: it is written in place.
    const bool device = link ? (stat(name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
                             : (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode));
    if (device) {
        const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
        if (fd < 0) return fail();
        fd_ = fd;
        inPlace_ = true;
        path_ = name;
        buffer_.reserve(kBufferSize);
        return true;
    }
    if (link) {
        path = FollowLinks(name);
        if (path.empty()) return fail();
        exists = stat(path.c_str(), &st) == 0;
        if (!exists && errno != ENOENT) return fail();
    }
    // An existing target must be a file we may write, as creating it in place would demand.
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return fail();
    }
    // The owner's write bit answers for the owner (access() asks as the real user); anyone
    // else asks the system, which knows groups, ACLs and root.
    if (exists && !(st.st_uid == getuid() && (st.st_mode & S_IWUSR)) && access(path.c_str(), W_OK) != 0)
        return fail();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temp = path + TempSuffix(attempt);
        // 0666 so that a new file gets the permissions the umask gives a new file.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (exists) {
                struct stat made{};
                const bool known = fstat(fd, &made) == 0;
                // The replacement keeps the owner where we may set it (root; a member of the group
                // keeps the group), then the permission bits, which a change of owner clears.
                // Each only when the new file differs: most replace a file of their own.
                const bool owner = !known || made.st_uid != st.st_uid || made.st_gid != st.st_gid;
                if (owner && fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
                    // Neither can be kept: the file is ours, as a new file would be.
                }
                if (owner || (made.st_mode & 07777) != (st.st_mode & 07777)) fchmod(fd, st.st_mode & 07777);
            }
            fd_ = fd;
            failed_ = false;
            path_ = path;
            temp_ = std::move(temp);
            buffer_.clear();
            buffer_.reserve(kBufferSize);
            return true;
        }
        if (errno != EEXIST) return fail();
    }
    return fail();
}

bool OutputFile::writeAll(const uint8_t* p, size_t left) {
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail();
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
    bool good = flush() && (inPlace_ || !tSync || ::fsync(fd_) == 0 || fail());
    good = (::close(fd_) == 0 || fail()) && good;
    fd_ = -1;
    if (inPlace_) {
        inPlace_ = false;
        return good;
    }
    if (good && (::rename(temp_.c_str(), path_.c_str()) == 0 || fail())) {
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
    inPlace_ = false;
}

bool SetFileSync(bool sync) {
    const bool previous = tSync;
    tSync = sync;
    return previous;
}

int LastFileError() { return tLastError; }

}  // namespace kvx

extern "C" {

KVX_API KvxBOOL KvxSetFileSync(KvxBOOL sync) { return kvx::SetFileSync(sync != 0) ? 1 : 0; }

KVX_API KvxBOOL KvxWriteFile(const char* path, const void* data, size_t size) {
    kvx::OutputFile file;
    return file.open(path) && (size == 0 || (data != nullptr && file.write(data, size))) && file.commit() ? 1 : 0;
}
KVX_API int KvxGetLastFileError(void) { return kvx::LastFileError(); }

}  // extern "C"
