// The pointer capture: the window that gets the pointer's messages while a
// mouse button is held down on it, wherever the pointer goes.
#include "platform/win/window_p.h"

#include <atomic>

namespace {

std::atomic<HWND> g_capture{0};

} // namespace

BOOL WinSetCapture(HWND, HWND hwnd) {
    if (hwnd && !CoreFind(hwnd)) return FALSE;
    g_capture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND) {
    HWND hwnd = g_capture;
    return CoreFind(hwnd) ? hwnd : 0;
}
