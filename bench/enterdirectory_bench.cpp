// Entering a large directory in the running program, beside a Fill of the
// same directory: CN_ENTER on its record in the file list (the refresh task
// fills the list and the status line shows its totals), and the timed
// directory refresh of it (the container hidden, the tree and the list
// refilled, the cursor put back on the last record and the container shown
// again). Directories of 100,000 and 200,000 entries show whether the time
// grows in step with the size.
#include "app/AppState.h"
#include "bench/benchsetup.h"
#include "bench/sidebyside.h"
#include "panels/CursorMemory.h"
#include "panels/FileList.h"
#include "platform/dosthread.h"
#include "platform/pmcnr.h"
#include "platform/pmwin.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Sandbox* box;

void MakeDirectory(const char* name, int entries) {
    const std::string dir = box->Host('C', name);
    mkdir(dir.c_str(), 0755);
    for (int i = 0; i < entries; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "/%s%06d.%s", i % 3 ? "File" : "data", (i * 7919) % entries,
                      i % 5 ? "txt" : "DOC");
        close(open((dir + file).c_str(), O_CREAT | O_WRONLY, 0644));
    }
}

bool Ready() { return AppState.stateFlags & FileListReady; }

// Runs the main thread's messages until cond holds, at most two minutes.
void WaitFor(const std::function<bool()>& cond) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!cond() && std::chrono::steady_clock::now() < limit) {
        PumpMessages();
        if (!cond()) DosSleep(1);
    }
}

// The root listed again, so that the directory can be entered anew.
void BackToTheRoot() {
    AppState.fileList->SetDirectory(nullptr, 3);
    AppState.fileList->Fill(AppState.attributeFilter);
    std::strcpy(AppState.sourcePath, "C:\\");
}

void FillOf(const char* path) {
    AppState.fileList->SetDirectory(path, 3);
    AppState.fileList->Fill(AppState.attributeFilter);
}

void EnterFromTheRoot(const char* name) {
    FileRecord* record = FileListRecord((std::string(name) + "\\").c_str());
    NOTIFYRECORDENTER enter{AppState.fileContainer, TRUE, &record->core};
    // The refresh task sets it again when it is done.
    AppState.stateFlags &= ~FileListReady;
    WinSendMsg(AppState.clientWindow, WM_CONTROL, MPFROM2SHORT(ID_FILECONTAINER, CN_ENTER), &enter);
    WaitFor(Ready);
    WaitFor([] { return WinIsWindowVisible(AppState.fileContainer) != 0; });
}

void EnterDirectory(benchmark::State& state, const char* name) {
    const std::string path = std::string("\\") + name;
    SideBySide(
        state, [&] { FillOf(path.c_str()); },
        [&] {
            BackToTheRoot();
            EnterFromTheRoot(name);
        });
    state.counters["records"] = double(AppState.fileList->ListTotals().count);
    BackToTheRoot();
}

// The timed refresh of the entered directory, the cursor on its last record.
void RefreshDirectory(benchmark::State& state, const char* name) {
    const std::string path = std::string("\\") + name;
    BackToTheRoot();
    EnterFromTheRoot(name);
    // The record that the restore searches for longest.
    auto* last = (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORD, nullptr,
                                         MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER));
    for (FileRecord* next; (next = (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORD, last,
                                                           MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));)
        last = next;
    const std::string wanted = last->name;
    SideBySide(
        state, [&] { FillOf(path.c_str()); },
        [&] {
            SEARCHSTRING search{sizeof search, const_cast<PSZ>(wanted.c_str()), TRUE, TRUE, CV_TEXT};
            void* record = WinSendMsg(AppState.fileContainer, CM_SEARCHSTRING, &search, MPFROMLONG(CMA_FIRST));
            WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, record, MPFROM2SHORT(TRUE, CRA_CURSORED));
            WinSendMsg(AppState.clientWindow, WM_TIMER, MPFROMSHORT(ID_DIRREFRESHTIMER), nullptr);
            WaitFor([&] { return WinIsWindowVisible(AppState.fileContainer) != 0 && CursoredFileName() == wanted; });
        });
    BackToTheRoot();
}

void EnterHundredThousand(benchmark::State& state) { EnterDirectory(state, "BIG"); }
void EnterTwoHundredThousand(benchmark::State& state) { EnterDirectory(state, "BIGGER"); }
void RefreshHundredThousand(benchmark::State& state) { RefreshDirectory(state, "BIG"); }
void RefreshTwoHundredThousand(benchmark::State& state) { RefreshDirectory(state, "BIGGER"); }

BENCHMARK(EnterHundredThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(EnterTwoHundredThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(RefreshHundredThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(RefreshTwoHundredThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Sandbox sandbox("C");
    box = &sandbox;
    MakeDirectory("BIG", 100000);
    MakeDirectory("BIGGER", 200000);
    if (StartDovrelForTest(sandbox) != 0 || !WaitForStartupTask()) return 1;
    RunBenchmarks(argc, argv);
    CloseDovrelForTest();
    return 0;
}
