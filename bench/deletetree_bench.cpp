// Deleting a tree of 20,000 files in 2,000 directories: DeleteTreeContents
// and the final DosDeleteDir, as a confirmed Delete runs them, against
// rm -rf on the same tree in the same run, side by side. BENCH_DIR chooses the folder
// (default /tmp).
#include "bench/benchsetup.h"
#include "fileops/DeleteTreeContents.h"
#include "platform/dosfile.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string root;

// 40 directories at the top, 49 in each of them: 2,000 directories, each
// holding ten files of a few hundred bytes to a few kilobytes.
void MakeTree() {
    std::string text(4096, 'x');
    int file = 0;
    auto fill = [&](const std::string& dir) {
        std::filesystem::create_directories(dir);
        for (int i = 0; i < 10; ++i, ++file) {
            int fd = open((dir + "/f" + std::to_string(i) + ".txt").c_str(), O_CREAT | O_WRONLY, 0644);
            size_t size = 200 + (file * 397) % 3800;
            if (write(fd, text.data(), size) != static_cast<ssize_t>(size)) std::abort();
            close(fd);
        }
    };
    for (int top = 0; top < 40; ++top) {
        std::string dir = root + "/C/TREE/T" + std::to_string(top);
        fill(dir);
        for (int sub = 0; sub < 49; ++sub) fill(dir + "/S" + std::to_string(sub));
    }
    sync();
}

double Seconds(const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each iteration deletes the same tree twice, once with rm -rf and once as
// Dovrel does, so that both meet the same state of a shared machine; the
// medians and their ratio are the result.
void DeleteTreeBesideRmRf(benchmark::State& state) {
    const std::string command = "rm -rf " + root + "/C/TREE";
    std::vector<double> rm, dovrel;
    for (auto _ : state) {
        MakeTree();
        rm.push_back(Seconds([&] {
            if (system(command.c_str()) != 0) state.SkipWithError("rm failed");
        }));
        MakeTree();
        dovrel.push_back(Seconds([&] {
            TreeDeleteFailures failures;
            DeleteTreeContents("C:\\TREE", &failures);
            if (failures.count || DosDeleteDir("C:\\TREE") != 0) state.SkipWithError("delete failed");
        }));
        state.SetIterationTime(dovrel.back());
    }
    state.counters["rm_rf_ms"] = Median(rm) * 1000;
    state.counters["delete_ms"] = Median(dovrel) * 1000;
    state.counters["ratio"] = Median(dovrel) / Median(rm);
}

BENCHMARK(DeleteTreeBesideRmRf)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    std::filesystem::create_directories(root + "/C");
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);
    RunBenchmarks(argc, argv);
    std::filesystem::remove_all(root);
    return 0;
}
