// The copy and move engine beside the system's own tools, in one run on one
// file system: a tree of 20,000 files in 2,000 directories with three files
// of 50 to 130 MB copied against `cp -r`, a 1 GiB file against `cp`, and a
// move of 5,000 files out of one directory against `mv`. The engine runs as
// Dovrel runs it, on a running program (its snapshot of the selection, the
// prompts answered, the end-of-operation refresh included). Each benchmark
// times the tool and the engine on the same work in turn and gives both
// means and the engine's time as a ratio of the tool's.
// BENCH_DIR chooses the folder (default /tmp).
#include "app/AppState.h"
#include "app/Startup.h"
#include "bench/benchsetup.h"
#include "fileops/CopyMoveEngine.h"
#include "fileops/SelectionSnapshot.h"
#include "panels/FileList.h"
#include "platform/pmwin.h"
#include "platform/testhook.h"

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
#include <unistd.h>
#include <vector>

extern const char dvResourceScript[];

namespace {

std::string root;

void Run(const std::string& command) {
    if (system(command.c_str()) != 0) {
        fprintf(stderr, "failed: %s\n", command.c_str());
        exit(1);
    }
}

// A file of size bytes of a pattern that starts at seed.
void WriteFile(const std::string& path, size_t size, unsigned seed) {
    static std::vector<char> pattern = [] {
        std::vector<char> p((1 << 20) + 256);
        for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<char>(i * 131 + 7);
        return p;
    }();
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    for (size_t done = 0; done < size;) {
        size_t n = std::min<size_t>(1 << 20, size - done);
        if (write(fd, pattern.data() + seed % 256, n) != static_cast<ssize_t>(n)) exit(1);
        done += n;
    }
    close(fd);
}

// C:\TREE: 40 directories of 49 subdirectories each (2,000 directories),
// ten files of 100 bytes to 16 KB in each, and three large files.
void MakeTree() {
    const std::string tree = root + "/C/TREE";
    unsigned n = 0;
    for (int top = 0; top < 40; ++top)
        for (int sub = 0; sub < 50; ++sub) {
            std::string dir = tree + "/d" + std::to_string(top) + (sub ? "/s" + std::to_string(sub) : "");
            std::filesystem::create_directories(dir);
            for (int f = 0; f < 10; ++f, ++n)
                WriteFile(dir + "/f" + std::to_string(f) + ".dat", 100 + (n * 7919) % 16284, n);
        }
    WriteFile(tree + "/d1/large50.bin", 50u << 20, 1);
    WriteFile(tree + "/d2/s3/large90.bin", 90u << 20, 2);
    WriteFile(tree + "/d3/s7/large130.bin", 130u << 20, 3);
    WriteFile(root + "/C/BIG.DAT", 1u << 30, 4);
    std::filesystem::create_directories(root + "/C/FLAT");
    for (int f = 0; f < 5000; ++f) WriteFile(root + "/C/FLAT/m" + std::to_string(f) + ".txt", 2000, f);
    std::filesystem::create_directories(root + "/D");
}

void Pump() {
    QMSG msg;
    while (WinPeekMsg(AppState.anchorBlock, &msg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(AppState.anchorBlock, &msg);
}

FileRecord* Record(const char* name) {
    HWND c = AppState.fileContainer;
    for (auto* r = (FileRecord*)WinSendMsg(c, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
         r = (FileRecord*)WinSendMsg(c, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        if (strcmp(r->name, name) == 0) return r;
    return nullptr;
}

void List(const char* directory) {
    strcpy(AppState.sourcePath, directory[0] ? (std::string("C:") + directory).c_str() : "C:\\");
    AppState.fileList->SetDirectory(directory[0] ? directory : nullptr, 3);
    AppState.fileList->Fill(AppState.attributeFilter);
}

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Each iteration runs the floor and the engine on the same work, the one
// that goes first alternating, so that both meet the same load of the
// machine; the iteration's time is the engine's. The counters give the mean
// of both, and as the ratio the median of the iterations' own ratios, which
// a burst of load on the machine during one of them does not move.
struct Pair {
    std::function<void()> prepare; // before either, untimed
    std::function<void()> floor;   // the system tool
    std::function<void()> engine;  // the engine
    std::function<void()> undo;    // after each, untimed
};

void RunPair(benchmark::State& state, const Pair& pair) {
    double floorMs = 0, engineMs = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        double times[2];
        for (int k = 0; k < 2; ++k) {
            const bool engineTurn = (k == 0) == (ratios.size() % 2 == 0);
            pair.prepare();
            auto t0 = Clock::now();
            (engineTurn ? pair.engine : pair.floor)();
            times[engineTurn ? 1 : 0] = Since(t0);
            pair.undo();
        }
        floorMs += times[0];
        engineMs += times[1];
        ratios.push_back(times[1] / times[0]);
        state.SetIterationTime(times[1] / 1000);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    state.counters["floor_ms"] = floorMs / n;
    state.counters["engine_ms"] = engineMs / n;
    state.counters["ratio"] = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

SelectionSnapshot* snapshot = nullptr;

// Runs the engine as a Copy or Move dialog's OK would, on this thread.
void Engine(const char* destination, USHORT operation) {
    CopyMoveRequest request{};
    request.code = 4;
    request.renamePattern = "*";
    request.destination = destination;
    request.destinationLength = (USHORT)strlen(destination);
    request.operation = operation;
    request.sourceContainer = AppState.fileContainer;
    request.snapshot = snapshot;
    if (RunCopyMove(&request) != 0) {
        fprintf(stderr, "the engine stopped\n");
        exit(1);
    }
}

void Forget() {
    Pump();
    FreeSelectionSnapshot(snapshot);
    snapshot = nullptr;
}

void CopyTreeBeside(benchmark::State& state) {
    RunPair(state, {[] {
                        List("");
                        snapshot = TakeSelectionSnapshot(AppState.fileContainer, Record("TREE\\"));
                    },
                    [] { Run("cp -r " + root + "/C/TREE " + root + "/D/TREE"); }, [] { Engine("D:\\", OperationCopy); },
                    [] {
                        Forget();
                        Run("rm -rf " + root + "/D/TREE");
                    }});
}

void CopyFileBeside(benchmark::State& state) {
    RunPair(state,
            {[] {
                 List("");
                 snapshot = TakeSelectionSnapshot(AppState.fileContainer, Record("BIG.DAT"));
             },
             [] { Run("cp " + root + "/C/BIG.DAT " + root + "/D/BIG.DAT"); }, [] { Engine("D:\\", OperationCopy); },
             [] {
                 Forget();
                 unlink((root + "/D/BIG.DAT").c_str());
             }});
}

void MoveFilesBeside(benchmark::State& state) {
    std::filesystem::create_directories(root + "/D/M");
    RunPair(state, {[] {
                        List("\\FLAT");
                        MarkAllFiles();
                        snapshot = TakeSelectionSnapshot(AppState.fileContainer, nullptr);
                    },
                    [] { Run("mv " + root + "/C/FLAT/* " + root + "/D/M/"); }, [] { Engine("D:\\M", OperationMove); },
                    [] {
                        Forget();
                        Run("mv " + root + "/D/M/* " + root + "/C/FLAT/");
                    }});
}

BENCHMARK(CopyTreeBeside)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();
BENCHMARK(CopyFileBeside)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
BENCHMARK(MoveFilesBeside)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    root = MakeBenchRoot();
    if (root.empty()) return 1;
    for (const char* sub : {"/C", "/home", "/config", "/runtime"}) std::filesystem::create_directories(root + sub);
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
    MakeTree();
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("DOVREL_DRIVES", ("C=" + root + "/C;D=" + root + "/D").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (chdir((root + "/C").c_str()) != 0) return 1;

    PlatformLoadResources(dvResourceScript);
    // The directory warning is answered OK; any other box would be a fault.
    PlatformSetMessageBoxHook([](const MSGBOXINFO* box) -> ULONG {
        if (!strstr(box->pszText, "This Directory may contain Files") && !strstr(box->pszText, "Dovrel.hlp")) {
            fprintf(stderr, "unexpected box: %s\n", box->pszText);
            abort();
        }
        return 1;
    });
    char name[] = "dovrel";
    char* args[] = {name, nullptr};
    if (StartDovrel(1, args) != 0) return 1;
    Pump();

    RunBenchmarks(argc, argv);
    std::filesystem::remove_all(root);
    return 0;
}
