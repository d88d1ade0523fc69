// The dialog item calls: messages and texts of a dialog's controls by id.
#include "platform/pmwin.h"

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSetWindowText(item, pszText) : FALSE;
}

// Answers the length copied, without the NUL; 0 for an unknown item.
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) {
        if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = 0;
        return 0;
    }
    LONG n = WinQueryWindowText(item, cchBufferMax, pchBuffer);
    return n > 0 ? (ULONG)n : 0;
}
