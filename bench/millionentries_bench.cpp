// A directory of 1,000,000 entries in the file list, on a real container in
// the details view: the Fill (beside the single-threaded getdents64 + statx
// loop over the same directory), the list scrolled from the top to the end
// and back (the End and Home keys, then the scroll bar dragged down in 100
// painted steps), each of the eight sorts, and Mark All Files. Each step
// runs once and in this order; the counters give the memory the process
// holds after the Fill per record listed and its peak over the whole run.
// The fixture takes a few minutes to make and about 1 GiB of disk space
// (BENCH_DIR, else /tmp).
#include "app/AppState.h"
#include "bench/benchsetup.h"
#include "bench/plainloop.h"
#include "bench/sidebyside.h"
#include "fileops/TaskThread.h"
#include "panels/FileList.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The status lines and the task thread are not part of what is measured.
void ShowSourceTotals(ULONG, ULONGLONG) {}
void ShowSourceFreeSpace(ULONG) {}
APIRET StartTask(TaskRequest*) { return 0; }

namespace {

constexpr int kEntries = 1000000;
std::string root;
HAB hab;
HWND owner, fileContainer;
FileList* list;

void Pump() {
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

// The memory the process holds now, from /proc (resident set).
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double PeakResidentBytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024;
}

long plainEntries = 0; // what the plain loop found, "." and ".." included

void PlainLoop() { plainEntries = PlainDirectoryLoop(root + "/C/MILLION"); }

void FillMillion(benchmark::State& state) {
    Pump();
    // What the process held before its first listing: a repeated Fill frees
    // the last one first and reuses its memory, so that the memory it holds
    // per record is still measured from the empty list.
    static const double before = ResidentBytes();
    SideBySide(state, PlainLoop, [] {
        list->SetDirectory("\\MILLION", 3);
        list->Fill(FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM);
        Pump(); // laid out and painted
    });
    const ULONG records = list->ListTotals().count;
    state.counters["records"] = double(records);
    state.counters["entries"] = double(plainEntries);
    state.counters["bytes_per_record"] = (ResidentBytes() - before) / records;
    state.counters["record_bytes"] = double(sizeof(FileRecord));
    state.counters["peak_MiB"] = PeakResidentBytes() / (1 << 20);
}

void Key(USHORT vk) { WinSendMsg(fileContainer, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, vk)); }

void EndAndHome(benchmark::State& state) {
    for (auto _ : state) {
        Key(VK_END);
        Pump();
        Key(VK_HOME);
        Pump();
    }
}

// The view's height, then 100 steps of the scroll bar from the top to the
// end, each painted.
void ScrollBarDraggedToTheEnd(benchmark::State& state) {
    RECTL viewport{};
    WinSendMsg(fileContainer, CM_QUERYVIEWPORTRECT, &viewport, MPFROM2SHORT(CMA_WINDOW, FALSE));
    const LONG rowPixels = 16; // about a row; the steps end past the last row anyway
    const LONG step = LONG(kEntries / 100) * rowPixels;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            WinSendMsg(fileContainer, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(step));
            Pump();
        }
        WinSendMsg(fileContainer, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(-100 * step));
        Pump();
    }
    state.counters["viewport_height"] = double(viewport.yTop - viewport.yBottom);
}

void Sort(benchmark::State& state) {
    const ULONG order = ULONG(state.range(0));
    for (auto _ : state) {
        ApplySortType(list, order);
        Pump();
    }
}

void MarkAll(benchmark::State& state) {
    for (auto _ : state) {
        MarkAllFiles();
        Pump();
    }
    state.counters["selected"] = double(SelectionTotals(fileContainer).count);
    state.counters["peak_MiB"] = PeakResidentBytes() / (1 << 20);
}

// Sorting with every file selected: the selection follows its records.
void SortSelected(benchmark::State& state) {
    for (auto _ : state) {
        ApplySortType(list, SortSizeDescending);
        Pump();
        ApplySortType(list, SortNameAscending);
        Pump();
    }
    state.counters["peak_MiB"] = PeakResidentBytes() / (1 << 20);
}

BENCHMARK(FillMillion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(EndAndHome)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ScrollBarDraggedToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Sort)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MarkAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SortSelected)->Unit(benchmark::kMillisecond)->Iterations(1);

// Entry i: names of mixed case and extension, one in a hundred a directory.
void MakeEntries(const std::string& dir, int from, int to) {
    static const char* const extensions[] = {"txt", "DOC", "c", "Zip", "", "tar.gz", "JPG", "h"};
    for (int i = from; i < to; ++i) {
        char name[64];
        const int n = int((unsigned long long)i * 7919u % unsigned(kEntries));
        const char* stem = i % 3 ? "File" : "data";
        if (i % 100 == 0) {
            std::snprintf(name, sizeof name, "%sDir%07d", stem, n);
            mkdir((dir + name).c_str(), 0755);
            continue;
        }
        const char* ext = extensions[i % 8];
        std::snprintf(name, sizeof name, "%s%07d%s%s", stem, n, *ext ? "." : "", ext);
        int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0 && ftruncate(fd, i % 1000) != 0) std::perror("ftruncate");
        close(fd);
    }
}

void MakeFixture() {
    const std::string dir = root + "/C/MILLION/";
    std::filesystem::create_directories(dir);
    std::vector<std::thread> makers;
    constexpr int kMakers = 4;
    for (int m = 0; m < kMakers; ++m)
        makers.emplace_back(MakeEntries, dir, m * kEntries / kMakers, (m + 1) * kEntries / kMakers);
    for (std::thread& t : makers) t.join();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    MakeFixture();
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);

    hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    owner = BenchOwnerWindow(hab);
    fileContainer = BenchContainer(owner, 0, 800, 600, 302);
    AppState.sourceDrive = 3;
    list = new FileList(fileContainer, 3);
    AppState.fileList = list;
    AppState.fileContainer = fileContainer;
    SetView(list, ViewDetailsWithTitles);

    RunBenchmarks(argc, argv);
    list->Clear();
    WinDestroyWindow(owner);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::filesystem::remove_all(root);
    return 0;
}
