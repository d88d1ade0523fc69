// The file list and the tree on a real container: Fill of a directory of
// 100,000 entries (files and directories, names of mixed case and extension)
// sorted by name, beside the single-threaded getdents64 + statx loop over
// the same directory; each sort change of that list; ShowPath on a drive
// with 5,000 first-level directories.
#include "app/AppState.h"
#include "bench/benchsetup.h"
#include "bench/plainloop.h"
#include "bench/sidebyside.h"
#include "fileops/TaskThread.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// The status lines and the task thread are not part of what is measured.
void ShowSourceTotals(ULONG, ULONGLONG) {}
void ShowSourceFreeSpace(ULONG) {}
APIRET StartTask(TaskRequest*) { return 0; }

namespace {

constexpr int kEntries = 100000;
constexpr int kTreeDirectories = 5000;
std::string root;
HWND owner, fileContainer, treeContainer;

void PlainLoop() { PlainDirectoryLoop(root + "/C/BIG"); }

void FillBesidePlainLoop(benchmark::State& state) {
    FileList list(fileContainer, 3);
    SetView(&list, ViewDetailsWithTitles);
    SideBySide(state, PlainLoop, [&] {
        list.SetDirectory("\\BIG", 3);
        list.Fill(FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM);
    });
    state.counters["records"] = double(list.ListTotals().count);
    list.Clear();
}

// Each of the eight orders from the one before it, in turn.
void SortChange(benchmark::State& state) {
    FileList list(fileContainer, 3);
    SetView(&list, ViewDetailsWithTitles);
    list.SetDirectory("\\BIG", 3);
    list.Fill(FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM);
    const ULONG order = ULONG(state.range(0));
    const ULONG before = order == 1 ? 8 : order - 1;
    for (auto _ : state) {
        state.PauseTiming();
        ApplySortType(&list, before);
        state.ResumeTiming();
        ApplySortType(&list, order);
    }
    list.Clear();
}

void ShowPathFiveThousand(benchmark::State& state) {
    DirectoryTree tree(treeContainer, 4);
    for (auto _ : state) ShowPath(4, 1, treeContainer, &tree, "\\D02500\\INNER");
    CNRINFO info{};
    WinSendMsg(treeContainer, CM_QUERYCNRINFO, &info, MPFROMSHORT(sizeof info));
    state.counters["records"] = double(info.cRecords);
}

BENCHMARK(FillBesidePlainLoop)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(SortChange)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowPathFiveThousand)->Unit(benchmark::kMillisecond);

void MakeFixtures() {
    static const char* const extensions[] = {"txt", "DOC", "c", "Zip", "", "tar.gz", "JPG", "h"};
    const std::string big = root + "/C/BIG/";
    std::filesystem::create_directories(big);
    for (int i = 0; i < kEntries; ++i) {
        char name[64];
        // Every tenth entry is a directory; names mix case and extension.
        const char* stem = i % 3 ? "File" : "data";
        if (i % 10 == 0) {
            std::snprintf(name, sizeof name, "%sDir%06d", stem, (i * 7919) % kEntries);
            mkdir((big + name).c_str(), 0755);
        } else {
            const char* ext = extensions[i % 8];
            std::snprintf(name, sizeof name, "%s%06d%s%s", stem, (i * 7919) % kEntries, *ext ? "." : "", ext);
            Touch(big + name, i % 1000);
        }
    }
    for (int i = 0; i < kTreeDirectories; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/D/D%05d", i);
        std::filesystem::create_directories(root + name);
    }
    std::filesystem::create_directories(root + "/D/D02500/INNER/LEAF");
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    MakeFixtures();
    setenv("DOVREL_DRIVES", ("C=" + root + "/C;D=" + root + "/D").c_str(), 1);

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    owner = BenchOwnerWindow(hab);
    fileContainer = BenchContainer(owner, 200, 600, 580, 302);
    treeContainer = BenchContainer(owner, 0, 200, 580, 202);
    AppState.sourceDrive = 3;

    RunBenchmarks(argc, argv);
    WinDestroyWindow(owner);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::filesystem::remove_all(root);
    return 0;
}
