#include "app/StartupTask.h"

#include "app/Launch.h"
#include "app/ObjectWindow.h"
#include "app/Settings.h"
#include "config/ViewerEditor.h"
#include "panels/DriveBar.h"
#include "platform/dosdrive.h"
#include "platform/pmmenu.h"
#include "platform/pmwin.h"
#include "resources/dvIDs.h"

namespace {

void StartRefreshTimers() {
    // 0 seconds means no timer; 5 gives 5000 milliseconds.
    if (AppState.dirRefreshSeconds)
        WinStartTimer(AppState.anchorBlock, AppState.clientWindow, ID_DIRREFRESHTIMER,
                      AppState.dirRefreshSeconds * 1000);
    if (AppState.driveRefreshSeconds)
        WinStartTimer(AppState.anchorBlock, AppState.clientWindow, ID_DRIVEREFRESHTIMER,
                      AppState.driveRefreshSeconds * 1000);
}

void MakeObjectWindow(HAB hab) {
    WinRegisterClass(hab, "DVObject", ObjectWindowProc, 0, 0);
    HWND object = WinCreateWindow(HWND_OBJECT, "DVObject", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, ID_OBJECTWINDOW,
                                  nullptr, nullptr);
    AppState.objectWindow = object;
    WinSetWindowULong(AppState.frameWindow, QWL_USER, object);
}

} // namespace

void RunStartup(TaskRequest* request) {
    DosSetDefaultDisk(AppState.startupDrive);
    DosSetCurrentDir(AppState.startupPath);
    ResetViewersPagePosition();
    FillStartRecords();
    LoadSettings();
    StartRefreshTimers();
    RefreshVolumeLabels(3, false);
    MakeObjectWindow(request->anchorBlock);
    QMSG q;
    while (WinGetMsg(request->anchorBlock, &q, 0, 0, 0)) WinDispatchMsg(request->anchorBlock, &q);
}
