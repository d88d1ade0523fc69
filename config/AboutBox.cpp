/*
 * Runs a modal dialog whose procedure takes the help instance while it is initialised and answers
 * WM_HELP with its own panel.
 */
#include "config/AboutBox.h"

#include "app/AppState.h"
#include "platform/pmdlg.h"
#include "platform/pmhelp.h"
#include "resources/dvIDs.h"

namespace {

MRESULT AboutProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: WinAssociateHelpInstance(AppState.helpInstance, hwnd); break;
    case WM_HELP:
        WinSendMsg(AppState.helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(PANEL_PRODUCTINFO), MPFROMSHORT(HM_RESOURCEID));
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

} // namespace

void ShowAboutBox(HWND owner) {
    WinDlgBox(HWND_DESKTOP, owner, AboutProc, 0, DLG_ABOUT, nullptr);
    // Reached only after the modal dialog has closed, so the two associations never compete.
    WinAssociateHelpInstance(AppState.helpInstance, AppState.frameWindow);
}
