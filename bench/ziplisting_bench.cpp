// A zip file of 50,000 members listed and shown in the zip viewer, from the
// call that opens the viewer until its rows are shown and its status line
// written, beside its floor in the same run: one "unzip -v" of the same
// zip file into /dev/null. Counters: both times, their ratio, and the
// memory the shown viewer holds per member (records, listing texts, the
// container's own).
#include "archive/ZipViewer.h"
#include "bench/benchsetup.h"
#include "platform/pmcnr.h"
#include "platform/pmwin.h"
#include "resources/dvIDs.h"
#include "tests/support/zipfiles.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
extern const char dvResourceScript[];

namespace {

constexpr int kMembers = 50000;
using Clock = std::chrono::steady_clock;

std::string root, zipHost;
HAB hab;
HWND stepWindow;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

size_t HeapInUse() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// One "unzip -v" of the zip file into /dev/null.
double UnzipListing() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string unzip = HostProgram("unzip");
    char* argv[] = {unzip.data(), const_cast<char*>("-v"), zipHost.data(), nullptr};
    auto start = Clock::now();
    pid_t pid;
    posix_spawn(&pid, unzip.c_str(), &actions, nullptr, argv, environ);
    int status = 0;
    waitpid(pid, &status, 0);
    auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return Milliseconds(end - start);
}

// The viewer whose container has the focus.
ZipViewer* FocusedViewer() {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (!focus || WinQueryWindowUShort(focus, QWS_ID) != ID_ZIPCONTAINER) return nullptr;
    HWND frame = WinQueryWindow(WinQueryWindow(focus, QW_PARENT), QW_PARENT);
    return static_cast<ZipViewer*>(WinQueryWindowPtr(frame, QWL_USER));
}

// Posted to itself until the viewer shows its rows, inside the viewer's loop.
struct Watch {
    Clock::time_point shown;
    size_t heap = 0;
    ULONG rows = 0;
};
Watch* watching;

MRESULT StepProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    ZipViewer* v = FocusedViewer();
    if (!v || v->listing->Reading()) {
        WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
        return nullptr;
    }
    watching->shown = Clock::now();
    watching->heap = HeapInUse();
    CNRINFO info{};
    WinSendMsg(v->container, CM_QUERYCNRINFO, &info, MPFROMLONG(sizeof info));
    watching->rows = info.cRecords;
    WinPostMsg(v->client, WM_CLOSE, nullptr, nullptr);
    return nullptr;
}

void ZipViewerListsAndShowsFiftyThousandMembers(benchmark::State& state) {
    double viewer = 0, floor = 0, bytes = 0;
    ULONG rows = 0;
    for (auto _ : state) {
        floor += UnzipListing();
        Watch watch;
        watching = &watch;
        size_t before = HeapInUse();
        ZipViewerInputs in{"Zip Viewer", "C:\\BIG.ZIP", "C:", "C:\\", nullptr, nullptr, 0,
                           "UNZIP.EXE",  "ZIP.EXE",     0,    0,      0};
        WinPostMsg(stepWindow, WM_USER, nullptr, nullptr);
        auto start = Clock::now();
        ZipViewer* v = ZipViewer::Run(in);
        viewer += Milliseconds(watch.shown - start);
        bytes += double(watch.heap - before) / kMembers;
        rows = watch.rows;
        if (v) v->Destroy();
        delete v;
    }
    double n = double(state.iterations());
    state.counters["viewer_ms"] = viewer / n;
    state.counters["unzip_v_ms"] = floor / n;
    state.counters["ratio"] = viewer / floor;
    state.counters["bytes_per_member"] = bytes / n;
    state.counters["rows"] = rows;
}
BENCHMARK(ZipViewerListsAndShowsFiftyThousandMembers)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    std::filesystem::create_directories(root + "/C");
    std::filesystem::create_directories(root + "/runtime");
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
    zipHost = root + "/C/BIG.ZIP";
    std::vector<ZipMember> members;
    char name[64];
    for (int i = 0; i < kMembers; ++i) {
        snprintf(name, sizeof name, "dir%03d/member_file_%06d.txt", i / 500, i);
        members.emplace_back(name, "0123456789");
    }
    if (!WriteZipFile(zipHost, members)) return 1;
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    PlatformLoadResources(dvResourceScript);
    WinRegisterClass(hab, "BenchStep", StepProc, 0, 0);
    stepWindow = WinCreateWindow(HWND_OBJECT, "BenchStep", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    RunBenchmarks(argc, argv);
    std::filesystem::remove_all(root);
    return 0;
}
