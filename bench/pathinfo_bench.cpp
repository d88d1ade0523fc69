// Asking for the information of 10,000 files one path at a time:
// DosQueryPathInfo (the drive path resolved, the drive's folder checked,
// the attributes read) against a plain lstat of the host paths.
#include "bench/benchsetup.h"
#include "platform/dosfile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by main and both loops, so that every name asked for, file0 to file9999, is one main has
// made.
const int kFiles = 10000;
std::string root;

// The path string is built inside the timed loop, as in QueryPathInfo, so both figures carry that
// cost.
void PlainLstat(benchmark::State& state) {
    for (auto _ : state) {
        unsigned long long bytes = 0;
        for (int i = 0; i < kFiles; ++i) {
            struct stat st;
            if (lstat((root + "/C/D/file" + std::to_string(i)).c_str(), &st) == 0) bytes += st.st_size;
        }
        // The files are empty and the sum stays 0; handing it over keeps the compiler from
        // dropping the work.
        benchmark::DoNotOptimize(bytes);
    }
}

void QueryPathInfo(benchmark::State& state) {
    for (auto _ : state) {
        unsigned long long bytes = 0;
        for (int i = 0; i < kFiles; ++i) {
            FILESTATUS3 status;
            // With the drive map set in main, C:\D\file7 names the host file root/C/D/file7, the
            // one PlainLstat reads.
            std::string path = "C:\\D\\file" + std::to_string(i);
            if (DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) == 0) bytes += status.cbFile;
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// One iteration covers all 10,000 files, so 20 ms means 2 microseconds a file.
BENCHMARK(PlainLstat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QueryPathInfo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    std::filesystem::create_directories(root + "/C/D");
    for (int i = 0; i < kFiles; ++i) {
        int fd = open((root + "/C/D/file" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) return 1;
        // Closed at once, since 10,000 open descriptors could pass the process limit.
        close(fd);
    }
    // Set before the first Dos call; the 1 replaces an inherited value.
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);
    RunBenchmarks(argc, argv);
    std::filesystem::remove_all(root);
    return 0;
}
