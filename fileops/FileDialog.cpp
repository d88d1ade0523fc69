/*
 * Gives dialog procedures their common steps: filling a list box from a selection snapshot, taking
 * items off it, passing the help instance between dialog and main window, and setting and reading
 * path fields. Each item's handle is a pointer into the snapshot's entries array, so the snapshot
 * must outlive the list and its entries must stay in place while items are looked up.
 * RunFileDialog blocks until the dialog is dismissed.
 */
#include "fileops/FileDialog.h"

#include "app/AppState.h"
#include "fileops/ReportError.h"
#include "platform/bseerr.h"
#include "platform/pmdlg.h"
#include "platform/pmentry.h"
#include "platform/pmhelp.h"
#include "platform/pmlistbox.h"

void ListSnapshotEntries(HWND list, SelectionSnapshot* snapshot,
                         void (*text)(const SnapshotEntry* entry, char* out, size_t size)) {
    for (ULONG i = 0; i < snapshot->count; ++i) {
        char item[PathSize + 8];
        text(&snapshot->entries[i], item, sizeof item);
        auto index = (LONG)(intptr_t)WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), item);
        // The sorted insert answers the position it chose, which can differ from i: "A" inserted
        // after "B" lands at 0 while i is 1. A negative answer is an error, with no item to carry
        // a handle.
        if (index < 0) continue;
        WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(index), &snapshot->entries[i]);
    }
}

SnapshotEntry* ListedEntry(HWND list, LONG index) {
    return (SnapshotEntry*)WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(index), nullptr);
}

LONG ListedCount(HWND list) { return (LONG)(intptr_t)WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr); }

SnapshotEntry* TakeSelectedItemOff(HWND list, const SelectionSnapshot* snapshot) {
    auto index = (SHORT)(intptr_t)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr);
    if (index < 0) return nullptr;
    // The entry is fetched before LM_DELETEITEM, because the handle goes with the item.
    SnapshotEntry* entry = ListedEntry(list, index);
    if (entry) ClearEntrySelection(snapshot, entry);
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(index), nullptr);
    return entry;
}

void GiveHelpBack() { WinAssociateHelpInstance(AppState.helpInstance, AppState.frameWindow); }

void ShowHelpPanel(USHORT panel) {
    WinSendMsg(AppState.helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
}

void RunFileDialog(HWND owner, PFNWP procedure, ULONG id) {
    WinDlgBox(HWND_DESKTOP, owner, procedure, 0, id, nullptr);
    // A dialog ended by WinDismissDlg gets no WM_CLOSE, so the help instance is handed back here
    // too.
    GiveHelpBack();
}

bool FileDialogFrame(HWND dialog, ULONG msg, MPARAM mp1, USHORT panel) {
    switch (msg) {
    case WM_ACTIVATE:
        // An activated dialog gets the help instance.
        if (SHORT1FROMMP(mp1)) WinAssociateHelpInstance(AppState.helpInstance, dialog);
        // False lets the caller pass the message on to its default procedure, which still has to
        // act on it.
        return false;
    case WM_CLOSE: GiveHelpBack(); return false;
    case WM_HELP: ShowHelpPanel(panel); return true;
    }
    return false;
}

void SetEntryText(HWND dialog, ULONG id, PCSZ text) {
    HWND field = WinWindowFromID(dialog, id);
    // The limit comes before the text, or a path longer than the field's default limit would be
    // cut.
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH), nullptr);
    WinSetWindowText(field, text);
    // A simulated press of the End key, repeat count 1, moves the cursor.
    WinSendMsg(field, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_END));
}

void FocusControl(HWND dialog, ULONG id) { WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, id)); }

void DismissWithBeep(HWND dialog, ULONG result) {
    WinDismissDlg(dialog, result);
    DosBeep(100, 50);
}

void ShowWaitPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)); }

void ShowArrowPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); }

// A length equal to size is refused as well, since the terminating null needs a byte: with size
// 100, 99 fits and 100 does not. On refusal out is an empty string and *length is unchanged.
bool QueryPathField(HWND dialog, ULONG id, char* out, size_t size, ULONG* length) {
    HWND field = WinWindowFromID(dialog, id);
    // The field counts characters, the buffer bytes: a text of characters
    // of several bytes each may not fit, and a cut one names another path.
    if (size_t(WinQueryWindowTextLength(field)) >= size) {
        out[0] = '\0';
        ReportError(dialog, ERROR_FILENAME_EXCED_RANGE);
        FocusControl(dialog, id);
        return false;
    }
    const ULONG got = ULONG(WinQueryWindowText(field, LONG(size), out));
    if (length) *length = got;
    return true;
}
