// Inside the window core: the timers of windows. Not for the program.
//
// Windows of the GUI thread are timed by Qt timers; the object windows of
// other threads by their queue's own wait, which fires the due ones.
#pragma once

#include "platform/pmwin.h"

#include <chrono>

struct CoreQueue;

struct CoreTimer {
    HWND hwnd;
    ULONG id;
    ULONG interval;
    std::chrono::steady_clock::time_point due;
    bool pending = false; // a WM_TIMER for it sits in the queue
};

// Posts WM_TIMER for the due timers of a non-GUI queue (its lock held) and
// answers when the next one falls due.
std::chrono::steady_clock::time_point CoreFireTimers(CoreQueue* q);
// Marks a timer's WM_TIMER as dispatched, so that it may be posted again.
void CoreTimerDispatched(HWND hwnd, ULONG id);
void CoreDestroyTimers(HWND hwnd);
