// Start-up to a shown, placed main window with an empty profile: each
// iteration starts the program in a fresh forked process (Qt's start
// included) and times StartDovrel there; the close, which stores every key
// and window position, is timed the same way.
#include "app/AppState.h"
#include "app/Startup.h"
#include "platform/pmwin.h"
#include "platform/testhook.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern const char dvResourceScript[];

namespace {

using Clock = std::chrono::steady_clock;

struct Times {
    double start;
    double close;
};

// A fresh home and start-up drive for one run of the program.
std::string MakeHome() {
    char tmpl[] = "/tmp/dovrel-bench-XXXXXX";
    std::string root = mkdtemp(tmpl);
    for (const char* sub : {"/c", "/d", "/config", "/runtime", "/Desktop"})
        std::filesystem::create_directories(root + sub);
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", (root + "/Desktop").c_str(), 1);
    setenv("DOVREL_DRIVES", ("C=" + root + "/c;D=" + root + "/d").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The help library is installed in the build folder, above this program's.
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    setenv("HELP", exe.c_str(), 1);
    if (chdir((root + "/c").c_str()) != 0) abort();
    return root;
}

[[noreturn]] void RunChild(int out) {
    PlatformLoadResources(dvResourceScript);
    char name[] = "dovrel";
    char* argv[] = {name, nullptr};
    auto t0 = Clock::now();
    PlatformSetMessageBoxHook([](const MSGBOXINFO*) -> ULONG { abort(); }); // a box would stall the run
    StartDovrel(1, argv);
    QMSG msg;
    while (WinPeekMsg(AppState.anchorBlock, &msg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(AppState.anchorBlock, &msg);
    auto t1 = Clock::now();
    WinPostMsg(AppState.clientWindow, WM_CLOSE, nullptr, nullptr);
    RunMainLoop();
    auto t2 = Clock::now();
    Times times{std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count()};
    _exit(write(out, &times, sizeof times) == sizeof times ? 0 : 1);
}

Times RunOnce() {
    std::string root = MakeHome();
    int fds[2];
    if (pipe(fds) != 0) abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunChild(fds[1]);
    }
    close(fds[1]);
    Times times{};
    if (read(fds[0], &times, sizeof times) != sizeof times) abort();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(root);
    return times;
}

void BM_StartupToPlacedMainWindow(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(RunOnce().start);
}
BENCHMARK(BM_StartupToPlacedMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CloseStoringEverySetting(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(RunOnce().close);
}
BENCHMARK(BM_CloseStoringEverySetting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
