// Directory watches on inotify: one inotify instance and one thread for
// every watch of the process. The thread reads the kernel's events, gathers
// the changed names per watch and posts each watch's message when its burst
// has settled; the window takes the names from here.
#include "platform/dirwatch.h"

#include "platform/bseerr.h"
#include "platform/dos/errnomap_p.h"
#include "platform/dos/mounttable_p.h"
#include "platform/drivemap.h"
#include "platform/pmwin.h"
#include "platform/shell/dirwatch_p.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A burst settles this long before its message goes out.
constexpr auto Settle = std::chrono::milliseconds(20);
// A watch's messages come at most this often.
constexpr auto Spacing = std::chrono::milliseconds(100);
// More changed names than this make the next notice a whole update.
constexpr size_t MostNames = 1000;

// IN_ONLYDIR makes the kernel refuse a path that stopped being a directory after HostDirectory
// looked at it, and IN_EXCL_UNLINK ends the events of files already unlinked from the directory
// but still open. IN_IGNORED and IN_Q_OVERFLOW come without being asked for.
constexpr uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                                   IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// One window's interest in one directory. It goes from idle to scheduled to posted, and back to
// idle when the window takes the changes; what arrives while posted just gathers here.
struct Watch {
    HWND hwnd;
    ULONG msg;
    int wd; // -1 once the kernel dropped it
    // A set, so a file written many times in a burst is reported once.
    std::set<std::string> names;
    bool all = false;
    bool gone = false;
    bool posted = false; // the message is out and its changes not taken
    bool scheduled = false;
    // Meaningful only while scheduled is true.
    Clock::time_point due;
    Clock::time_point lastPost;
};

// The lock guards watches and next, and the opening of the descriptors. The thread uses fd and
// wake without it, which works because they are set before the thread starts and stay unchanged
// afterwards.
struct Watcher {
    std::mutex lock;
    int fd = -1;
    int wake[2] = {-1, -1};
    std::map<HDIRWATCH, Watch> watches;
    HDIRWATCH next = 1;
};

// Never destroyed: its thread serves the watches until the process ends.
Watcher& TheWatcher() {
    static Watcher* w = new Watcher;
    return *w;
}

// The first change of a burst fixes the due time and later ones don't push it back, so steady
// writing can't hold a message off for ever. With the last post at 0 ms, a change at 30 ms is due
// at 100 (the spacing), one at 200 ms at 220 (the settling).
void Schedule(Watch& w) {
    if (w.posted || w.scheduled) return;
    w.scheduled = true;
    w.due = std::max(Clock::now() + Settle, w.lastPost + Spacing);
}

// Runs with the lock held. The overflow test must come first: that event belongs to no single
// directory and carries wd -1, the value that also marks dropped watches.
void Note(Watcher& wr, const inotify_event* ev) {
    if (ev->mask & IN_Q_OVERFLOW) {
        for (auto& [id, w] : wr.watches) {
            w.all = true;
            Schedule(w);
        }
        return;
    }
    // No early exit on a match: watches on the same directory share one wd, and each needs the
    // change.
    for (auto& [id, w] : wr.watches) {
        if (w.wd != ev->wd) continue;
        if (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            w.gone = true;
            // The kernel has removed the wd by itself, so it must neither match again nor be
            // removed in WinStopDirWatch. After a mere move the wd stays valid.
            if (ev->mask & IN_IGNORED) w.wd = -1;
        } else if (ev->len > 0) {
            if (w.names.size() < MostNames)
                w.names.insert(ev->name);
            else
                w.all = true;
        }
        Schedule(w);
    }
}

void ReadEvents(Watcher& wr) {
    // The kernel hands over whole events only, so an event never straddles two reads; the
    // alignment allows the cast below.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        ssize_t n = read(wr.fd, buffer, sizeof buffer);
        // The descriptor doesn't block, so an empty queue ends the loop with an error return.
        if (n <= 0) return;
        std::lock_guard<std::mutex> guard(wr.lock);
        for (ssize_t at = 0; at < n;) {
            auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
            Note(wr, ev);
            // len counts the name with its padding of zero bytes, and is 0 for an event on the
            // directory itself.
            at += ssize_t(sizeof(inotify_event) + ev->len);
        }
    }
}

struct Post {
    HWND hwnd;
    ULONG msg;
    HDIRWATCH id;
};

// The messages due now, marked posted; answers how long until the next.
int DuePosts(Watcher& wr, std::vector<Post>* posts) {
    std::lock_guard<std::mutex> guard(wr.lock);
    Clock::time_point now = Clock::now();
    // -1 lets poll sleep without limit when nothing is scheduled.
    int wait = -1;
    for (auto& [id, w] : wr.watches) {
        if (!w.scheduled) continue;
        if (w.due <= now) {
            posts->push_back({w.hwnd, w.msg, id});
            w.scheduled = false;
            // Set under the lock before the message goes out, so a window that answers at once
            // clears it afterwards and not before.
            w.posted = true;
            w.lastPost = now;
            continue;
        }
        // Rounded up: 0.4 ms cut to 0 would make poll return at once, over and over, until the
        // time came.
        int ms = int(std::chrono::ceil<std::chrono::milliseconds>(w.due - now).count());
        wait = wait < 0 ? ms : std::min(wait, ms);
    }
    return wait;
}

void Serve() {
    Watcher& wr = TheWatcher();
    int wait = -1;
    for (;;) {
        pollfd fds[2] = {{wr.fd, POLLIN, 0}, {wr.wake[0], POLLIN, 0}};
        poll(fds, 2, wait);
        if (fds[0].revents & POLLIN) ReadEvents(wr);
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (read(wr.wake[0], drain, sizeof drain) > 0) {}
        }
        std::vector<Post> posts;
        wait = DuePosts(wr, &posts);
        // Posted without the lock, from copies. A watch may be stopped in between, so its window
        // can still get a message whose handle WinQueryDirWatchChanges answers with
        // ERROR_INVALID_HANDLE.
        for (const Post& p : posts) WinPostMsg(p.hwnd, p.msg, MPFROMLONG(p.id), nullptr);
    }
}

// The instance and its thread, made with the first watch (the lock held).
APIRET Open(Watcher& wr) {
    if (wr.fd >= 0) return NO_ERROR;
    wr.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (wr.fd < 0) return ERROR_TOO_MANY_OPEN_FILES;
    if (pipe2(wr.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        close(wr.fd);
        // Back to -1, so that the next start tries again instead of taking the instance for open.
        wr.fd = -1;
        return ERROR_TOO_MANY_OPEN_FILES;
    }
    std::thread(Serve).detach();
    return NO_ERROR;
}

// Makes poll return so that the thread works out its wait anew from the watches that remain.
void Wake(Watcher& wr) {
    const char one = 1;
    if (write(wr.wake[1], &one, 1) < 0) {
        // A full pipe wakes the thread anyway.
    }
}

// The host directory of an OS/2 path, checked to be one.
APIRET HostDirectory(PCSZ pszDir, std::string* host) {
    Os2Path path;
    APIRET rc = ResolveOs2Path(pszDir, &path);
    if (rc != NO_ERROR) return rc;
    struct stat st;
    if (stat(path.host.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                   : ApiretFromPathErrno(errno, path.host.c_str());
    if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    *host = path.host;
    return NO_ERROR;
}

std::string ReadMounts() {
    // If this can't be opened the text is empty, and DirWatchKindFromMounts then answers
    // DWK_KERNEL.
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ULONG KindOf(const std::string& host, std::string* type) {
    char resolved[PATH_MAX];
    // The mount table holds real paths; a symbolic link into a network mount would otherwise be
    // matched to the file system the link lies on.
    std::string path = realpath(host.c_str(), resolved) ? resolved : host;
    return DirWatchKindFromMounts(ReadMounts(), path, type);
}

// Matches whole path components: "/mnt/a" leads "/mnt/a/b" but not "/mnt/ab". The root needs its
// own case, since the character after it is not a slash.
bool Leads(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") return true;
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

// Changes made on another machine don't reach the local inotify, so network types get DWK_TIMER. A
// type not known here counts as DWK_KERNEL.
ULONG DirWatchKindOfType(const std::string& fsType) {
    static const char* const timed[] = {"nfs",  "nfs4", "cifs",  "smb3",      "smbfs",  "9p",  "afs",
                                        "ceph", "coda", "ncpfs", "glusterfs", "lustre", "fuse"};
    if (fsType == "fuseblk") return DWK_KERNEL;
    if (fsType.rfind("fuse.", 0) == 0) return DWK_TIMER;
    for (const char* t : timed)
        if (fsType == t) return DWK_TIMER;
    return DWK_KERNEL;
}

// The longest mount point leading to the path wins: with "/" as ext4 and "/mnt/srv" as nfs4,
// "/mnt/srv/docs" gives nfs4 and DWK_TIMER. At equal length the later line wins, as a later mount
// covers the earlier one.
ULONG DirWatchKindFromMounts(const std::string& mountinfo, const std::string& hostPath, std::string* fsType) {
    std::istringstream lines(mountinfo);
    std::string line, best, bestType;
    bool found = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point, field;
        if (!(fields >> id >> parent >> device >> root >> point)) continue;
        // The number of optional fields varies from line to line; only the lone "-" tells where
        // the type follows.
        while (fields >> field && field != "-") {}
        std::string type;
        if (!(fields >> type)) continue;
        point = UnescapedMountField(point);
        if (!Leads(point, hostPath) || (found && point.size() < best.size())) continue;
        best = point;
        bestType = type;
        found = true;
    }
    *fsType = bestType;
    return found ? DirWatchKindOfType(bestType) : DWK_KERNEL;
}

APIRET WinQueryDirWatchKind(PCSZ pszDir, PULONG pulKind, PSZ pszFsType, ULONG cbFsType) {
    std::string host, type;
    APIRET rc = HostDirectory(pszDir, &host);
    if (rc != NO_ERROR) return rc;
    *pulKind = KindOf(host, &type);
    if (pszFsType && cbFsType > 0) {
        // A longer type name is cut to fit: "ext4" in a buffer of 4 becomes "ext".
        size_t n = std::min<size_t>(type.size(), cbFsType - 1);
        memcpy(pszFsType, type.data(), n);
        pszFsType[n] = '\0';
    }
    return NO_ERROR;
}

APIRET WinStartDirWatch(HWND hwnd, ULONG msg, PCSZ pszDir, HDIRWATCH* phwatch) {
    std::string host, type;
    APIRET rc = HostDirectory(pszDir, &host);
    if (rc != NO_ERROR) return rc;
    if (KindOf(host, &type) != DWK_KERNEL) return ERROR_NOT_SUPPORTED;
    Watcher& wr = TheWatcher();
    // Held until the watch is in the map and the handle is stored. The thread can't sort in an
    // event before its watch exists, nor post a message before the caller's handle is set.
    std::lock_guard<std::mutex> guard(wr.lock);
    rc = Open(wr);
    if (rc != NO_ERROR) return rc;
    // A directory already watched gives the same wd again; its mask is replaced by an equal one.
    int wd = inotify_add_watch(wr.fd, host.c_str(), WatchedEvents);
    if (wd < 0) return errno == ENOSPC ? ERROR_TOO_MANY_OPEN_FILES : ApiretFromPathErrno(errno, host.c_str());
    HDIRWATCH id = wr.next++;
    Watch& w = wr.watches[id];
    w.hwnd = hwnd;
    w.msg = msg;
    w.wd = wd;
    *phwatch = id;
    return NO_ERROR;
}

// Taking the changes empties the watch and lets it post again, even when the names didn't fit.
// Names lie end to end, each with its zero byte: "a" and "bc" need 5 bytes, and with 4 the answer
// is DWC_ALL and a count of 0.
APIRET WinQueryDirWatchChanges(HDIRWATCH hwatch, PCH pchNames, ULONG cbNames, PULONG pcNames, PULONG pfl) {
    Watcher& wr = TheWatcher();
    std::lock_guard<std::mutex> guard(wr.lock);
    auto it = wr.watches.find(hwatch);
    if (it == wr.watches.end()) return ERROR_INVALID_HANDLE;
    Watch& w = it->second;
    ULONG flags = (w.all ? DWC_ALL : 0) | (w.gone ? DWC_GONE : 0);
    ULONG count = 0, used = 0;
    for (const std::string& name : w.names) {
        if (used + name.size() + 1 > cbNames) {
            flags |= DWC_ALL;
            break;
        }
        memcpy(pchNames + used, name.c_str(), name.size() + 1);
        used += ULONG(name.size() + 1);
        ++count;
    }
    if (flags & DWC_ALL) count = 0;
    w.names.clear();
    w.all = w.gone = false;
    w.posted = false;
    w.scheduled = false; // what it would have announced is taken now
    *pcNames = count;
    *pfl = flags;
    return NO_ERROR;
}

BOOL WinStopDirWatch(HDIRWATCH hwatch) {
    Watcher& wr = TheWatcher();
    std::lock_guard<std::mutex> guard(wr.lock);
    auto it = wr.watches.find(hwatch);
    if (it == wr.watches.end()) return FALSE;
    int wd = it->second.wd;
    wr.watches.erase(it);
    bool shared = false;
    // Runs after the erase, so only other watches count; removing a shared wd would silence them
    // too.
    for (const auto& [id, w] : wr.watches) shared = shared || w.wd == wd;
    if (wd >= 0 && !shared) inotify_rm_watch(wr.fd, wd);
    Wake(wr);
    return TRUE;
}
