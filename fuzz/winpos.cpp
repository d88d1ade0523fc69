// Stored window positions: any record stored under the key is either
// refused, leaving the window where it was, or restores a top-level window
// to a place on the screen with a size of at least a pixel.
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
    window = WinCreateWindow(HWND_DESKTOP, "FuzzWinPos", "", WS_VISIBLE, 100, 100, 40, 30, NULLHANDLE, HWND_TOP, 1,
                             nullptr, nullptr);
    screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    if (!window || screenX <= 0 || screenY <= 0) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string record(reinterpret_cast<const char*>(data), size);
    if (!PrfWriteProfileData(HINI_USERPROFILE, "Dovrel", "Position", record.data(), ULONG(record.size()))) return 0;
    SWP before, after;
    if (!WinQueryWindowPos(window, &before)) abort();
    BOOL restored = WinRestoreWindowPos("Dovrel", "Position", window);
    // The place the stored record gave, before the platform's own window
    // manager (which keeps a frame on screen) has had its say.
    if (!WinQueryWindowPos(window, &after)) abort();
    if (!restored && !Placed(after, before.x, before.y, before.cx, before.cy)) abort();
    if (restored && (after.cx < 1 || after.cy < 1 || after.x < 0 || after.y < 0 || after.x > screenX - after.cx ||
                     after.y > screenY - after.cy))
        abort();
    // The next input starts from a normal place, with the notices of this
    // one's moves read, as the program's loop reads them.
    WinSetWindowPos(window, HWND_TOP, 100, 100, 40, 30, SWP_MOVE | SWP_SIZE | SWP_RESTORE);
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    return 0;
}
