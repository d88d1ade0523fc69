// List box costs as the file dialogs meet them: a large selection inserted
// sorted with item handles, then every item deleted from the top.
#include "platform/pmlistbox.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Setup creates this window once, and it is parent and owner of the list box that each iteration
// makes and destroys. Names supplies the same shuffled file names to both benchmarks. The first
// times creating the list and filling it in sorted order; the second times only the emptying, with
// creation and filling paused.
HWND g_owner;

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    // The final 0 keeps a platform already chosen in the environment. It has to be set before
    // WinInitialize to take effect.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Owner", WinDefWindowProc, 0, 0);
    g_owner = WinCreateWindow(HWND_DESKTOP, "Owner", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 1, nullptr, nullptr);
}

// File names in no particular order, as a directory lists them.
std::vector<std::string> Names(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        char name[32];
        // 7919 is prime and divides neither 1000 nor 10000, so each number comes up exactly once:
        // for n = 1000 the names start 0, 919, 838. The product fits an int up to i = 271,181.
        snprintf(name, sizeof name, "File%05d.txt", (i * 7919) % n);
        names.push_back(name);
    }
    return names;
}

void InsertSortedWithHandles(benchmark::State& state) {
    Setup();
    std::vector<std::string> names = Names((int)state.range(0));
    for (auto _ : state) {
        HWND list = WinCreateWindow(g_owner, WC_LISTBOX, "", WS_VISIBLE, 0, 0, 200, 200, g_owner, HWND_TOP, 902,
                                    nullptr, nullptr);
        for (const std::string& n : names) {
            MRESULT at = WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(n.c_str()));
            // A sorted insert can land anywhere, so the handle goes to the index the insert
            // returned. The handle is a pointer into names, which outlives the list.
            WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(SHORT1FROMMR(at)), MPFROMP(n.c_str()));
        }
        state.PauseTiming();
        WinDestroyWindow(list);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(InsertSortedWithHandles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void DeleteFromTheTop(benchmark::State& state) {
    Setup();
    std::vector<std::string> names = Names((int)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        HWND list = WinCreateWindow(g_owner, WC_LISTBOX, "", WS_VISIBLE, 0, 0, 200, 200, g_owner, HWND_TOP, 902,
                                    nullptr, nullptr);
        // LIT_END appends without sorting, and the items carry no handles here.
        for (const std::string& n : names) WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(n.c_str()));
        state.ResumeTiming();
        // The count is asked again before each deletion, so the timed part holds 10,000 deletions
        // and 10,001 queries for 10,000 items.
        while (SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)))
            WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(0), nullptr);
        state.PauseTiming();
        WinDestroyWindow(list);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DeleteFromTheTop)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
