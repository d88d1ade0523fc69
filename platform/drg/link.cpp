/*
 * Serves requests from other copies on a detached thread and sends this copy's own requests out.
 * The first LinkAddress call binds the socket and starts Listen, which takes connections one at a
 * time; Serve reads a message, lets Handle pick the registered handler and writes the status back.
 * LinkSend is the opposite end: it connects, writes a request and waits for the Answer. Both ends
 * use the same framing helpers, and g_lock guards the address and the handler table.
 */
#include "platform/dos/runtimefolder_p.h"
#include "platform/drg/link_p.h"
#include "platform/drg/linkmessage_p.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kServeTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 5000;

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

// Waits until fd can be read or written, up to the deadline's milliseconds.
bool Ready(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    int rc;
    do rc = poll(&p, 1, timeoutMs);
    while (rc < 0 && errno == EINTR);
    // A hang-up or error without the wanted event counts as not ready, so the callers give up
    // instead of looping on it.
    return rc == 1 && (p.revents & events);
}

bool ReadAll(int fd, char* to, size_t n, int timeoutMs) {
    while (n > 0) {
        if (!Ready(fd, POLLIN, timeoutMs)) return false;
        ssize_t got = recv(fd, to, n, 0);
        if (got < 0 && errno == EINTR) continue;
        // Zero means that the peer closed before all n bytes came; a partial message is a failure.
        if (got <= 0) return false;
        to += got;
        n -= size_t(got);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes, int timeoutMs) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (!Ready(fd, POLLOUT, timeoutMs)) return false;
        // Without MSG_NOSIGNAL, a peer that has closed its end would raise SIGPIPE and could end
        // the whole process.
        ssize_t put = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += size_t(put);
    }
    return true;
}

// One message: the header, then as many bytes as it announces.
bool ReadMessage(int fd, std::string* message, WireKind* kind, int timeoutMs) {
    // The header is read and accepted before its length is used, so the buffer grows only after
    // WireHeader was given the kWireMaxLink limit.
    message->assign(kWireHeader, '\0');
    size_t length = 0;
    if (!ReadAll(fd, message->data(), kWireHeader, timeoutMs) || !WireHeader(*message, kind, &length, kWireMaxLink))
        return false;
    message->resize(kWireHeader + length);
    return ReadAll(fd, message->data() + kWireHeader, length, timeoutMs);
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

// One connection: nothing is read from another user's process.
void Serve(int fd) {
    if (!SameUser(fd)) return;
    std::string message;
    WireKind kind;
    if (!ReadMessage(fd, &message, &kind, kServeTimeoutMs)) return;
    // A refused request gets an Answer too, so the sender learns of it without waiting for its
    // timeout.
    WriteAll(fd, EncodeAnswer(Handle(kind, message)), kServeTimeoutMs);
}

void Listen(int listener) {
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        // Runs on the accepting thread, so a slow handler holds up the connections queued behind
        // it.
        Serve(fd);
        close(fd);
    }
}

void RemoveSocketFile() {
    std::lock_guard guard(g_lock);
    if (!g_address.empty()) unlink(g_address.c_str());
}

// Runs with g_lock held by LinkAddress and so must not take it. A failure returns "", which leaves
// g_address empty and lets the next LinkAddress call try again.
std::string Start() {
    std::string folder = RuntimeFolder();
    if (folder.empty()) return "";
    // For example, folder "/tmp/r" and process id 4211 give "/tmp/r/link-4211", the form that
    // LinkIsAddress accepts.
    std::string path = folder + "/" + kPrefix + std::to_string(getpid());
    if (!FitsSocketAddress(path)) return "";
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "";
    // A file of this name is left from an ended process that had our id.
    unlink(path.c_str());
    sockaddr_un a = AddressOf(path);
    // The mode is set before listen: until then connections are refused, so none arrives under the
    // wider mode that bind may have left.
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
    // lstat does not follow a symbolic link, so a link placed under this name is refused even when
    // it leads to a socket.
    if (!LinkIsAddress(address) || lstat(address.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid())
        return kLinkRefused;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kLinkRefused;
    sockaddr_un a = AddressOf(address);
    ULONG status = kLinkRefused;
    std::string answer;
    WireKind kind;
    // The steps run in order and the first failure leaves status at kLinkRefused. DecodeAnswer may
    // store a number before it finds the message malformed, hence the reset.
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && SameUser(fd) &&
        WriteAll(fd, request, kAnswerTimeoutMs) && ReadMessage(fd, &answer, &kind, kAnswerTimeoutMs) &&
        kind == WireKind::Answer && !DecodeAnswer(answer, &status))
        status = kLinkRefused;
    close(fd);
    return status;
}
