// Listing 100,000 entries: DosFindFirst/Next in batches of 100 against a
// plain getdents64 + fstatat loop over the same directory.
#include "platform/dosfind.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

const int kEntries = 100000;
std::string root;

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

void PlainLoop(benchmark::State& state) {
    std::string dir = root + "/C/LIST";
    alignas(8) static char buffer[32768];
    for (auto _ : state) {
        int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        long count = 0;
        unsigned long long bytes = 0;
        for (;;) {
            long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (long pos = 0; pos < n;) {
                auto* entry = reinterpret_cast<LinuxDirent64*>(buffer + pos);
                pos += entry->d_reclen;
                struct stat st;
                if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    bytes += st.st_size;
                    ++count;
                }
            }
        }
        close(fd);
        benchmark::DoNotOptimize(bytes);
        state.counters["entries"] = static_cast<double>(count);
    }
}

void FindFirstNext(benchmark::State& state) {
    std::vector<char> buffer(100 * sizeof(FILEFINDBUF3));
    for (auto _ : state) {
        HDIR dir = HDIR_CREATE;
        ULONG count = 100;
        long total = 0;
        unsigned long long bytes = 0;
        APIRET rc = DosFindFirst("C:\\LIST\\*.*", &dir, 0x37, buffer.data(), buffer.size(), &count, FIL_STANDARD);
        while (rc == 0) {
            const char* at = buffer.data();
            for (ULONG i = 0; i < count; ++i) {
                auto* entry = reinterpret_cast<const FILEFINDBUF3*>(at);
                bytes += entry->cbFile;
                at += entry->oNextEntryOffset;
            }
            total += count;
            count = 100;
            rc = DosFindNext(dir, buffer.data(), buffer.size(), &count);
        }
        DosFindClose(dir);
        benchmark::DoNotOptimize(bytes);
        state.counters["entries"] = static_cast<double>(total);
    }
}

BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FindFirstNext)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const char* base = getenv("BENCH_DIR");
    std::string tmpl = std::string(base ? base : "/tmp") + "/dovrel-bench-XXXXXX";
    if (!mkdtemp(tmpl.data())) return 1;
    root = tmpl;
    std::filesystem::create_directories(root + "/C/LIST");
    for (int i = 0; i < kEntries; ++i) {
        char name[64];
        snprintf(name, sizeof name, "%s/C/LIST/file%06d.txt", root.c_str(), i);
        int fd = open(name, O_CREAT | O_WRONLY, 0644);
        if (i % 10 == 0 && write(fd, name, 16) < 0) return 1;
        close(fd);
    }
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
