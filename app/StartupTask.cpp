/*
 * Brings the process into its start folder, unticks the menu items whose setting is off, then
 * loads the settings and starts what depends on a running window. The object window is created
 * last and on this thread, so its messages arrive in the queue that the closing loop reads; that
 * loop holds the thread until WM_QUIT.
 */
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

void Unmark(USHORT item) {
    // The mask names MIA_CHECKED alone, so the item's other attributes stay; TRUE makes the search
    // go into submenus.
    WinSendMsg(AppState.menuBar, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_CHECKED, 0));
}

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
    // The drive comes first, because a path without a drive letter applies to the default drive.
    DosSetDefaultDisk(AppState.startupDrive);
    DosSetCurrentDir(AppState.startupPath);
    ResetViewersPagePosition();
    if (!(AppState.attributeFilter & FILE_HIDDEN)) Unmark(IDM_SHOWHIDDEN);
    if (!(AppState.attributeFilter & FILE_SYSTEM)) Unmark(IDM_SHOWSYSTEM);
    if (AppState.toolBarPos & ToolbarHidden) Unmark(IDM_TOOLBAR);
    FillStartRecords();
    LoadSettings();
    StartRefreshTimers();
    RefreshVolumeLabels(3, false);
    MakeObjectWindow(request->anchorBlock);
    QMSG q;
    while (WinGetMsg(request->anchorBlock, &q, 0, 0, 0)) WinDispatchMsg(request->anchorBlock, &q);
}
