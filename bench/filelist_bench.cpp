// The file list and the tree on a real container: Fill of a directory of
// 100,000 entries (files and directories, names of mixed case and extension)
// sorted by name, beside the single-threaded getdents64 + statx loop over
// the same directory; each sort change of that list; ShowPath on a drive
// with 5,000 first-level directories.
#include "app/AppState.h"
#include "bench/benchsetup.h"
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

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// What the system allows: every entry read and its status asked once, on
// one thread, keeping nothing.
void PlainLoop() {
    const std::string dir = root + "/C/BIG";
    alignas(8) static char buffer[32768];
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    unsigned long long bytes = 0;
    for (;;) {
        long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long pos = 0; pos < n;) {
            auto* entry = reinterpret_cast<LinuxDirent64*>(buffer + pos);
            pos += entry->d_reclen;
            struct statx stx;
            if (statx(fd, entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &stx) == 0)
                bytes += stx.stx_size;
        }
    }
    close(fd);
    benchmark::DoNotOptimize(bytes);
}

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

void Touch(const std::string& path, int bytes) {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0 && bytes && ftruncate(fd, bytes) != 0) std::perror("ftruncate");
    close(fd);
}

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
