#include "platform/kernel/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>

#include "korvexa_platform.h"
#include "platform/kernel/per_thread.h"

namespace kvx {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of symbolic links

// Temporary names: short, so that a target of NAME_MAX bytes still has one beside it.
constexpr std::string_view kTempPrefix = ".kvx-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr size_t kTempRandom = 8;
// A temporary file whose writer holds no lock on it and that has not changed for this long was
// left by a writer that died; the age covers the moment between its creation and its lock.
constexpr time_t kStaleSeconds = 10;

thread_local bool tSync = true;
thread_local int tLastError = 0;
std::atomic<bool> gNamedOnly{false};
// The directories whose stale temporary files this process has removed.
std::mutex gCleanedMutex;
std::set<std::pair<dev_t, ino_t>> gCleaned;

// How an unnamed file is linked in: AT_EMPTY_PATH needs a capability on older kernels, the
// /proc path works for everyone who has /proc. Learnt from the first file.
enum LinkWay : int { kLinkUnknown, kLinkEmptyPath, kLinkProc };
std::atomic<int> gLinkWay{kLinkUnknown};

bool HaveProcFd() {
    static const bool have = access("/proc/self/fd", X_OK) == 0;
    return have;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's protected_symlinks rule: in a sticky world-writable directory a link is followed
// only by its owner, or when it belongs to the directory's owner.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
    struct stat dir{};
    if (stat(DirectoryOf(link).c_str(), &dir) != 0) return false;
    const bool guarded = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    if (!guarded || linkStat.st_uid == geteuid() || linkStat.st_uid == dir.st_uid) return true;
    errno = EACCES;
    return false;
}

// The file a write through `path` must replace: the end of its chain of symbolic links, which
// need not exist yet (*exists false). False, with errno set, for a loop, an unreadable link or a
// link that may not be followed. *hops counts the links followed.
bool FollowLinks(std::string* path, struct stat* st, bool* exists, int* hops) {
    for (*hops = 0; *hops < kMaxLinks; ++*hops) {
        if (lstat(path->c_str(), st) != 0) {
            *exists = false;
            return errno == ENOENT;
        }
        *exists = true;
        if (!S_ISLNK(st->st_mode)) return true;
        if (!MayFollow(*path, *st)) return false;
        std::string link(static_cast<size_t>(st->st_size > 0 ? st->st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path->c_str(), link.data(), link.size());
        if (n <= 0) return false;
        link.resize(static_cast<size_t>(n));
        const size_t slash = path->rfind('/');
        *path = (link.front() == '/' || slash == std::string::npos) ? link : path->substr(0, slash + 1) + link;
    }
    errno = ELOOP;
    return false;
}

constexpr char kTempChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string TempNameOf(uint64_t x) {
    std::string s(kTempPrefix);
    for (size_t i = 0; i < kTempRandom; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        s += kTempChars[(x >> 33) % (sizeof kTempChars - 1)];
    }
    return s.append(kTempSuffix);
}

// A name unlikely to be taken; O_EXCL or linkat's EEXIST settles the rest.
std::string TempName(const void* self, unsigned attempt) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    static const pid_t pid = getpid();  // asked once: a system call per file shows in small files
    return TempNameOf(static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(pid) << 32) ^
                      reinterpret_cast<uintptr_t>(self) ^ (static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15ull));
}

// The one name a finished file of `target` has for the moment before it is renamed onto it, so
// that what a writer killed in that moment leaves is found by the next write of the same target.
std::string TempNameFor(const std::string& target) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : target) h = (h ^ c) * 1099511628211ull;
    return TempNameOf(h);
}

bool IsTempName(std::string_view name) {
    if (name.size() != kTempPrefix.size() + kTempRandom + kTempSuffix.size()) return false;
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix || name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
        return false;
    for (char c : name.substr(kTempPrefix.size(), kTempRandom))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the temporary file `name` in the directory `dfd` when it is the calling user's and no
// live writer holds its lock (a writer's lock goes with its process) and it is at least
// `minAge` seconds old. True when it was removed.
bool RemoveIfStale(int dfd, const char* name, time_t minAge) {
    const int fd = openat(dfd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    struct stat named{};
    const bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1 &&
                       time(nullptr) - st.st_mtime >= minAge && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       fstatat(dfd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == st.st_ino &&
                       named.st_dev == st.st_dev && unlinkat(dfd, name, 0) == 0;
    close(fd);
    return stale;
}

// Removes the calling user's temporary files in `dir` whose writers have died, once per
// directory and process: on a file system without unnamed files a killed writer leaves one.
void RemoveStaleTemporaries(const std::string& dir) {
    struct stat d{};
    if (stat(dir.c_str(), &d) != 0) return;
    {
        std::lock_guard lock(gCleanedMutex);
        if (gCleaned.size() >= 4096) gCleaned.clear();  // bounded; a directory cleaned twice costs a listing
        if (!gCleaned.insert({d.st_dev, d.st_ino}).second) return;
    }
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) return;
    while (const dirent* e = readdir(listing))
        if (IsTempName(e->d_name)) RemoveIfStale(dirfd(listing), e->d_name, kStaleSeconds);
    closedir(listing);
}

// Links the unnamed file `fd` in as `name` (which must not exist).
bool LinkUnnamed(int fd, const std::string& name) {
    if (gLinkWay.load(std::memory_order_relaxed) != kLinkProc) {
        if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            gLinkWay.store(kLinkEmptyPath, std::memory_order_relaxed);
            return true;
        }
        if (errno != ENOENT || gLinkWay.load(std::memory_order_relaxed) == kLinkEmptyPath) return false;
    }
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    gLinkWay.store(kLinkProc, std::memory_order_relaxed);
    return true;
}

// A buffer for each thread, handed from one file to the next.
std::vector<uint8_t>* SpareBuffer() { return PerThread<std::vector<uint8_t>>(); }

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::fail() {
    tLastError = errno;
    failed_ = true;
    return false;
}

bool OutputFile::open(const char* name, mode_t mode, Sync sync) {
    discard();
    tLastError = 0;
    if (name == nullptr || *name == '\0') {
        tLastError = ENOENT;
        return false;
    }
    sync_ = sync == Sync::kAlways || tSync;
    std::string path = name;
    struct stat st{};
    bool exists = false;
    int hops = 0;
    if (!FollowLinks(&path, &st, &exists, &hops)) return fail();
    // A link the kernel resolves and its text does not: /dev/stdout of a pipe.
    struct stat followed{};
    if (!exists && hops > 0 && stat(name, &followed) == 0 && !S_ISREG(followed.st_mode) && !S_ISDIR(followed.st_mode))
        return openInPlace(name);
    // A device or pipe cannot be replaced by renaming a file onto it: it is written in place.
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return openInPlace(path);
    // An existing target must be a file we may write, as creating it in place would demand.
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return fail();
    }
    // The owner's write bit answers for the owner (access() asks as the real user); anyone
    // else asks the system, which knows groups, ACLs and root.
    if (exists && !(st.st_uid == getuid() && (st.st_mode & S_IWUSR)) && access(path.c_str(), W_OK) != 0)
        return fail();
    if (!openTemporary(path, mode, exists, st)) return fail();
    path_ = std::move(path);
    takeBuffer();
    return true;
}

void OutputFile::takeBuffer() {
    if (std::vector<uint8_t>* spare = SpareBuffer(); spare != nullptr && buffer_.capacity() == 0) buffer_.swap(*spare);
    buffer_.clear();
    buffer_.reserve(kBufferSize);
}

bool OutputFile::openInPlace(const std::string& path) {
    // Not blocking: a FIFO that no one reads fails with ENXIO instead of waiting for a reader.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail();
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fail();
        ::close(fd);
        return false;
    }
    fd_ = fd;
    kind_ = Kind::kInPlace;
    path_ = path;
    takeBuffer();
    return true;
}

bool OutputFile::openTemporary(const std::string& path, mode_t mode, bool exists, const struct stat& target) {
    dir_ = DirectoryOf(path);
    replaces_ = exists;
    owner_ = target.st_uid;
    group_ = target.st_gid;
    mode_ = target.st_mode & 07777;
    if (!gNamedOnly.load(std::memory_order_relaxed) && HaveProcFd()) {
        const int fd = ::open(dir_.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_ = fd;
            kind_ = Kind::kUnnamed;
            return true;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR) return false;  // EISDIR: a kernel without them
    }
    RemoveStaleTemporaries(dir_);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temp = dir_ + "/" + TempName(this, attempt);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            flock(fd, LOCK_EX | LOCK_NB);  // held until closed: the writer is alive
            fd_ = fd;
            kind_ = Kind::kNamed;
            temp_ = std::move(temp);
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

// The replacement keeps the owner where we may set it (root; a member of the group keeps the
// group), then the permission bits, which a change of owner clears. Each only when the new file
// differs: most writers replace a file of their own.
bool OutputFile::keepOwnerAndMode() {
    if (!replaces_) return true;
    struct stat made{};
    const bool known = fstat(fd_, &made) == 0;
    const bool owner = !known || made.st_uid != owner_ || made.st_gid != group_;
    if (owner && fchown(fd_, owner_, group_) != 0 && fchown(fd_, static_cast<uid_t>(-1), group_) != 0) {
        // Neither can be kept: the file is ours, as a new file would be.
    }
    if ((owner || (made.st_mode & 07777) != mode_) && fchmod(fd_, mode_) != 0) return fail();
    return true;
}

bool OutputFile::putInPlace() {
    if (kind_ == Kind::kNamed) {
        if (::rename(temp_.c_str(), path_.c_str()) == 0) {
            temp_.clear();
            return true;
        }
        return fail();
    }
    // A new target is linked in under its own name; an existing one is replaced by a rename.
    if (!replaces_ && LinkUnnamed(fd_, path_)) return true;
    if (!replaces_ && errno != EEXIST) return fail();
    // Locked before it has a name, so that no one takes it for a dead writer's.
    flock(fd_, LOCK_EX | LOCK_NB);
    std::string temp = dir_ + "/" + TempNameFor(path_);
    bool linked = LinkUnnamed(fd_, temp);
    int error = linked ? 0 : errno;
    if (error == EEXIST && RemoveIfStale(AT_FDCWD, temp.c_str(), 0)) {
        linked = LinkUnnamed(fd_, temp);
        error = linked ? 0 : errno;
    }
    for (unsigned attempt = 0; error == EEXIST && attempt < 100; ++attempt) {  // another writer's moment
        temp = dir_ + "/" + TempName(this, attempt);
        linked = LinkUnnamed(fd_, temp);
        error = linked ? 0 : errno;
    }
    if (!linked) {
        errno = error;
        return fail();
    }
    if (::rename(temp.c_str(), path_.c_str()) == 0) return true;
    fail();
    ::unlink(temp.c_str());
    return false;
}

bool OutputFile::commit() {
    if (!ok()) {
        discard();
        return false;
    }
    bool good = flush();
    if (kind_ != Kind::kInPlace) good = good && (!sync_ || ::fsync(fd_) == 0 || fail()) && keepOwnerAndMode();
    // A named temporary file is closed first: a file system that reports write errors only on
    // close (NFS) must not have them after the target was replaced.
    if (kind_ == Kind::kUnnamed) good = good && putInPlace();
    good = (::close(fd_) == 0 || fail()) && good;
    fd_ = -1;
    if (kind_ == Kind::kNamed) good = good && putInPlace();
    discard();
    return good;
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
    if (std::vector<uint8_t>* spare = SpareBuffer(); spare != nullptr && buffer_.capacity() > 0 && spare->capacity() == 0)
        buffer_.swap(*spare);
    failed_ = false;
    kind_ = Kind::kNone;
}

bool SetFileSync(bool sync) {
    const bool previous = tSync;
    tSync = sync;
    return previous;
}

int LastFileError() { return tLastError; }
void SetLastFileError(int error) { tLastError = error; }

void UseNamedTemporaryFilesForTesting(bool named) {
    gNamedOnly.store(named);
    std::lock_guard lock(gCleanedMutex);
    gCleaned.clear();
}

}  // namespace kvx

extern "C" {

KVX_API KvxBOOL KvxSetFileSync(KvxBOOL sync) { return kvx::SetFileSync(sync != 0) ? 1 : 0; }

KVX_API KvxBOOL KvxWriteFile(const char* path, const void* data, size_t size) {
    kvx::OutputFile file;
    return file.open(path) && (size == 0 || (data != nullptr && file.write(data, size))) && file.commit() ? 1 : 0;
}
KVX_API int KvxGetLastFileError(void) { return kvx::LastFileError(); }

}  // extern "C"
