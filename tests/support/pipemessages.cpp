#include "tests/support/pipemessages.h"

#include "tests/support/filelistprobe.h"

#include <poll.h>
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
        if (want == std::string::npos && line != std::string::npos) want = std::stoul(got.substr(0, line)) + line + 1;
        return want != std::string::npos && got.size() >= want;
    });
    size_t line = got.find('\n');
    if (line == std::string::npos || got.size() < want) return "";
    return got.substr(line + 1);
}
