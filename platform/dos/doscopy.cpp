#include "platform/doscopy.h"

#include "platform/bseerr.h"
#include "platform/dos/dosattr_p.h"
#include "platform/dos/errnomap_p.h"
#include "platform/drivemap.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() {
        if (fd >= 0) close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Copies the rest of in to out: copy_file_range where the kernel can (it
// may clone or copy on the server), read/write otherwise. 0 or an errno.
int CopyData(int in, int out) {
    bool kernel = true;
    std::unique_ptr<char[]> buffer;
    const size_t kChunk = 1 << 20;
    for (;;) {
        ssize_t n;
        if (kernel) {
            n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n < 0 &&
                (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)) {
                kernel = false;
                continue;
            }
        } else {
            if (!buffer) buffer.reset(new char[kChunk]);
            n = read(in, buffer.get(), kChunk);
            for (ssize_t done = 0; n > 0 && done < n;) {
                ssize_t w = write(out, buffer.get() + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) return w < 0 ? errno : ENOSPC;
                done += w;
            }
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
    }
}

// Copies the extended attributes the target's file system takes.
int CopyXattrs(int in, int out) {
    ssize_t size = flistxattr(in, nullptr, 0);
    if (size <= 0) return 0;
    std::vector<char> names(static_cast<size_t>(size));
    size = flistxattr(in, names.data(), names.size());
    if (size <= 0) return 0;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + size; name += strlen(name) + 1) {
        ssize_t length = fgetxattr(in, name, nullptr, 0);
        if (length < 0) continue;
        value.resize(static_cast<size_t>(length));
        length = fgetxattr(in, name, value.data(), value.size());
        if (length < 0) continue;
        if (fsetxattr(out, name, value.data(), static_cast<size_t>(length), 0) != 0 && errno != ENOTSUP &&
            errno != EPERM && errno != EACCES)
            return errno;
    }
    return 0;
}

std::string Folder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh hidden name beside target.
std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    char suffix[48];
    snprintf(suffix, sizeof suffix, "/.dvcopy-%d-%u", getpid(), counter++);
    return Folder(target) + suffix;
}

// Moves the finished temporary file onto target.
APIRET Publish(const std::string& temporary, const std::string& target, bool replace) {
    if (replace) {
        if (rename(temporary.c_str(), target.c_str()) == 0) return NO_ERROR;
    } else {
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return NO_ERROR;
        if (errno == EINVAL || errno == ENOSYS) {
            // No RENAME_NOREPLACE here: link() refuses an existing name too.
            if (link(temporary.c_str(), target.c_str()) == 0) {
                unlink(temporary.c_str());
                return NO_ERROR;
            }
        }
    }
    APIRET rc = ApiretFromPathErrno(errno, target.c_str());
    unlink(temporary.c_str());
    return rc;
}

APIRET CopyLink(const std::string& source, const std::string& target, bool replace) {
    std::vector<char> points(4096);
    ssize_t n = readlink(source.c_str(), points.data(), points.size() - 1);
    if (n < 0) return ApiretFromPathErrno(errno, source.c_str());
    points[static_cast<size_t>(n)] = '\0';
    std::string temporary = TemporaryName(target);
    if (symlink(points.data(), temporary.c_str()) != 0) return ApiretFromPathErrno(errno, temporary.c_str());
    return Publish(temporary, target, replace);
}

APIRET CopyFile(int in, const struct stat& st, const std::string& target, bool replace) {
    std::string temporary = TemporaryName(target);
    Fd out(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.fd < 0) return ApiretFromPathErrno(errno, target.c_str());
    // A file system that shares extents clones the whole file at once.
    int err = 0;
    if (ioctl(out.fd, FICLONE, in) != 0) {
        posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
        err = CopyData(in, out.fd);
    }
    if (!err) err = CopyXattrs(in, out.fd);
    if (!err && fchmod(out.fd, st.st_mode & 0777) != 0) err = errno;
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (!err && futimens(out.fd, times) != 0) err = errno;
    // The old target is gone after the rename; its replacement must be on disk.
    if (!err && replace && fsync(out.fd) != 0) err = errno;
    // Closed whatever happened: a descriptor left open would keep the space
    // of the removed temporary file taken.
    if (close(out.fd) != 0 && !err) err = errno;
    out.fd = -1;
    if (err) {
        unlink(temporary.c_str());
        return ApiretFromErrno(err);
    }
    return Publish(temporary, target, replace);
}

// Appends in to the existing target; a failure cuts the target back.
APIRET Append(int in, const std::string& target) {
    Fd out(open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (out.fd < 0) return ApiretFromPathErrno(errno, target.c_str());
    struct stat before;
    if (fstat(out.fd, &before) != 0) return ApiretFromErrno(errno);
    int err = CopyData(in, out.fd);
    if (err) {
        if (ftruncate(out.fd, before.st_size) != 0) return ERROR_WRITE_FAULT;
        return ApiretFromErrno(err);
    }
    return NO_ERROR;
}

} // namespace

APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option) {
    Os2Path from, to;
    if (APIRET rc = ResolveOs2Path(pszOld, &from)) return rc;
    if (APIRET rc = ResolveOs2Path(pszNew, &to)) return rc;
    bool replace = option & DCPY_EXISTING;
    bool append = option & DCPY_APPEND;

    struct stat source;
    if (lstat(from.host.c_str(), &source) != 0) return ApiretFromPathErrno(errno, from.host.c_str());
    // Only files and links hold what a copy can take: opening a pipe would
    // wait for a writer for ever, and a device or socket has no contents.
    if (!S_ISREG(source.st_mode) && !S_ISLNK(source.st_mode)) return ERROR_ACCESS_DENIED;

    struct stat folder;
    if (stat(Folder(to.host).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return ERROR_PATH_NOT_FOUND;
    struct stat target;
    bool exists = lstat(to.host.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) return ApiretFromPathErrno(errno, to.host.c_str());
    if (exists) {
        if (S_ISDIR(target.st_mode)) return ERROR_ACCESS_DENIED;
        if (!replace && !append) return ERROR_ACCESS_DENIED;
        struct stat followed;
        if (stat(to.host.c_str(), &followed) == 0 && stat(from.host.c_str(), &source) == 0 &&
            followed.st_dev == source.st_dev && followed.st_ino == source.st_ino)
            return ERROR_SHARING_VIOLATION;
        if (IsReadOnly(to.host.c_str(), target)) return ERROR_ACCESS_DENIED;
    }
    if (lstat(from.host.c_str(), &source) != 0) return ApiretFromPathErrno(errno, from.host.c_str());
    if (S_ISLNK(source.st_mode) && !(append && exists)) return CopyLink(from.host, to.host, exists);

    Fd in(open(from.host.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return ApiretFromPathErrno(errno, from.host.c_str());
    if (fstat(in.fd, &source) != 0) return ApiretFromErrno(errno);
    if (S_ISDIR(source.st_mode)) return ERROR_ACCESS_DENIED;
    if (append && exists) return Append(in.fd, to.host);
    return CopyFile(in.fd, source, to.host, exists);
}
