// Stored window positions: any record stored under the key is either
// refused, leaving the window where it was, or restores a top-level window
// whose normal place lies on the screen with a size of at least a pixel.
#include "platform/winpos.h"

#include "fuzz/tempfolder.h"
#include "platform/pmwin.h"
#include "platform/profile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

HAB hab = NULLHANDLE;
HWND window = NULLHANDLE;
LONG screenX = 0, screenY = 0;

bool Placed(const SWP& swp, LONG x, LONG y, LONG cx, LONG cy) {
    return swp.x == x && swp.y == y && swp.cx == cx && swp.cy == cy;
}

} // namespace

// The window core's classes and the one window live as long as the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:WinRegisterClass\nleak:WinCreateWindow\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string home = MakeTempFolder("winpos");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "FuzzWinPos", WinDefWindowProc, 0, 0);
    window = WinCreateWindow(HWND_DESKTOP, "FuzzWinPos", "", WS_VISIBLE, 0, 0, 100, 100, NULLHANDLE, HWND_TOP, 1,
                             nullptr, nullptr);
    screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    if (!window || screenX <= 0 || screenY <= 0) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WinSetWindowPos(window, HWND_TOP, 100, 100, 40, 30, SWP_MOVE | SWP_SIZE | SWP_RESTORE);
    std::string record(reinterpret_cast<const char*>(data), size);
    if (!PrfWriteProfileData(HINI_USERPROFILE, "Dovrel", "Position", record.data(), ULONG(record.size()))) return 0;
    BOOL restored = WinRestoreWindowPos("Dovrel", "Position", window);
    // The program undoes a stored minimized or maximized state right after.
    WinSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_RESTORE);
    // The notices of the moves are read, as the program's loop reads them.
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    SWP swp;
    if (!WinQueryWindowPos(window, &swp)) abort();
    if (!restored && !Placed(swp, 100, 100, 40, 30)) abort();
    if (swp.cx < 1 || swp.cy < 1 || swp.x < 0 || swp.y < 0 || swp.x > screenX - swp.cx || swp.y > screenY - swp.cy)
        abort();
    return 0;
}
