// Starting programs and the console window, each beside its floor:
// - from the start call to the child running (the child writes a byte to a
//   FIFO as its first act): WinStartApp against posix_spawn of the same
//   child with the same standard handles;
// - 100,000 lines printed by a child as fast as it can and shown in a
//   console window: DosStartSession of a windowed text-mode session until
//   the console says it ended, against the same child writing into a pipe
//   that is read and thrown away, and against cat of the same lines to
//   /dev/null.
#include "bench/benchsetup.h"
#include "platform/dossession.h"
#include "platform/pmstartapp.h"
#include "platform/pmwin.h"
#include "platform/proc/console_p.h"

#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string root, fifo, lines;
HAB hab;

void Pump() {
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

// Waits for the child's first byte on the FIFO (opened before the start so
// that the child's open does not wait for the reader).
class ReadySignal {
public:
    ReadySignal() : fd_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK)) {}
    ~ReadySignal() { close(fd_); }
    bool Wait() {
        char byte;
        for (;;) {
            ssize_t n = read(fd_, &byte, 1);
            if (n == 1) return true;
            if (n < 0 && errno != EAGAIN) return false;
            usleep(20);
        }
    }

private:
    int fd_;
};

pid_t SpawnArgdump(int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    pid_t pid = -1;
    char name[] = "argdump";
    char* argv[] = {name, nullptr};
    posix_spawn(&pid, DOVREL_ARGDUMP, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void PosixSpawnUntilRunning(benchmark::State& state) {
    setenv("ARGDUMP_READY", fifo.c_str(), 1);
    for (auto _ : state) {
        ReadySignal ready;
        pid_t pid = SpawnArgdump(-1);
        if (pid < 0 || !ready.Wait()) state.SkipWithError("no start");
        state.PauseTiming();
        waitpid(pid, nullptr, 0);
        state.ResumeTiming();
    }
    unsetenv("ARGDUMP_READY");
}

void WinStartAppUntilRunning(benchmark::State& state) {
    setenv("ARGDUMP_READY", fifo.c_str(), 1);
    PROGDETAILS d{};
    d.Length = 72;
    d.pszExecutable = (PSZ) "argdump";
    d.pszParameters = (PSZ) "";
    d.swpInitial.fl = SWP_ACTIVATE;
    for (auto _ : state) {
        ReadySignal ready;
        if (!WinStartApp(0, &d, nullptr, nullptr, SAF_INSTALLEDCMDLINE) || !ready.Wait())
            state.SkipWithError("no start");
    }
    unsetenv("ARGDUMP_READY");
}

void PipeDrainedHundredThousandLines(benchmark::State& state) {
    setenv("ARGDUMP_LINES", "100000", 1);
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0) state.SkipWithError("no pipe");
        pid_t pid = SpawnArgdump(ends[1]);
        close(ends[1]);
        char buffer[64 * 1024];
        while (read(ends[0], buffer, sizeof buffer) > 0) {}
        close(ends[0]);
        waitpid(pid, nullptr, 0);
    }
    unsetenv("ARGDUMP_LINES");
}

void CatHundredThousandLinesToDevNull(benchmark::State& state) {
    std::string command = "/bin/cat " + lines + " > /dev/null";
    for (auto _ : state)
        if (system(command.c_str()) != 0) state.SkipWithError("cat failed");
}

void ConsoleHundredThousandLines(benchmark::State& state) {
    setenv("ARGDUMP_LINES", "100000", 1);
    STARTDATA sd{};
    sd.Length = 60;
    sd.PgmName = (PSZ) "argdump";
    sd.SessionType = SSF_TYPE_WINDOWABLEVIO;
    sd.PgmControl = SSF_CONTROL_NOAUTOCLOSE;
    for (auto _ : state) {
        ULONG session = 0;
        PID pid = 0;
        if (DosStartSession(&sd, &session, &pid) != 0) state.SkipWithError("no start");
        while (ConsoleStatus(session) != "Ended with exit status 0") Pump();
        state.PauseTiming();
        ConsoleWidget(session)->close();
        Pump();
        state.ResumeTiming();
    }
    unsetenv("ARGDUMP_LINES");
}

BENCHMARK(PosixSpawnUntilRunning)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();
BENCHMARK(WinStartAppUntilRunning)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();
BENCHMARK(CatHundredThousandLinesToDevNull)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(PipeDrainedHundredThousandLines)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(ConsoleHundredThousandLines)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    fifo = root + "/ready";
    lines = root + "/lines";
    if (mkfifo(fifo.c_str(), 0600) != 0) return 1;
    FILE* out = fopen(lines.c_str(), "w");
    for (int i = 1; i <= 100000; ++i) fprintf(out, "line %d of the argument-dump program\n", i);
    fclose(out);
    std::filesystem::create_directories(root + "/C");
    setenv("DOVREL_DRIVES", ("C=" + root + "/C").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Dovrel finds the child on PATH, as it finds every program.
    setenv("PATH", std::filesystem::path(DOVREL_ARGDUMP).parent_path().c_str(), 1);
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    RunBenchmarks(argc, argv);
    std::filesystem::remove_all(root);
    return 0;
}
