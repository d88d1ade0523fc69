// The layer's test hook: tests take over message boxes, modal dialogs and
// beeps, and can watch every message a window procedure receives.
//
// - Message boxes: with a box handler set, WinMessageBox shows nothing; the
//   handler gets what the box would show and returns the MBID_* answer.
// - Modal dialogs: with a dialog handler set, WinDlgBox and WinProcessDlg
//   still create the dialog and send WM_INITDLG, then call the handler on the
//   GUI thread with the dialog window; the handler drives it by messages
//   (typically sets controls and sends WM_COMMAND DID_OK) until the dialog is
//   dismissed. A handler that leaves the dialog up gets it dismissed with
//   DID_CANCEL.
// - Beeps: with a beep handler set, DosBeep only calls it.
// - Message spy: called for each message a window procedure is about to
//   receive, sent or posted, on the window's own thread.
// - Window records: how many the window core holds, one for each window
//   that exists and one for each destroyed window whose record is not yet
//   released; a test that opens and closes windows sees whether they are
//   given back.
#pragma once

#include "platform/pmwin.h"

typedef struct _MSGBOXINFO {
    HWND hwndParent;
    HWND hwndOwner;
    PCSZ pszText;
    PCSZ pszCaption;
    ULONG idWindow;
    ULONG flStyle;
} MSGBOXINFO;

typedef ULONG (*PFNMSGBOXHOOK)(const MSGBOXINFO* info);
typedef void (*PFNDLGHOOK)(HWND hwndDlg, ULONG idDlg);
typedef void (*PFNBEEPHOOK)(ULONG frequency, ULONG duration);
typedef void (*PFNMSGSPY)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, BOOL posted);

void PlatformSetMessageBoxHook(PFNMSGBOXHOOK hook);
void PlatformSetDialogHook(PFNDLGHOOK hook);
void PlatformSetBeepHook(PFNBEEPHOOK hook);
void PlatformSetMessageSpy(PFNMSGSPY spy);
ULONG PlatformWindowRecords();
// The hook pointers themselves, for the services that call them.
PFNMSGBOXHOOK PlatformMessageBoxHook();
PFNDLGHOOK PlatformDialogHook();
PFNBEEPHOOK PlatformBeepHook();
