// File icons as the icons view asks for them: WinLoadFileIcon for each of
// 10,000 entries (every tenth a directory, names of mixed extension), whose
// answer depends on whether the entry is a directory, against the plain
// fstatat loop over the same names that such a test costs at least.
#include "bench/benchsetup.h"
#include "platform/fileicon.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntries = 10000;

std::string root;
std::vector<std::string> names;

void PlainStatLoop(benchmark::State& state) {
    const int dir = open((root + "/C").c_str(), O_RDONLY | O_DIRECTORY);
    for (auto _ : state) {
        long directories = 0;
        for (const std::string& name : names) {
            struct stat st;
            if (fstatat(dir, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) ++directories;
        }
        benchmark::DoNotOptimize(directories);
    }
    close(dir);
}

void LoadFileIcons(benchmark::State& state) {
    for (auto _ : state) {
        HPOINTER last = 0;
        for (const std::string& name : names) last = WinLoadFileIcon(("C:\\" + name).c_str(), FALSE);
        benchmark::DoNotOptimize(last);
    }
}

BENCHMARK(PlainStatLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFileIcons)->Unit(benchmark::kMillisecond);

void MakeFixtures() {
    static const char* const extensions[] = {"txt", "DOC", "c", "Zip", "", "tar.gz", "JPG", "h"};
    std::filesystem::create_directories(root + "/C");
    for (int i = 0; i < kEntries; ++i) {
        char name[64];
        const char* ext = extensions[i % 8];
        std::snprintf(name, sizeof name, "entry%05d%s%s", i, *ext ? "." : "", ext);
        const std::string path = root + "/C/" + name;
        if (i % 10 == 0)
            mkdir(path.c_str(), 0755);
        else
            close(open(path.c_str(), O_CREAT | O_WRONLY, 0644));
        names.push_back(name);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    MakeFixtures();
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);

    RunBenchmarks(argc, argv);
    WinTerminate(hab);
    std::filesystem::remove_all(root);
    return 0;
}
