// Measuring a tree of 2,000 directories holding 10 files each (20,000 files
// in all, some with two names): MeasureTree beside `du -sb`, which counts
// by the same rules (apparent sizes, each file once, links as themselves;
// it adds the directories' own sizes, which Dovrel leaves out).
#include "bench/benchsetup.h"
#include "bench/sidebyside.h"
#include "fileops/TreeSize.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const int kDirectories = 2000;
const int kFilesPerDirectory = 10;
std::string root;

void MeasureTreeBesideDu(benchmark::State& state) {
    const std::string command = "du -sb " + root + "/C/TREE >/dev/null";
    ULONGLONG bytes = 0;
    SideBySide(
        state,
        [&] {
            if (system(command.c_str()) != 0) state.SkipWithError("du failed");
        },
        [&] {
            TreeTally tally;
            MeasureTree("C:\\TREE", &tally);
            bytes = tally.bytes;
        });
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(MeasureTreeBesideDu)->Unit(benchmark::kMillisecond)->UseManualTime();

bool MakeTree() {
    for (int d = 0; d < kDirectories; ++d) {
        std::string dir = root + "/C/TREE/L" + std::to_string(d % 20) + "/D" + std::to_string(d);
        std::filesystem::create_directories(dir);
        for (int f = 0; f < kFilesPerDirectory; ++f) {
            std::string name = dir + "/file" + std::to_string(f) + ".txt";
            int fd = open(name.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0 || write(fd, name.data(), name.size()) < 0) return false;
            close(fd);
            if (f % 10 == 0 && link(name.c_str(), (name + ".second").c_str()) != 0) return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    if (!MakeTree()) return 1;
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);
    RunBenchmarks(argc, argv);
    std::filesystem::remove_all(root);
    return 0;
}
