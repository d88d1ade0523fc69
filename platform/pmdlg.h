// Dialogs built from the dialog templates of the resource script: modal
// dialogs (WinDlgBox), loaded dialogs such as notebook pages (WinLoadDlg),
// and the default dialog procedure.
//
// A template reads:
//
//   DLGTEMPLATE 500 {
//     DIALOG "Copy Files", 500, x, y, cx, cy, WS_VISIBLE, FCF_TITLEBAR | FCF_SYSMENU {
//       PRESPARAMS PP_FONTNAMESIZE, "8.Helv"
//       CONTROL "text", 501, x, y, cx, cy, WC_ENTRYFIELD, ES_MARGIN | WS_TABSTOP | WS_VISIBLE
//       DEFPUSHBUTTON "OK", 1, x, y, cx, cy
//       ...
//     }
//   }
//
// Short forms, each a WC_* control with the usual styles (an optional last
// argument adds style bits): DEFPUSHBUTTON, PUSHBUTTON, LTEXT, CTEXT, RTEXT,
// GROUPBOX, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON, ENTRYFIELD,
// MLE, COMBOBOX (all "text", id, x, y, cx, cy); LISTBOX, SPINBUTTON,
// CONTAINER, NOTEBOOK (id, x, y, cx, cy); ICON and BITMAP (resource id, id,
// x, y, cx, cy). CONTROL names its class as a WC_* name, a quoted class name
// or a number. PRESPARAMS inside DIALOG or a control sets a presentation
// parameter: a quoted text (kept with its NUL) or 4-byte numbers. Like any
// statement of the script, templates may use the layer's constants by name:
// keys, window styles and system commands (VK_*, WS_*, SC_*), PP_*, DID_OK
// and DID_CANCEL, the frame's FCF_*, FID_* and FS_*, and the control styles
// SS_*, DT_*, BS_*, ES_*, LS_*, SPBS_*, BKS_*, CBS_*, MLS_* and CCS_*.
//
// What the program may rely on:
// - Positions and sizes are dialog units: a quarter of the dialog font's
//   average character width across, an eighth of its height up. The
//   dialog's size is the size of its inside; a top-level dialog's position
//   is taken from its owner's top-level window (from the screen without an
//   owner) and kept on the screen.
// - The dialog is a frame window (class WC_FRAME) with the template's id and
//   frame flags, whose procedure is the dialog procedure; its controls are
//   its children in template order, owned by it. WinWindowFromID finds them.
// - WM_INITDLG (mp1 = the control that gets the focus unless the procedure
//   answers TRUE, mp2 = the creation data pointer) comes before the dialog
//   is shown. Answering FALSE gives the focus to the first WS_TABSTOP
//   control (the dialog itself without one); TRUE keeps the focus where the
//   procedure put it. A top-level
//   dialog gets WM_ACTIVATE (mp1 TRUE) when it is shown.
// - WinDlgBox and WinProcessDlg run a nested message loop until
//   WinDismissDlg and answer its result; the owner's top-level window is
//   disabled meanwhile, and the focus goes back afterwards to the window that
//   had it before. Called from another thread, the dialog is made and
//   run by the GUI thread while the calling thread waits (its own windows
//   still answer sends). A WM_QUIT reaching the nested loop ends the dialog
//   with DID_CANCEL and is posted again for the outer loop.
// - WinDismissDlg hides the dialog at once; WinDlgBox then destroys it. A
//   dialog from WinLoadDlg is only hidden, and destroyed by the program.
//   When the focus is inside the dialog (a notebook page's field
//   included), it first moves to the dialog itself, so that the control
//   losing it is told (EN_KILLFOCUS) while the dialog still exists.
// - WinDefDlgProc: WM_COMMAND reaching it dismisses the dialog with the
//   command id as result; WM_CLOSE sends WM_COMMAND DID_CANCEL. Keys the
//   controls pass on: Enter presses the focused push button, else the
//   default push button (BS_DEFAULT), else sends WM_COMMAND DID_OK; Escape
//   sends WM_COMMAND DID_CANCEL; Tab and Backtab move the focus through the
//   visible, enabled WS_TABSTOP controls in template order, wrapping; the
//   arrow keys move it within the control's WS_GROUP group (an automatic
//   radio button reached this way is clicked); F1 sends WM_HELP (mp1 = the
//   focus control's id). WM_HELP reaching it in a top-level dialog shows
//   help through the help manager; a child dialog (a notebook page) passes
//   it to its owner.
// - The test hook (testhook.h) takes over WinDlgBox and WinProcessDlg.
#pragma once

#include "platform/pmwin.h"

#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xffff

// Loads, runs and destroys dialog idDlg. Answers the WinDismissDlg result,
// or DID_ERROR when the template is missing.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
// Makes dialog idDlg and sends it WM_INITDLG; shown when the template says
// WS_VISIBLE. Answers the dialog window, or 0 when the template is missing.
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
// Shows a loaded dialog and runs it modally; answers the dismissal result.
ULONG WinProcessDlg(HWND hwndDlg);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
