#include "app/StartupTask.h"

#include "app/ObjectWindow.h"
#include "app/Settings.h"
#include "panels/DriveBar.h"
#include "platform/dosdrive.h"
#include "platform/pmmenu.h"
#include "platform/pmwin.h"

namespace {

constexpr ULONG DirectoryRefreshTimer = 22222;
constexpr ULONG DriveListRefreshTimer = 22223;

void Unmark(USHORT item) {
    WinSendMsg(AppState.menuBar, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_CHECKED, 0));
}

void StartRefreshTimers() {
    if (AppState.dirRefreshSeconds)
        WinStartTimer(AppState.anchorBlock, AppState.clientWindow, DirectoryRefreshTimer,
                      AppState.dirRefreshSeconds * 1000);
    if (AppState.driveRefreshSeconds)
        WinStartTimer(AppState.anchorBlock, AppState.clientWindow, DriveListRefreshTimer,
                      AppState.driveRefreshSeconds * 1000);
}

void MakeObjectWindow(HAB hab) {
    WinRegisterClass(hab, "DVObject", ObjectWindowProc, 0, 0);
    HWND object = WinCreateWindow(HWND_OBJECT, "DVObject", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 50, nullptr, nullptr);
    AppState.objectWindow = object;
    WinSetWindowULong(AppState.frameWindow, QWL_USER, object);
}

} // namespace

void RunStartup(TaskRequest* request) {
    DosSetDefaultDisk(AppState.startupDrive);
    DosSetCurrentDir(AppState.startupPath);
    if (!(AppState.attributeFilter & 0x02)) Unmark(4211);
    if (!(AppState.attributeFilter & 0x04)) Unmark(4210);
    if (AppState.toolBarPos & 0x02) Unmark(4402);
    LoadSettings();
    StartRefreshTimers();
    RefreshVolumeLabels(3, false);
    MakeObjectWindow(request->anchorBlock);
    QMSG q;
    while (WinGetMsg(request->anchorBlock, &q, 0, 0, 0)) WinDispatchMsg(request->anchorBlock, &q);
}
