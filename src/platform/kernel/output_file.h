// A file that appears under its name only once it has been written completely.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// Writes go to a file without a name in the target's directory (O_TMPFILE) that commit() links
// in and renames onto the target in one step, so a writer that is killed leaves nothing behind.
// Where the file system has no such files, a temporary file named ".kvx-XXXXXXXX.tmp" is used
// instead, locked while it is written; the first such write of a process into a directory
// removes that user's temporary files there whose writers have died. A file that is destroyed or
// discarded before commit() leaves the target untouched.
//
// As an editor saves: a symbolic link is followed and its target replaced, and a replaced file
// keeps its permission bits and owner. A link is followed only where the kernel's
// protected_symlinks rule allows it, whatever the machine's setting: inside a sticky
// world-writable directory (/tmp) only when the link belongs to the writer or to the directory's
// owner; otherwise open() fails with EACCES. A device or pipe (/dev/stdout, a FIFO) is written in
// place; a FIFO that no one reads fails with ENXIO rather than waiting.
class OutputFile {
public:
    enum class Sync { kThreadSetting, kAlways };

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the target cannot be written: missing directory, no permission, a directory
    // of that name, an existing file that is read-only. A new file gets `mode` less the umask.
    bool open(const char* path, mode_t mode = 0666, Sync sync = Sync::kThreadSetting);

    // False as soon as any write has failed (the failure sticks until the file is discarded).
    bool write(const void* data, size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    bool writeByte(uint8_t byte) { return write(&byte, 1); }
    bool writeLe16(uint32_t value);
    bool writeLe32(uint32_t value);
    bool writeBe32(uint32_t value);

    bool ok() const { return fd_ >= 0 && !failed_; }

    // Flushes, syncs (unless the thread turned syncing off) and puts the file in the target's
    // place. False (and nothing left behind) when anything failed on the way.
    bool commit();
    void discard();

private:
    enum class Kind { kNone, kInPlace, kUnnamed, kNamed };

    bool openInPlace(const std::string& path);
    bool openTemporary(const std::string& path, mode_t mode, bool exists, const struct stat& target);
    void takeBuffer();
    bool flush();
    bool writeAll(const uint8_t* bytes, size_t size);
    bool keepOwnerAndMode();
    bool putInPlace();
    bool fail();  // records errno as the thread's last file error

    int fd_ = -1;
    Kind kind_ = Kind::kNone;
    bool failed_ = false;
    bool sync_ = true;
    bool replaces_ = false;  // the target existed: its owner and mode are kept
    uid_t owner_ = 0;
    gid_t group_ = 0;
    mode_t mode_ = 0;
    std::string path_;  // the target, links resolved
    std::string dir_;   // its directory
    std::string temp_;  // the named temporary file (kNamed)
    std::vector<uint8_t> buffer_;
};

// The calling thread's setting and result behind KvxSetFileSync and KvxGetLastFileError.
bool SetFileSync(bool sync);
int LastFileError();
void SetLastFileError(int error);

// Tests only: write as on a file system without O_TMPFILE.
void UseNamedTemporaryFilesForTesting(bool named);

}  // namespace kvx
