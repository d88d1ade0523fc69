// The layer's trace (DOVREL_TRACE) and its always-on checks.
#include "platform/win/trace_p.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns the trace switch into a mask of channel bits and writes trace lines and failed checks to
// stderr. The mask is 0 until CoreReadTraceSwitch stores one, and it is atomic because window
// procedures on several threads test it.
std::atomic<unsigned> g_coreTraceChannels{0};

namespace {

unsigned ChannelOf(const std::string& word) {
    if (word == "msg") return kTraceMessages;
    if (word == "ctl") return kTraceControls;
    if (word == "all") return kTraceMessages | kTraceControls;
    return 0;
}

// Unknown and empty words add nothing, and spaces are dropped wherever they stand: "msg, ctl"
// gives 1 | 2 = 3.
unsigned ParseChannels(const char* text) {
    unsigned channels = 0;
    std::string word;
    for (const char* p = text;; ++p) {
        // The closing zero ends a word as a comma does, so the last word counts too.
        if (*p == ',' || *p == 0) {
            channels |= ChannelOf(word);
            word.clear();
            if (*p == 0) break;
        } else if (*p != ' ') {
            word += *p;
        }
    }
    return channels;
}

bool InRange(const CoreMessageRange& range, ULONG msg) { return msg >= range.first && msg <= range.last; }

} // namespace

void CoreReadTraceSwitch() {
    const char* text = std::getenv("DOVREL_TRACE");
    g_coreTraceChannels = text ? ParseChannels(text) : 0;
}

// Does not test the channel itself; the caller asks CoreTracing first.
void CoreTraceMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted) {
    std::fprintf(stderr, "dovrel trace: window 0x%x %s message 0x%04x mp1 %p mp2 %p\n", (unsigned)hwnd,
                 posted ? "posted" : "sent", (unsigned)msg, mp1, mp2);
}

void CoreTraceUnhandled(const CoreMessageRange& range, HWND hwnd, ULONG msg) {
    if (!CoreTracing(kTraceControls) || !InRange(range, msg)) return;
    std::fprintf(stderr, "dovrel trace: %s 0x%x does not handle message 0x%04x of its own range\n", range.control,
                 (unsigned)hwnd, (unsigned)msg);
}

MRESULT CoreDefControlProc(const CoreMessageRange& range, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreTraceUnhandled(range, hwnd, msg);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void CoreCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "dovrel: the platform layer's check %s failed at %s:%d\n", condition, file, line);
    // abort need not flush open streams, so the message is pushed out before it.
    std::fflush(stderr);
    std::abort();
}
