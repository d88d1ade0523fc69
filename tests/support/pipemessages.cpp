/*
 * Passes length-prefixed messages over two one-way pipes between a test and a forked copy of it.
 * Hear gathers bytes inside PumpUntil, so the main thread's messages keep running while it waits.
 * EndChildCopy says "bye" and then blocks in waitpid, so the child's run must return once it has
 * that message.
 */
#include "tests/support/pipemessages.h"

#include "tests/support/filelistprobe.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

void Say(int fd, const std::string& message) {
    std::string framed = std::to_string(message.size()) + "\n" + message;
    (void)!write(fd, framed.data(), framed.size());
}

std::string Hear(int fd) {
    std::string got;
    size_t want = std::string::npos;
    PumpUntil([&] {
        pollfd p{fd, POLLIN, 0};
        char b[4096];
        while (poll(&p, 1, 0) == 1) {
            ssize_t n = read(fd, b, sizeof b);
            if (n <= 0) return true;
            got.append(b, size_t(n));
        }
        size_t line = got.find('\n');
        // The total to wait for counts the header too: "5\nhello" has its newline at 1, so want is
        // 5 + 1 + 1 = 7.
        if (want == std::string::npos && line != std::string::npos) want = std::stoul(got.substr(0, line)) + line + 1;
        return want != std::string::npos && got.size() >= want;
    });
    size_t line = got.find('\n');
    if (line == std::string::npos || got.size() < want) return "";
    return got.substr(line + 1);
}

ChildCopy StartChildCopy(const std::function<void(int toParent, int fromParent)>& run) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return {-1, -1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        close(up[0]);
        close(down[1]);
        run(up[1], down[0]);
        // _exit skips the exit handlers and stdio buffers the child inherited from the parent.
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that ends gives Hear an end of file
    // instead of a full wait.
    close(up[1]);
    close(down[0]);
    return {pid, up[0], down[1]};
}

bool EndChildCopy(const ChildCopy& child) {
    Say(child.toChild, "bye");
    close(child.toChild);
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.fromChild);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
