// What every benchmark program does around its own figures: a private folder
// for its fixtures, the run of the registered benchmarks, and for those that
// measure the panes, an owner window with the panes' containers in it.
#pragma once

#include "platform/pmcnr.h"
#include "platform/pmwin.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// A new folder of this run's own below $BENCH_DIR (else /tmp), so that a
// large fixture can be put on a disk of the user's choice; "" when it cannot
// be made.
inline std::string MakeBenchRoot() {
    const char* base = std::getenv("BENCH_DIR");
    std::string folder = std::string(base ? base : "/tmp") + "/dovrel-bench-XXXXXX";
    return mkdtemp(folder.data()) ? folder : std::string();
}

// Makes a file of `bytes` bytes (a hole), or an empty one.
inline void Touch(const std::string& path, int bytes) {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0 && bytes && ftruncate(fd, bytes) != 0) std::perror("ftruncate");
    close(fd);
}

// Runs the benchmarks registered in this program, as the command line chooses.
inline void RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// A visible 800 x 600 top-level window that does nothing with its messages.
inline HWND BenchOwnerWindow(HAB hab) {
    WinRegisterClass(hab, "BenchOwner", WinDefWindowProc, 0, 0);
    return WinCreateWindow(HWND_DESKTOP, "BenchOwner", "", WS_VISIBLE, 0, 0, 800, 600, 0, HWND_TOP, 1, nullptr,
                           nullptr);
}

// A container as the panes make theirs: several records selectable, read-only.
inline HWND BenchContainer(HWND owner, LONG x, LONG cx, LONG cy, ULONG id) {
    return WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | CCS_MULTIPLESEL | CCS_READONLY, x, 0, cx, cy, owner,
                           HWND_TOP, id, nullptr, nullptr);
}
