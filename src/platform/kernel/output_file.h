// A file that appears under its name only once it has been written completely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// Writes go to a temporary file beside the target (same directory, so the final rename
// stays on one file system); commit() makes the target appear in one step. A file that is
// destroyed or discarded before commit() leaves the target untouched. As an editor saves:
// a symbolic link is followed and its target replaced, and a replaced file keeps its
// permission bits and owner. A device or pipe (/dev/stdout, a FIFO) is written in place.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the target cannot be written: missing directory, no permission, a directory
    // of that name, an existing file that is read-only.
    bool open(const char* path);

    // False as soon as any write has failed (the failure sticks until the file is discarded).
    bool write(const void* data, size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    bool writeByte(uint8_t byte) { return write(&byte, 1); }
    bool writeLe16(uint32_t value);
    bool writeLe32(uint32_t value);
    bool writeBe32(uint32_t value);

    bool ok() const { return fd_ >= 0 && !failed_; }

    // Flushes, syncs (unless the thread turned syncing off) and renames the temporary file onto
    // the target. False (and the temporary file removed) when anything failed on the way.
    bool commit();
    void discard();

private:
    bool flush();
    bool writeAll(const uint8_t* bytes, size_t size);
    bool fail();  // records errno as the thread's last file error

    int fd_ = -1;
    bool inPlace_ = false;  // a device or pipe: no temporary file
    bool failed_ = false;
    std::string path_;
    std::string temp_;
    std::vector<uint8_t> buffer_;
};

// The calling thread's setting and result behind KvxSetFileSync and KvxGetLastFileError.
bool SetFileSync(bool sync);
int LastFileError();

}  // namespace kvx
