#include "platform/dos/atomicfile_p.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// The folder and the name of a path.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
    size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME." and the six characters mkostemp puts in place of "XXXXXX".
bool IsTemporaryOf(const char* entry, const std::string& name) {
    size_t length = strlen(entry);
    if (length != name.size() + 8 || entry[0] != '.' || entry[name.size() + 1] != '.') return false;
    if (strncmp(entry + 1, name.c_str(), name.size()) != 0) return false;
    for (const char* p = entry + name.size() + 2; *p; ++p)
        if (!isalnum(static_cast<unsigned char>(*p))) return false;
    return true;
}

// Removes one temporary file when no writer holds its lock. The name is
// unlinked only while it still names the file locked, so a file that took
// its place meanwhile stays.
bool RemoveIfStale(int dirfd, const char* entry) {
    int fd = openat(dirfd, entry, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    bool removed = false;
    struct stat held, named;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirfd, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        removed = unlinkat(dirfd, entry, 0) == 0;
    close(fd);
    return removed;
}

} // namespace

int RemoveStaleTemporaries(const std::string& path) {
    std::string folder, name;
    SplitPath(path, &folder, &name);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = readdir(dir))
        if (IsTemporaryOf(entry->d_name, name) && RemoveIfStale(dirfd(dir), entry->d_name)) ++removed;
    closedir(dir);
    return removed;
}

int WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, bool replace) {
    std::string folder, name;
    SplitPath(path, &folder, &name);
    std::string temp = folder + "/." + name + ".XXXXXX";

    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    // Held until the file is in place or removed: it has a writer (see the header).
    flock(fd, LOCK_EX);
    int rc = WriteAll(fd, bytes);
    if (rc == 0 && fchmod(fd, mode) != 0) rc = errno;
    if (rc == 0 && fsync(fd) != 0) rc = errno;
    if (rc == 0) rc = MoveIntoPlace(temp, path, replace);
    if (rc != 0) unlink(temp.c_str());
    close(fd);
    if (rc != 0) return rc;
    SyncFolder(folder);
    return 0;
}

} // namespace platform
