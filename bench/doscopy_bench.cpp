// Copying a 1 GiB file: DosCopy against cp on the same file system.
// BENCH_DIR chooses the folder (default /tmp).
#include "bench/benchsetup.h"
#include "platform/doscopy.h"
#include "platform/dosfile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// main writes BIG.DAT once under the root, and both benchmarks copy it to COPY.DAT and remove the
// copy after each round. cp takes host paths and DosCopy takes C: paths, which DOVREL_DRIVES maps
// to the same folder, so it is set before the benchmarks run.
std::string root;

void DropTarget() { unlink((root + "/C/COPY.DAT").c_str()); }

void Cp(benchmark::State& state) {
    std::string command = "cp " + root + "/C/BIG.DAT " + root + "/C/COPY.DAT";
    for (auto _ : state) {
        if (system(command.c_str()) != 0) state.SkipWithError("cp failed");
        // Removal is untimed but needed: DosCopy is called with mode 0, without the flag that lets
        // it replace an existing target.
        state.PauseTiming();
        DropTarget();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (1ll << 30));
}

void DosCopyFile(benchmark::State& state) {
    for (auto _ : state) {
        if (DosCopy("C:\\BIG.DAT", "C:\\COPY.DAT", 0) != 0) state.SkipWithError("DosCopy failed");
        state.PauseTiming();
        DropTarget();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (1ll << 30));
}

// Real time is needed because cp works in a child process, whose CPU time is not this thread's.
BENCHMARK(Cp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(DosCopyFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    std::filesystem::create_directories(root + "/C");
    {
        int fd = open((root + "/C/BIG.DAT").c_str(), O_CREAT | O_WRONLY, 0644);
        std::vector<char> block(1 << 20);
        // The factor is odd, so all 256 byte values (7, 138, 13 and so on) occur before the
        // pattern repeats.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
        for (int i = 0; i < 1024; ++i)
            if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) return 1;
        close(fd);
    }
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);
    RunBenchmarks(argc, argv);
    std::filesystem::remove_all(root);
    return 0;
}
