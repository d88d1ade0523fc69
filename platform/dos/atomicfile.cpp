#include "platform/dos/atomicfile_p.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += size_t(n);
    }
    return 0;
}

// The folder must be flushed too, or the rename itself may not survive a crash.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int MoveIntoPlace(const std::string& temp, const std::string& path, bool replace) {
    if (replace) return rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: check, then rename.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) return EEXIST;
    return rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
}

} // namespace

int WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, bool replace) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + "." + name + ".XXXXXX";

    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int rc = WriteAll(fd, bytes);
    if (rc == 0 && fchmod(fd, mode) != 0) rc = errno;
    if (rc == 0 && fsync(fd) != 0) rc = errno;
    if (close(fd) != 0 && rc == 0) rc = errno;
    if (rc == 0) rc = MoveIntoPlace(temp, path, replace);
    if (rc != 0) {
        unlink(temp.c_str());
        return rc;
    }
    SyncFolder(folder);
    return 0;
}

} // namespace platform
