// Inside the window core: the layer's trace and its checks that stay on in
// every build. Not for the program.
//
// The trace is switched on by the environment variable DOVREL_TRACE, a list
// of channels separated by commas: "msg" names every message a window
// procedure receives (where the test hook's message spy sees it), "ctl"
// names the messages of a control's own range that the control does not
// handle, "all" both. It is read at every WinInitialize and written to
// stderr, one line a message.
#pragma once

#include "platform/pmwin.h"

#include <atomic>

enum CoreTraceChannel : unsigned {
    kTraceMessages = 1u << 0, // "msg"
    kTraceControls = 1u << 1, // "ctl"
};

// Reads DOVREL_TRACE.
void CoreReadTraceSwitch();
// Whether a channel is on; asked for every message, so it is inline.
extern std::atomic<unsigned> g_coreTraceChannels;
inline bool CoreTracing(CoreTraceChannel channel) {
    return (g_coreTraceChannels.load(std::memory_order_relaxed) & channel) != 0;
}

// The message channel: one message as a window procedure is about to get it.
void CoreTraceMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted);

// A message in the control's own range [first, last] that it does not
// handle: named on the control channel when tracing is on. Then, like any
// message a control leaves alone, it goes to WinDefWindowProc.
struct CoreMessageRange {
    const char* control; // "list box", ...
    ULONG first;
    ULONG last;
};
MRESULT CoreDefControlProc(const CoreMessageRange& range, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The same note, for a control whose own messages answer 0 when unhandled.
void CoreTraceUnhandled(const CoreMessageRange& range, HWND hwnd, ULONG msg);

// What must never happen stops the program at once, with the condition and
// its place on stderr, in every build (assert is gone when NDEBUG is set).
[[noreturn]] void CoreCheckFailed(const char* condition, const char* file, int line);
#define CORE_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) CoreCheckFailed(#cond, __FILE__, __LINE__);                                                       \
    } while (0)
