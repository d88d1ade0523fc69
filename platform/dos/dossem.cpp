/*
 * Gives the threads of a process recursive mutexes behind numeric handles, and keeps a mutex name
 * unique among the processes that share a runtime folder. A registry maps handles and names to the
 * mutex objects; requests, releases and queries look an object up, drop the registry lock and then
 * work under the object's own lock. Ownership goes by thread id. A name is claimed through an
 * flock on a file, held from creation until close, so a second process is refused the name rather
 * than given the same mutex.
 */
#include "platform/dossem.h"

#include "platform/bseerr.h"
#include "platform/dos/runtimefolder_p.h"
#include "platform/dosthread.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

// owner and count are zero together while the mutex is free. waiters counts the threads inside a
// request, so that closing can refuse while one is blocked.
struct Mutex {
    std::mutex lock;
    std::condition_variable freed;
    TID owner = 0;
    ULONG count = 0;
    int waiters = 0;
    std::string name; // upper case, without the \SEM32\ prefix; empty when private
    int lockFile = -1;
};

struct Registry {
    std::mutex lock;
    std::map<HMTX, std::shared_ptr<Mutex>> mutexes;
    std::map<std::string, HMTX> names;
    HMTX next = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The shared pointer keeps the object alive for the caller even if the handle is closed meanwhile.
std::shared_ptr<Mutex> Find(HMTX hmtx) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.mutexes.find(hmtx);
    return found == registry.mutexes.end() ? nullptr : found->second;
}

// The lock file's name: letters, digits and a few marks kept, others as %XX.
std::string LockFileName(const std::string& name) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "sem-";
    for (unsigned char c : name) {
        if (isalnum(c) || c == '_' || c == '-' || c == '.') {
            out += char(c);
        } else if (c == '\\') {
            out += '-';
        } else {
            // A space, 0x20, becomes %20.
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out + ".lock";
}

APIRET LockName(const std::string& name, int& fd) {
    std::string folder = RuntimeFolder();
    if (folder.empty()) return ERROR_ACCESS_DENIED;
    std::string path = folder + "/" + LockFileName(name);
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return ERROR_ACCESS_DENIED;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return NO_ERROR;
    // close may overwrite errno, so the reason is saved first; a lock held elsewhere means the
    // name is taken.
    int error = errno;
    close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? ERROR_DUPLICATE_NAME : ERROR_ACCESS_DENIED;
}

// The prefix matches in either case: \sem32\abc gives ABC, while the prefix alone is refused.
bool ParseName(PCSZ name, std::string& out) {
    static const char prefix[] = "\\SEM32\\";
    std::string upper;
    for (const char* p = name; *p; ++p) upper += char(toupper((unsigned char)*p));
    if (upper.compare(0, sizeof prefix - 1, prefix) != 0 || upper.size() == sizeof prefix - 1) return false;
    out = upper.substr(sizeof prefix - 1);
    return true;
}

} // namespace

APIRET DosCreateMutexSem(PCSZ name, PHMTX phmtx, ULONG, BOOL32 owned) {
    if (!phmtx) return ERROR_INVALID_PARAMETER;
    auto mutex = std::make_shared<Mutex>();
    if (name && !ParseName(name, mutex->name)) return ERROR_INVALID_NAME;
    if (owned) {
        mutex->owner = platform::CurrentThreadId();
        mutex->count = 1;
    }
    Registry& registry = TheRegistry();
    // Held from the name check through both inserts, so two threads cannot create the same name at
    // once.
    std::lock_guard guard(registry.lock);
    if (name) {
        if (registry.names.count(mutex->name)) return ERROR_DUPLICATE_NAME;
        APIRET rc = LockName(mutex->name, mutex->lockFile);
        if (rc != NO_ERROR) return rc;
    }
    HMTX hmtx = registry.next++;
    registry.mutexes[hmtx] = mutex;
    if (name) registry.names[mutex->name] = hmtx;
    *phmtx = hmtx;
    return NO_ERROR;
}

APIRET DosRequestMutexSem(HMTX hmtx, ULONG timeout) {
    std::shared_ptr<Mutex> mutex = Find(hmtx);
    if (!mutex) return ERROR_INVALID_HANDLE;
    TID me = platform::CurrentThreadId();
    std::unique_lock guard(mutex->lock);
    // A repeat request by the owner never blocks; it raises the count, and two requests need two
    // releases.
    if (mutex->owner == me) {
        if (mutex->count == 0xFFFF) return ERROR_TOO_MANY_SEM_REQUESTS;
        ++mutex->count;
        return NO_ERROR;
    }
    auto isFree = [&] { return mutex->owner == 0; };
    ++mutex->waiters;
    bool got;
    if (timeout == SEM_INDEFINITE_WAIT) {
        mutex->freed.wait(guard, isFree);
        got = true;
    } else {
        // With a timeout of 0 this tests isFree once and returns without blocking.
        got = mutex->freed.wait_for(guard, std::chrono::milliseconds(timeout), isFree);
    }
    --mutex->waiters;
    if (!got) return ERROR_TIMEOUT;
    mutex->owner = me;
    mutex->count = 1;
    return NO_ERROR;
}

APIRET DosReleaseMutexSem(HMTX hmtx) {
    std::shared_ptr<Mutex> mutex = Find(hmtx);
    if (!mutex) return ERROR_INVALID_HANDLE;
    std::lock_guard guard(mutex->lock);
    if (mutex->owner != platform::CurrentThreadId()) return ERROR_NOT_OWNER;
    if (--mutex->count == 0) {
        mutex->owner = 0;
        // Waking one waiter is enough, since only one can become the owner.
        mutex->freed.notify_one();
    }
    return NO_ERROR;
}

APIRET DosQueryMutexSem(HMTX hmtx, PPID ppid, PTID ptid, PULONG pcount) {
    std::shared_ptr<Mutex> mutex = Find(hmtx);
    if (!mutex) return ERROR_INVALID_HANDLE;
    if (!ppid || !ptid || !pcount) return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex->lock);
    *ppid = mutex->owner ? PID(getpid()) : 0;
    *ptid = mutex->owner;
    *pcount = mutex->count;
    return NO_ERROR;
}

APIRET DosCloseMutexSem(HMTX hmtx) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.mutexes.find(hmtx);
    if (found == registry.mutexes.end()) return ERROR_INVALID_HANDLE;
    std::shared_ptr<Mutex> mutex = found->second;
    {
        // The registry lock is taken before the mutex lock. No other call holds both, so the two
        // cannot deadlock.
        std::lock_guard mutexGuard(mutex->lock);
        if (mutex->owner != 0 || mutex->waiters != 0) return ERROR_SEM_BUSY;
    }
    if (!mutex->name.empty()) registry.names.erase(mutex->name);
    // Closing the descriptor drops the flock and frees the name for other processes; the file
    // itself stays.
    if (mutex->lockFile >= 0) close(mutex->lockFile);
    registry.mutexes.erase(found);
    return NO_ERROR;
}
