#include "platform/dostemp.h"

#include "platform/bseerr.h"
#include "platform/dos/dostemp_p.h"
#include "platform/dos/errnomap_p.h"
#include "platform/dos/runtimefolder_p.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr size_t MaxSuffix = 64;
constexpr char LockName[] = ".lock";

struct TempFolder {
    std::mutex lock;
    std::string path; // host path, empty before the first use
    pid_t owner = 0;  // the process that made it
    int lockFile = -1;
    unsigned long next = 1;
};

TempFolder& Folder() {
    static TempFolder folder;
    return folder;
}

// Removes the files of a folder and the folder; links and anything else in
// it are removed as themselves, never followed.
void RemoveFolder(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
        int fd = dirfd(dir);
        while (dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) unlinkat(fd, entry->d_name, 0);
        closedir(dir);
    }
    rmdir(path.c_str());
}

// A folder whose lock nobody holds belonged to a copy that is gone. A
// folder without its lock file is still being made, or is not ours.
void RemoveIfAbandoned(const std::string& path) {
    int fd = open((path + "/" + LockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveFolder(path);
    close(fd);
}

void SweepAbandoned(const std::string& runtime) {
    DIR* dir = opendir(runtime.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir))
        if (strncmp(entry->d_name, "tmp-", 4) == 0) RemoveIfAbandoned(runtime + "/" + entry->d_name);
    closedir(dir);
}

void RemoveAtExit() {
    TempFolder& f = Folder();
    std::lock_guard<std::mutex> guard(f.lock);
    if (!f.path.empty() && f.owner == getpid()) RemoveFolder(f.path);
    f.path.clear();
}

// The lock is taken under another name and then renamed into place, so
// that a sweeping copy never takes a folder for abandoned while it is made.
bool TakeLock(TempFolder& f) {
    std::string fresh = f.path + "/.lock.new";
    int fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(fresh.c_str(), (f.path + "/" + LockName).c_str()) != 0) {
        close(fd);
        return false;
    }
    f.lockFile = fd;
    return true;
}

APIRET EnsureFolder(TempFolder& f) {
    if (!f.path.empty() && f.owner == getpid()) return NO_ERROR;
    // After a fork the folder is the parent's: the child leaves it alone.
    if (f.lockFile >= 0) close(f.lockFile);
    f.lockFile = -1;
    f.path.clear();
    std::string runtime = RuntimeFolder();
    if (runtime.empty()) return ERROR_ACCESS_DENIED;
    SweepAbandoned(runtime);
    std::string pattern = runtime + "/tmp-XXXXXX";
    if (!mkdtemp(pattern.data())) return ApiretFromErrno(errno);
    f.path = pattern;
    f.owner = getpid();
    if (!TakeLock(f)) {
        RemoveFolder(f.path);
        f.path.clear();
        return ERROR_ACCESS_DENIED;
    }
    // Dovrel ends through quick_exit, which runs only its own handlers, so
    // the folder is removed on either way out.
    static bool registered = false;
    if (!registered) registered = atexit(RemoveAtExit) == 0 && at_quick_exit(RemoveAtExit) == 0;
    return NO_ERROR;
}

bool UsableSuffix(const char* suffix) {
    size_t length = strlen(suffix);
    if (length > MaxSuffix) return false;
    for (const char* p = suffix; *p; ++p)
        if (*p == '/' || *p == '\\' || (unsigned char)*p < 0x20 || *p == 0x7f) return false;
    return true;
}

// "dvN" and the suffix: nothing else, so that no name ever leaves the folder.
bool IsOurName(const char* name) {
    if (strncmp(name, "dv", 2) != 0 || name[2] < '0' || name[2] > '9') return false;
    return !strchr(name, '/');
}

} // namespace

APIRET DosCreateTempFile(PCSZ pszSuffix, PHFILE phf, PSZ pszName, ULONG cbName) {
    if (!phf || !pszName) return ERROR_INVALID_PARAMETER;
    const char* suffix = pszSuffix ? pszSuffix : "";
    if (!UsableSuffix(suffix)) return ERROR_INVALID_NAME;
    TempFolder& f = Folder();
    std::lock_guard<std::mutex> guard(f.lock);
    if (APIRET rc = EnsureFolder(f)) return rc;
    for (;;) {
        std::string path = f.path + "/dv" + std::to_string(f.next++) + suffix;
        if (path.size() + 1 > cbName) return ERROR_BUFFER_OVERFLOW;
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return ApiretFromErrno(errno);
        memcpy(pszName, path.c_str(), path.size() + 1);
        *phf = static_cast<HFILE>(fd);
        return NO_ERROR;
    }
}

APIRET DosDeleteTempFile(PCSZ pszName) {
    if (!pszName || !IsPrivateTempFile(pszName)) return ERROR_INVALID_PARAMETER;
    if (unlink(pszName) == 0) return NO_ERROR;
    return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ApiretFromErrno(errno);
}

bool IsPrivateTempFile(const std::string& text) {
    TempFolder& f = Folder();
    std::lock_guard<std::mutex> guard(f.lock);
    if (f.path.empty() || f.owner != getpid()) return false;
    if (text.size() <= f.path.size() + 1 || text.compare(0, f.path.size(), f.path) != 0 || text[f.path.size()] != '/')
        return false;
    return IsOurName(text.c_str() + f.path.size() + 1);
}
