// Start-up cost of reading the program's resource script (parsing, and the
// check of every menu and accelerator table), and the cost of matching one
// key press against the main window's accelerator table, which runs for
// every WM_CHAR.
#include "platform/pmmenu.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

extern const char dvResourceScript[];

namespace {

void BM_LoadResourceScript(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlatformLoadResources(dvResourceScript));
}
BENCHMARK(BM_LoadResourceScript);

void BM_TranslateUnboundKey(benchmark::State& state) {
    if (PlatformLoadResources(dvResourceScript) != 0) abort();
    HACCEL table = WinLoadAccelTable(0, 0, 1000);
    for (auto _ : state) {
        QMSG q{};
        q.msg = WM_CHAR;
        q.mp1 = MPFROMSH2CH(KC_CHAR, 1, 0);
        q.mp2 = MPFROM2SHORT('q', 0); // no entry: the whole table is searched
        benchmark::DoNotOptimize(WinTranslateAccel(0, 0, table, &q));
    }
}
BENCHMARK(BM_TranslateUnboundKey);

} // namespace

BENCHMARK_MAIN();
