#include "config/AboutBox.h"

#include "app/AppState.h"
#include "platform/pmdlg.h"
#include "platform/pmhelp.h"

namespace {

constexpr ULONG AboutDialog = 1900;
constexpr USHORT AboutHelpPanel = 3000;

MRESULT AboutProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: WinAssociateHelpInstance(AppState.helpInstance, hwnd); break;
    case WM_HELP:
        WinSendMsg(AppState.helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(AboutHelpPanel), MPFROMSHORT(HM_RESOURCEID));
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

} // namespace

void ShowAboutBox(HWND owner) {
    WinDlgBox(HWND_DESKTOP, owner, AboutProc, 0, AboutDialog, nullptr);
    WinAssociateHelpInstance(AppState.helpInstance, AppState.frameWindow);
}
