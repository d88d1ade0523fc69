// The floor of a directory listing: what the system allows when every entry
// is read with getdents64 and its status asked once with statx, on one
// thread, keeping nothing.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// An entry as getdents64 lays it out.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// Lists dir the plain way; answers how many entries' status was read, "."
// and ".." included.
inline long PlainDirectoryLoop(const std::string& dir) {
    alignas(8) static char buffer[32768];
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    long entries = 0;
    unsigned long long bytes = 0;
    for (;;) {
        long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long pos = 0; pos < n;) {
            auto* entry = reinterpret_cast<LinuxDirent64*>(buffer + pos);
            pos += entry->d_reclen;
            struct statx stx;
            if (statx(fd, entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &stx) == 0) {
                bytes += stx.stx_size;
                ++entries;
            }
        }
    }
    close(fd);
    benchmark::DoNotOptimize(bytes);
    return entries;
}
