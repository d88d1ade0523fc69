#include "platform/dos/runtimefolder_p.h"
#include "platform/drg/link_p.h"
#include "platform/drg/linkmessage_p.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// All the time a request to this copy has, from its connection's accept to
// its last byte; and all the time a request this copy sends has, from its
// connect to the answer's last byte.
constexpr auto kRequestTime = std::chrono::seconds(1);
constexpr auto kExchangeTime = std::chrono::seconds(5);
// Connections whose request the link reads at once.
constexpr size_t kMaxReading = 16;

std::mutex g_lock;
std::string g_address;
// Indexed by the numeric value of a WireKind, so a kind used here must be below 5.
LinkHandler g_handlers[5] = {};

const char kPrefix[] = "link-";

// Strictly less, so that a terminating zero still fits: with Linux's 108-byte sun_path the longest
// path is 107 bytes.
bool FitsSocketAddress(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

// The path must have passed FitsSocketAddress, as the copy has no bound of its own. The zeroed
// structure supplies the terminator.
sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    memcpy(a.sun_path, path.data(), path.size());
    return a;
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t n = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &n) == 0 && n == sizeof cred && cred.uid == getuid();
}

// The milliseconds left until deadline, for poll; 0 once it has passed.
int MsUntil(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Waits until fd can be read or written, up to the deadline.
bool Ready(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    int rc;
    do rc = poll(&p, 1, MsUntil(deadline));
    while (rc < 0 && errno == EINTR);
    return rc == 1 && (p.revents & events);
}

bool ReadAll(int fd, char* to, size_t n, Clock::time_point deadline) {
    while (n > 0) {
        if (!Ready(fd, POLLIN, deadline)) return false;
        ssize_t got = recv(fd, to, n, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got;
        n -= size_t(got);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (!Ready(fd, POLLOUT, deadline)) return false;
        ssize_t put = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += size_t(put);
    }
    return true;
}

// The answer to a request, read by the copy that sent it.
bool ReadAnswer(int fd, std::string* message, WireKind* kind, Clock::time_point deadline) {
    message->assign(kWireHeader, '\0');
    size_t length = 0;
    if (!ReadAll(fd, message->data(), kWireHeader, deadline) || !WireHeader(*message, kind, &length, kWireMaxLink))
        return false;
    message->resize(kWireHeader + length);
    return ReadAll(fd, message->data() + kWireHeader, length, deadline);
}

ULONG Handle(WireKind kind, const std::string& message) {
    // Copied under the lock but called outside it: the mutex is not recursive, so a handler that
    // called LinkAddress with the lock held would deadlock.
    LinkHandler handler;
    {
        std::lock_guard guard(g_lock);
        handler = g_handlers[size_t(kind)];
    }
    return handler && kind != WireKind::Drag && kind != WireKind::Answer ? handler(message) : kLinkRefused;
}

// ---- The link's thread -----------------------------------------------------------------------

// A connection whose request is being read: the bytes so far, and how many
// the request has (the header's, until the header is there).
struct Reading {
    int fd = -1;
    Clock::time_point deadline;
    std::string bytes;
    size_t want = kWireHeader;
    WireKind kind = WireKind::Answer;
};

enum class Progress { More, Whole, Broken };

// Takes what has arrived, never waiting for more.
Progress ReadSome(Reading& r) {
    char chunk[4096];
    ssize_t got = recv(r.fd, chunk, std::min(sizeof chunk, r.want - r.bytes.size()), MSG_DONTWAIT);
    if (got < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? Progress::More : Progress::Broken;
    if (got == 0) return Progress::Broken;
    r.bytes.append(chunk, size_t(got));
    if (r.want == kWireHeader && r.bytes.size() == kWireHeader) {
        size_t length = 0;
        if (!WireHeader(r.bytes, &r.kind, &length, kWireMaxLink)) return Progress::Broken;
        r.want += length;
    }
    return r.bytes.size() == r.want ? Progress::Whole : Progress::More;
}

// The answer is a few bytes on a connection that has had none from this
// side, so the socket takes it at once; one it does not take is dropped.
void Answer(const Reading& r) {
    std::string answer = EncodeAnswer(Handle(r.kind, r.bytes));
    send(r.fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

// A connection from another user's process is closed before a byte of it
// is read. When kMaxReading connections are being read, the one accepted
// first makes room. False when the listener itself failed.
bool Accept(int listener, std::deque<Reading>& reading) {
    int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED;
    if (!SameUser(fd)) {
        close(fd);
        return true;
    }
    if (reading.size() == kMaxReading) {
        close(reading.front().fd);
        reading.pop_front();
    }
    Reading r;
    r.fd = fd;
    r.deadline = Clock::now() + kRequestTime;
    reading.push_back(std::move(r));
    return true;
}

// Reads every connection as far as its bytes go; answers and closes those
// whose request is whole, closes those broken or out of time.
void ReadEach(std::deque<Reading>& reading, const std::vector<pollfd>& polled) {
    auto now = Clock::now();
    std::deque<Reading> still;
    for (size_t i = 0; i < reading.size(); ++i) {
        Reading& r = reading[i];
        Progress p = polled[i].revents ? ReadSome(r) : Progress::More;
        if (p == Progress::Whole) Answer(r);
        if (p == Progress::More && now < r.deadline)
            still.push_back(std::move(r));
        else
            close(r.fd);
    }
    reading.swap(still);
}

// One thread serves every connection: it reads each as its bytes come, so
// a slow client holds no other, and none beyond its request's time.
void Listen(int listener) {
    std::deque<Reading> reading;
    for (;;) {
        std::vector<pollfd> polled;
        Clock::time_point next = Clock::time_point::max();
        for (const Reading& r : reading) {
            polled.push_back(pollfd{r.fd, POLLIN, 0});
            next = std::min(next, r.deadline);
        }
        polled.push_back(pollfd{listener, POLLIN, 0});
        int rc = poll(polled.data(), polled.size(), reading.empty() ? -1 : MsUntil(next));
        if (rc < 0 && errno != EINTR) break;
        bool incoming = rc > 0 && (polled.back().revents & POLLIN);
        polled.pop_back();
        ReadEach(reading, polled);
        if (incoming && !Accept(listener, reading)) break;
    }
    for (const Reading& r : reading) close(r.fd);
}

void RemoveSocketFile() {
    std::lock_guard guard(g_lock);
    if (!g_address.empty()) unlink(g_address.c_str());
}

std::string Start() {
    std::string folder = RuntimeFolder();
    if (folder.empty()) return "";
    std::string path = folder + "/" + kPrefix + std::to_string(getpid());
    if (!FitsSocketAddress(path)) return "";
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return "";
    // A file of this name is left from an ended process that had our id.
    unlink(path.c_str());
    sockaddr_un a = AddressOf(path);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || chmod(path.c_str(), 0600) != 0 ||
        listen(fd, 16) != 0) {
        close(fd);
        unlink(path.c_str());
        return "";
    }
    std::thread(Listen, fd).detach();
    // Dovrel ends through quick_exit, which runs only its own handlers.
    atexit(RemoveSocketFile);
    at_quick_exit(RemoveSocketFile);
    return path;
}

} // namespace

std::string LinkAddress() {
    std::lock_guard guard(g_lock);
    if (g_address.empty()) g_address = Start();
    return g_address;
}

void LinkSetHandler(WireKind kind, LinkHandler handler) {
    std::lock_guard guard(g_lock);
    g_handlers[size_t(kind)] = handler;
}

// Judges the text alone, not whether a socket exists. With folder "/tmp/r", "/tmp/r/link-4211"
// passes; "/tmp/r/sub/link-1" fails because the part before its last slash is not the folder, and
// "/tmp/r/link-" and "/tmp/r/link-12a" fail for want of a purely numeric ending.
bool LinkIsAddress(const std::string& address) {
    std::string folder = RuntimeFolder();
    size_t slash = address.rfind('/');
    if (folder.empty() || slash == std::string::npos || address.compare(0, slash, folder) != 0 ||
        slash != folder.size())
        return false;
    std::string name = address.substr(slash + 1);
    if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0 || name.size() == sizeof kPrefix - 1) return false;
    for (size_t i = sizeof kPrefix - 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return FitsSocketAddress(address);
}

ULONG LinkSend(const std::string& address, const std::string& request) {
    struct stat st;
    if (!LinkIsAddress(address) || lstat(address.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid())
        return kLinkRefused;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kLinkRefused;
    sockaddr_un a = AddressOf(address);
    ULONG status = kLinkRefused;
    std::string answer;
    WireKind kind;
    auto deadline = Clock::now() + kExchangeTime;
    // A copy that takes no connections (stopped, its link ended) leaves a
    // full queue, where a connect would otherwise wait for good.
    timeval limit{std::chrono::duration_cast<std::chrono::seconds>(kExchangeTime).count(), 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && SameUser(fd) &&
        WriteAll(fd, request, deadline) && ReadAnswer(fd, &answer, &kind, deadline) && kind == WireKind::Answer &&
        !DecodeAnswer(answer, &status))
        status = kLinkRefused;
    close(fd);
    return status;
}
