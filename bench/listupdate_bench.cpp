// A directory of 100,000 entries listed in a real container, one file of it
// changing: the update in place that a directory watch brings (by the
// changed name, and by reading the whole directory as after an overflow of
// the kernel's queue) beside the full refill the directory timer does, in
// the same run, as a ratio. Every record but the changed one stays.
#include "app/AppState.h"
#include "bench/benchsetup.h"
#include "fileops/TaskThread.h"
#include "panels/FileList.h"
#include "panels/ListUpdate.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The status lines and the task thread are not part of what is measured.
void ShowSourceTotals(ULONG, ULONGLONG) {}
void ShowSourceFreeSpace(ULONG) {}
APIRET StartTask(TaskRequest*) { return 0; }

namespace {

constexpr int kEntries = 100000;
constexpr ULONG kFilter = FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM;
const char kChanging[] = "File050000.txt";
std::string root;
HWND owner, fileContainer;

double Seconds(const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

FileRecord* RecordOf(const char* name) {
    for (auto* r = static_cast<FileRecord*>(
             WinSendMsg(fileContainer, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
         r; r = static_cast<FileRecord*>(
                WinSendMsg(fileContainer, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))))
        if (strcmp(r->name, name) == 0) return r;
    return nullptr;
}

// The changing file gets another size.
void Change(int round) {
    if (truncate((root + "/C/BIG/" + kChanging).c_str(), 100 + round % 2) != 0) std::perror("truncate");
}

// Each iteration changes the file, refills the list as the timer would, and
// then changes it again and updates the list in place.
void Beside(benchmark::State& state, const std::function<void(FileList*)>& update) {
    FileList list(fileContainer, 3);
    SetView(&list, ViewDetailsWithTitles);
    list.SetDirectory("\\BIG", 3);
    list.Fill(kFilter);
    std::vector<double> refill, inPlace;
    int round = 0;
    double kept = 1;
    for (auto _ : state) {
        Change(++round);
        refill.push_back(Seconds([&] {
            list.Clear();
            list.Fill(kFilter);
        }));
        FileRecord* sample = RecordOf("File000001.DOC");
        FileRecord* changing = RecordOf(kChanging);
        Change(++round);
        inPlace.push_back(Seconds([&] { update(&list); }));
        if (RecordOf("File000001.DOC") != sample || RecordOf(kChanging) != changing ||
            changing->size != ULONGLONG(100 + round % 2))
            kept = 0;
        state.SetIterationTime(inPlace.back());
    }
    state.counters["refill_ms"] = Median(refill) * 1000;
    state.counters["update_ms"] = Median(inPlace) * 1000;
    state.counters["ratio"] = Median(inPlace) / Median(refill);
    state.counters["records_kept"] = kept;
    list.Clear();
}

void UpdateByNameBesideRefill(benchmark::State& state) {
    Beside(state, [](FileList* list) {
        static const char names[] = "File050000.txt";
        UpdateNamedEntries(list, kFilter, names, 1);
    });
}

void UpdateWholeDirectoryBesideRefill(benchmark::State& state) {
    Beside(state, [](FileList* list) { UpdateWholeList(list, kFilter); });
}

BENCHMARK(UpdateByNameBesideRefill)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK(UpdateWholeDirectoryBesideRefill)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

// Every tenth entry a directory, the rest files of mixed extensions.
void MakeFixtures() {
    static const char* const extensions[] = {"txt", "DOC", "c", "Zip", "", "tar.gz", "JPG", "h"};
    const std::string big = root + "/C/BIG/";
    std::filesystem::create_directories(big);
    for (int i = 0; i < kEntries; ++i) {
        char name[64];
        if (i % 10 == 0) {
            std::snprintf(name, sizeof name, "Dir%06d", i);
            mkdir((big + name).c_str(), 0755);
        } else {
            std::snprintf(name, sizeof name, "File%06d%s%s", i, *extensions[i % 8] ? "." : "", extensions[i % 8]);
            Touch(big + name, i % 1000);
        }
    }
    Touch(big + kChanging, 100);
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    MakeFixtures();
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    owner = BenchOwnerWindow(hab);
    fileContainer = BenchContainer(owner, 0, 800, 580, 302);
    AppState.sourceDrive = 3;

    RunBenchmarks(argc, argv);
    WinDestroyWindow(owner);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::filesystem::remove_all(root);
    return 0;
}
