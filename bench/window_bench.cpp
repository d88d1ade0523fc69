// The window core's message costs: a same-thread send, a post and its
// dispatch, and a send to another thread's window and back.
#include "platform/pmwin.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

MRESULT CountProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) return MRFROMLONG(LONGFROMMP(mp1) + 1);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HAB g_hab;
HWND g_window;

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    g_hab = WinInitialize(0);
    WinCreateMsgQueue(g_hab, 0);
    WinRegisterClass(g_hab, "Bench", CountProc, 0, 0);
    g_window = WinCreateWindow(HWND_OBJECT, "Bench", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
}

void SameThreadSend(benchmark::State& state) {
    Setup();
    ULONG n = 0;
    for (auto _ : state) n = LONGFROMMR(WinSendMsg(g_window, WM_USER, MPFROMLONG(n), nullptr));
    benchmark::DoNotOptimize(n);
}
BENCHMARK(SameThreadSend);

// 100,000 posted messages, then the loop that dispatches them.
void PostAndDispatch100k(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) WinPostMsg(g_window, WM_USER, nullptr, nullptr);
        WinPostMsg(g_window, WM_QUIT, nullptr, nullptr);
        QMSG q;
        while (WinGetMsg(g_hab, &q, 0, 0, 0)) WinDispatchMsg(g_hab, &q);
    }
}
BENCHMARK(PostAndDispatch100k)->Unit(benchmark::kMillisecond);

// A task thread sends to a window of the GUI thread, which answers in its
// message loop; the time is for 1,000 sends, each waiting for its answer.
void CrossThreadSendRoundTrip1000(benchmark::State& state) {
    Setup();
    static HWND gui = WinCreateWindow(HWND_DESKTOP, "Bench", nullptr, 0, 0, 0, 1, 1, 0, HWND_TOP, 2, nullptr, nullptr);
    const int sends = 1000;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        double seconds = 0;
        std::thread t([&] {
            WinCreateMsgQueue(WinInitialize(0), 0);
            auto begin = std::chrono::steady_clock::now();
            for (int i = 0; i < sends; ++i) WinSendMsg(gui, WM_USER, nullptr, nullptr);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            done = true;
            WinPostMsg(gui, WM_NULL, nullptr, nullptr);
        });
        QMSG q;
        while (!done && WinGetMsg(g_hab, &q, 0, 0, 0)) WinDispatchMsg(g_hab, &q);
        t.join();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(CrossThreadSendRoundTrip1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
