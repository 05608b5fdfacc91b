// Advisory file locks through flock(2): tied to the open file, released when the process ends.
#include "engine/core/ProcessInfo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FileLockResult LockFile(const std::filesystem::path& file) {
    FileLockResult out;
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        out.error = "cannot open the lock file '" + file.string() + "': " + std::strerror(errno);
        return out;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        out.heldElsewhere = err == EWOULDBLOCK;
        out.error = out.heldElsewhere
                        ? "'" + file.string() + "' is locked by another process"
                        : "cannot lock '" + file.string() + "': " + std::strerror(err);
        return out;
    }
    out.handle = fd;
    return out;
}

void UnlockFile(int handle) {
    if (handle >= 0) ::close(handle);
}

}  // namespace engine
