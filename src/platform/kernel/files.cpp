// The kernel's file calls over POSIX descriptors: create or truncate, write everything, close.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/win.h"

namespace kvx::win {

HFILE OpenFile(const char* name, OFSTRUCT* of, UINT style) {
    if (name == nullptr) return HFILE_ERROR;
    if (of != nullptr) {
        std::memset(of, 0, sizeof *of);
        of->cBytes = sizeof *of;
        of->fFixedDisk = 1;
        std::strncpy(of->szPathName, name, sizeof of->szPathName - 1);
    }
    int flags = O_CLOEXEC;
    switch (style & 0x3) {
        case OF_WRITE: flags |= O_WRONLY; break;
        case OF_READWRITE: flags |= O_RDWR; break;
        default: flags |= O_RDONLY; break;
    }
    if (style & OF_CREATE) flags |= O_CREAT | O_TRUNC | ((style & 0x3) == OF_READ ? O_RDWR : 0);
    const int fd = open(name, flags, 0666);
    if (fd < 0) {
        if (of != nullptr) of->nErrCode = static_cast<WORD>(errno);
        return HFILE_ERROR;
    }
    if (style & OF_EXIST) {  // only asks whether it opens
        close(fd);
        return 0;
    }
    return fd;
}

HFILE _lcreat(const char* path, int attributes) {
    (void)attributes;  // read-only, hidden and system attributes have no meaning here
    if (path == nullptr) return HFILE_ERROR;
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd < 0 ? HFILE_ERROR : fd;
}

UINT _lwrite(HFILE file, const void* data, UINT count) {
    if (file < 0 || (data == nullptr && count > 0)) return static_cast<UINT>(HFILE_ERROR);
    const auto* p = static_cast<const char*>(data);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = write(file, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return static_cast<UINT>(HFILE_ERROR);
        done += static_cast<UINT>(n);
    }
    return done;
}

HFILE _lclose(HFILE file) { return file >= 0 && close(file) == 0 ? 0 : HFILE_ERROR; }

}  // namespace kvx::win
