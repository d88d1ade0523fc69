#include "platform/doscopy.h"

#include "platform/bseerr.h"
#include "platform/dos/dosattr_p.h"
#include "platform/dos/doscopy_p.h"
#include "platform/dos/errnomap_p.h"
#include "platform/dos/parallelfor_p.h"
#include "platform/drivemap.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <mutex>
#include <pthread.h>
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

// Copies in to out: copy_file_range where the kernel can (it may clone or
// copy on the server), read/write otherwise. size is what the file held
// when it was opened, and the copy stops there (sparing the call that
// would only report the end); -1 copies up to the end. 0 or an errno.
int CopyData(int in, int out, off_t size) {
    bool kernel = true;
    std::unique_ptr<char[]> buffer;
    const size_t kChunk = 1 << 20;
    for (off_t done = 0; size < 0 || done < size;) {
        const size_t want = size < 0 ? (1u << 30) : (size_t)std::min<off_t>(size - done, 1 << 30);
        ssize_t n;
        if (kernel) {
            n = copy_file_range(in, nullptr, out, nullptr, want, 0);
            if (n < 0 &&
                (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)) {
                kernel = false;
                continue;
            }
        } else {
            if (!buffer) buffer.reset(new char[kChunk]);
            n = read(in, buffer.get(), std::min(kChunk, want));
            for (ssize_t written = 0; n > 0 && written < n;) {
                ssize_t w = write(out, buffer.get() + written, static_cast<size_t>(n - written));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) return w < 0 ? errno : ENOSPC;
                written += w;
            }
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        done += n;
    }
    return 0;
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

// Entries are named as the *at calls take them: a host path of its own
// with the descriptor AT_FDCWD, or one name in an open directory.

// The folder that holds an entry, as the entry's descriptor takes it.
std::string Folder(const std::string& name) {
    size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// A name beside an entry, in the same folder.
std::string Beside(const std::string& name, const char* leaf) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? leaf : name.substr(0, slash + 1) + leaf;
}

// The process id, asked once (and again in a forked child).
pid_t ProcessId() {
    static std::atomic<pid_t> pid{0};
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { pid = 0; }); });
    if (pid == 0) pid = getpid();
    return pid;
}

// A fresh hidden name beside target.
std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    char leaf[48];
    snprintf(leaf, sizeof leaf, ".dvcopy-%d-%u", (int)ProcessId(), counter++);
    return Beside(target, leaf);
}

// The process's file creation mask, read once without changing it; 0777
// (every mode set afterwards) when it cannot be read.
mode_t CreationMask() {
    static const mode_t mask = [] {
        mode_t m = 0777;
        if (FILE* f = fopen("/proc/self/status", "re")) {
            char line[128];
            unsigned value;
            while (fgets(line, sizeof line, f))
                if (sscanf(line, "Umask: %o", &value) == 1) m = value;
            fclose(f);
        }
        return m;
    }();
    return mask;
}

// Moves the finished temporary file onto target, both in the folder dir.
APIRET Publish(int dir, const std::string& temporary, const std::string& target, bool replace) {
    if (replace) {
        if (renameat(dir, temporary.c_str(), dir, target.c_str()) == 0) return NO_ERROR;
    } else {
        if (renameat2(dir, temporary.c_str(), dir, target.c_str(), RENAME_NOREPLACE) == 0) return NO_ERROR;
        if (errno == EINVAL || errno == ENOSYS) {
            // No RENAME_NOREPLACE here: link() refuses an existing name too.
            if (linkat(dir, temporary.c_str(), dir, target.c_str(), 0) == 0) {
                unlinkat(dir, temporary.c_str(), 0);
                return NO_ERROR;
            }
        }
    }
    APIRET rc = ApiretFromErrnoAt(errno, dir, target.c_str());
    unlinkat(dir, temporary.c_str(), 0);
    return rc;
}

APIRET CopyLink(int fromDir, const std::string& source, int toDir, const std::string& target, bool replace) {
    std::vector<char> points(PATH_MAX + 1);
    ssize_t n = readlinkat(fromDir, source.c_str(), points.data(), points.size() - 1);
    if (n < 0) return ApiretFromErrnoAt(errno, fromDir, source.c_str());
    points[static_cast<size_t>(n)] = '\0';
    std::string temporary = TemporaryName(target);
    if (symlinkat(points.data(), toDir, temporary.c_str()) != 0)
        return ApiretFromErrnoAt(errno, toDir, temporary.c_str());
    return Publish(toDir, temporary, target, replace);
}

// Files this large are worth a clone attempt and a read-ahead hint; for a
// smaller one the calls cost more than they save.
constexpr off_t CloneBytes = 64 << 10;
constexpr off_t ReadAheadBytes = 1 << 20;

// Writes the contents, attributes, mode and times of in into out. 0 or an
// errno.
int FillCopy(int in, int out, const struct stat& st, bool modeKept) {
    int err = 0;
    // A file system that shares extents clones the whole file at once.
    if (st.st_size < CloneBytes || ioctl(out, FICLONE, in) != 0) {
        if (st.st_size >= ReadAheadBytes) posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
        err = CopyData(in, out, st.st_size);
    }
    if (!err) err = CopyXattrs(in, out);
    if (!err && !modeKept && fchmod(out, st.st_mode & 0777) != 0) err = errno;
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (!err && futimens(out, times) != 0) err = errno;
    return err;
}

// Where the target's file system can make a file without a name (O_TMPFILE),
// a new target is written unnamed and given its name once complete: a copy
// that fails leaves nothing at all, and no second name has to be made and
// removed. The name is given through /proc, as an unprivileged process can.
bool UnnamedFilesWork() {
    static const bool work = access("/proc/self/fd", X_OK) == 0;
    return work;
}

// 1 when the copy was made (rc holds its result), 0 when the file system
// makes no unnamed files and a named temporary file must do.
int CopyUnnamed(int in, const struct stat& st, int dir, const std::string& target, mode_t mode, bool modeKept,
                APIRET* rc) {
    if (!UnnamedFilesWork()) return 0;
    Fd out(openat(dir, Folder(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, modeKept ? mode : 0600));
    if (out.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) return 0;
    if (out.fd < 0) {
        *rc = ApiretFromErrnoAt(errno, dir, target.c_str());
        return 1;
    }
    int err = FillCopy(in, out.fd, st, modeKept);
    char name[48];
    snprintf(name, sizeof name, "/proc/self/fd/%d", out.fd);
    if (!err && linkat(AT_FDCWD, name, dir, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
        *rc = ApiretFromErrnoAt(errno, dir, target.c_str());
    else
        *rc = err ? ApiretFromErrno(err) : NO_ERROR;
    return 1;
}

APIRET CopyFile(int in, const struct stat& st, int dir, const std::string& target, bool replace) {
    // Made with the source's mode where the creation mask leaves it whole,
    // so that no second call is needed to set it.
    const mode_t mode = st.st_mode & 0777;
    const bool modeKept = (mode & ~CreationMask()) == mode;
    APIRET rc = NO_ERROR;
    if (!replace && CopyUnnamed(in, st, dir, target, mode, modeKept, &rc)) return rc;
    std::string temporary = TemporaryName(target);
    Fd out(openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modeKept ? mode : 0600));
    if (out.fd < 0) return ApiretFromErrnoAt(errno, dir, target.c_str());
    int err = FillCopy(in, out.fd, st, modeKept);
    // The old target is gone after the rename; its replacement must be on disk.
    if (!err && replace && fsync(out.fd) != 0) err = errno;
    // Closed whatever happened: a descriptor left open would keep the space
    // of the removed temporary file taken.
    if (close(out.fd) != 0 && !err) err = errno;
    out.fd = -1;
    if (err) {
        unlinkat(dir, temporary.c_str(), 0);
        return ApiretFromErrno(err);
    }
    return Publish(dir, temporary, target, replace);
}

// Appends in to the existing target; a failure cuts the target back.
APIRET Append(int in, int dir, const std::string& target) {
    Fd out(openat(dir, target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (out.fd < 0) return ApiretFromErrnoAt(errno, dir, target.c_str());
    struct stat before;
    if (fstat(out.fd, &before) != 0) return ApiretFromErrno(errno);
    int err = CopyData(in, out.fd, -1);
    if (err) {
        if (ftruncate(out.fd, before.st_size) != 0) return ERROR_WRITE_FAULT;
        return ApiretFromErrno(err);
    }
    return NO_ERROR;
}

} // namespace

APIRET CopyEntryAt(int fromDir, const std::string& from, int toDir, const std::string& to, ULONG option) {
    bool replace = option & DCPY_EXISTING;
    bool append = option & DCPY_APPEND;

    struct stat source;
    if (fstatat(fromDir, from.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0)
        return ApiretFromErrnoAt(errno, fromDir, from.c_str());
    // Only files and links hold what a copy can take: opening a pipe would
    // wait for a writer for ever, and a device or socket has no contents.
    if (!S_ISREG(source.st_mode) && !S_ISLNK(source.st_mode)) return ERROR_ACCESS_DENIED;

    // A missing target directory shows when the target is looked up or the
    // temporary file is made beside it: ERROR_PATH_NOT_FOUND either way.
    struct stat target;
    bool exists = fstatat(toDir, to.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return ApiretFromErrnoAt(errno, toDir, to.c_str());
    if (exists) {
        if (S_ISDIR(target.st_mode)) return ERROR_ACCESS_DENIED;
        if (!replace && !append) return ERROR_ACCESS_DENIED;
        struct stat followed, followedSource;
        if (fstatat(toDir, to.c_str(), &followed, 0) == 0 && fstatat(fromDir, from.c_str(), &followedSource, 0) == 0 &&
            followed.st_dev == followedSource.st_dev && followed.st_ino == followedSource.st_ino)
            return ERROR_SHARING_VIOLATION;
        if (IsReadOnlyAt(toDir, to.c_str(), target)) return ERROR_ACCESS_DENIED;
    }
    if (S_ISLNK(source.st_mode) && !(append && exists)) return CopyLink(fromDir, from, toDir, to, exists);

    Fd in(openat(fromDir, from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return ApiretFromErrnoAt(errno, fromDir, from.c_str());
    if (fstat(in.fd, &source) != 0) return ApiretFromErrno(errno);
    if (S_ISDIR(source.st_mode)) return ERROR_ACCESS_DENIED;
    if (append && exists) return Append(in.fd, toDir, to);
    return CopyFile(in.fd, source, toDir, to, exists);
}

APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option) {
    Os2Path from, to;
    if (APIRET rc = ResolveOs2Path(pszOld, &from)) return rc;
    if (APIRET rc = ResolveOs2Path(pszNew, &to)) return rc;
    return CopyEntryAt(AT_FDCWD, from.host, AT_FDCWD, to.host, option);
}

void DosCopyFiles(ULONG count, const PCSZ* sources, const PCSZ* targets, ULONG option, APIRET* results) {
    ParallelFor(count, [&](size_t i) { results[i] = DosCopy(sources[i], targets[i], option); });
}
