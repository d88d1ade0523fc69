// The argument-dump program: stands in for an editor, a viewer, a user
// program, lp or any other program Dovrel starts. It writes what it got to
// $ARGDUMP_DIR/NAME (NAME: the last part of argv[0]), byte for byte: the
// working directory, each argument, and with ARGDUMP_STDIN=1 its standard
// input, each followed by a NUL. The file appears whole (written beside it
// and renamed).
//
// Further variables make it behave as a test needs:
//   ARGDUMP_READY=PATH  write one byte to PATH (a FIFO) at once
//   ARGDUMP_WAIT=PATH   dump only once PATH exists (checked every 10 ms)
//   ARGDUMP_LINES=N     print N numbered lines to standard output, fast
//   ARGDUMP_STDERR=TEXT print TEXT and a line feed to standard error
//   ARGDUMP_EXIT=N      end with exit status N
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* Var(const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

void SignalReady(const char* path) {
    int fd = open(path, O_WRONLY);
    if (fd < 0) return;
    if (write(fd, "r", 1) != 1) perror("argdump: ready");
    close(fd);
}

void WaitFor(const char* path) {
    struct stat st;
    while (stat(path, &st) != 0) usleep(10 * 1000);
}

void PrintLines(long count) {
    std::string block;
    char line[64];
    for (long i = 1; i <= count; ++i) {
        int n = snprintf(line, sizeof line, "line %ld of the argument-dump program\n", i);
        block.append(line, size_t(n));
        if (block.size() >= 64 * 1024 || i == count) {
            fwrite(block.data(), 1, block.size(), stdout);
            block.clear();
        }
    }
    fflush(stdout);
}

std::string ReadAll(int fd) {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, size_t(n));
    return all;
}

int Dump(const char* folder, int argc, char** argv) {
    std::string text;
    char cwd[4096];
    text += getcwd(cwd, sizeof cwd) ? cwd : "?";
    text += '\0';
    for (int i = 1; i < argc; ++i) {
        text += argv[i];
        text += '\0';
    }
    if (Var("ARGDUMP_STDIN")) {
        text += ReadAll(0);
        text += '\0';
    }
    const char* slash = strrchr(argv[0], '/');
    std::string target = std::string(folder) + "/" + (slash ? slash + 1 : argv[0]);
    std::string temporary = target + ".part" + std::to_string(getpid());
    FILE* out = fopen(temporary.c_str(), "wb");
    if (!out) return 1;
    bool written = fwrite(text.data(), 1, text.size(), out) == text.size();
    if (fclose(out) != 0 || !written) return 1;
    return rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (const char* ready = Var("ARGDUMP_READY")) SignalReady(ready);
    if (const char* lines = Var("ARGDUMP_LINES")) PrintLines(atol(lines));
    if (const char* message = Var("ARGDUMP_STDERR")) fprintf(stderr, "%s\n", message);
    if (const char* wait = Var("ARGDUMP_WAIT")) WaitFor(wait);
    if (const char* folder = Var("ARGDUMP_DIR"))
        if (Dump(folder, argc, argv) != 0) return 99;
    const char* status = Var("ARGDUMP_EXIT");
    return status ? atoi(status) : 0;
}
