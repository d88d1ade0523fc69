// The viewer table editor.
#include "config/ViewerEditor.h"

#include "app/Settings.h"
#include "config/SettingsPages.h"
#include "config/ViewerTable.h"
#include "platform/pmcombo.h"
#include "platform/pmdlg.h"
#include "resources/dvIDs.h"

namespace {

// The list position of the extension being edited.
SHORT rememberedPosition = 0;
// Set when the "Add Extension" field was left: Accept then adds.
bool adding = false;
// Set once the page's initialisation is complete: the notices before it
// are the page's own filling.
bool ready = false;

HWND List(HWND page) { return WinWindowFromID(page, DID_VIEWEREXTENSIONS); }

SHORT ItemCount(HWND page) { return SHORT1FROMMR(WinSendMsg(List(page), LM_QUERYITEMCOUNT, nullptr, nullptr)); }

SHORT Selection(HWND page) {
    return SHORT1FROMMR(WinSendMsg(List(page), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

ULONG EntryOf(HWND page, SHORT item) {
    return LONGFROMMR(WinSendMsg(List(page), LM_QUERYITEMHANDLE, MPFROMSHORT(item), nullptr));
}

void Select(HWND page, SHORT item) { WinSendMsg(List(page), LM_SELECTITEM, MPFROMSHORT(item), MPFROMSHORT(TRUE)); }

void ShowViewerOf(HWND page, SHORT item) {
    char viewer[ViewerSlot] = "";
    if (item >= 0 && item < ItemCount(page)) QueryViewerProgram(EntryOf(page, item), viewer);
    WinSetDlgItemText(page, DID_VIEWERNAME, viewer);
}

SHORT InsertExtension(HWND page, ULONG entry) {
    char extension[ViewerTypeSlot];
    QueryViewerExtension(entry, extension);
    SHORT item =
        SHORT1FROMMR(WinSendMsg(List(page), LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(extension)));
    WinSendMsg(List(page), LM_SETITEMHANDLE, MPFROMSHORT(item), MPFROMLONG(entry));
    return item;
}

// Every entry in table order, sorted by the list; the remembered position,
// kept inside the list, is selected.
void FillList(HWND page) {
    WinSendMsg(List(page), LM_DELETEALL, nullptr, nullptr);
    for (ULONG entry = 0; entry < ViewerCount(); ++entry) InsertExtension(page, entry);
    SHORT count = ItemCount(page);
    if (rememberedPosition >= count) rememberedPosition = count > 0 ? SHORT(count - 1) : 0;
    Select(page, rememberedPosition);
    ShowViewerOf(page, rememberedPosition);
}

// Filled again after the table changed: the first item selected.
void RefillFromTheTop(HWND page) {
    FillList(page);
    WinSetWindowText(List(page), "");
    Select(page, 0);
    ShowViewerOf(page, 0);
}

MRESULT Init(HWND page) {
    ready = false;
    WinSendDlgItemMsg(page, DID_VIEWERNAME, EM_SETTEXTLIMIT, MPFROMSHORT(ViewerSlot - 1), nullptr);
    WinSendDlgItemMsg(page, DID_VIEWERNEWEXTENSION, EM_SETTEXTLIMIT, MPFROMSHORT(ViewerTypeSlot - 1), nullptr);
    FillList(page);
    adding = false;
    WinSetFocus(HWND_DESKTOP, List(page));
    ready = true;
    return MRFROMLONG(TRUE);
}

// The selection moved, or a field got the focus.
void SelectionNotice(HWND page) {
    SHORT item = Selection(page);
    ShowViewerOf(page, item);
    if (item != LIT_NONE) rememberedPosition = item;
}

void AddExtension(HWND page) {
    char extension[ViewerTypeSlot] = "";
    WinQueryDlgItemText(page, DID_VIEWERNEWEXTENSION, sizeof extension, extension);
    if (!extension[0]) return;
    ULONG entry = AppendViewerEntry(extension);
    SHORT item = InsertExtension(page, entry);
    Select(page, item);
    rememberedPosition = item;
    ShowViewerOf(page, item);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(page, DID_VIEWERNAME));
    WinSetDlgItemText(page, DID_VIEWERNEWEXTENSION, "");
    adding = false;
}

void Accept(HWND page) {
    if (adding) {
        AddExtension(page);
        return;
    }
    if (rememberedPosition >= ItemCount(page)) return;
    char viewer[ViewerSlot] = "";
    WinQueryDlgItemText(page, DID_VIEWERNAME, sizeof viewer, viewer);
    SetViewerProgram(EntryOf(page, rememberedPosition), viewer);
}

// Nothing selected answers a beep; the default entry stays.
void DeleteSelection(HWND page) {
    SHORT item = Selection(page);
    if (item == LIT_NONE) {
        DosBeep(200, 100);
        return;
    }
    if (!DeleteViewerEntry(EntryOf(page, item))) return;
    RefillFromTheTop(page);
}

void CancelAdding(HWND page) {
    WinSetDlgItemText(page, DID_VIEWERNEWEXTENSION, "");
    adding = false;
}

void Defaults(HWND page) {
    InstallDefaultViewers();
    RefillFromTheTop(page);
}

MRESULT Command(HWND page, USHORT id) {
    switch (id) {
    case DID_VIEWERACCEPT: Accept(page); break;
    case DID_VIEWERDELETE: DeleteSelection(page); break;
    case DID_VIEWERCANCEL: CancelAdding(page); break;
    case DID_VIEWERDEFAULTS: Defaults(page); break;
    }
    return nullptr;
}

// The list's selection notice and an entry field's focus notice share code
// 1; the list also tells of its selection by name (its code 4 is a field's
// change notice).
MRESULT Control(HWND page, USHORT id, USHORT code) {
    bool listSelected = id == DID_VIEWEREXTENSIONS && code == CBN_LBSELECT;
    if ((code == CBN_EFCHANGE || code == EN_SETFOCUS || listSelected) && ready) SelectionNotice(page);
    if (code == EN_KILLFOCUS && id == DID_VIEWERNEWEXTENSION) adding = true;
    if (code == CBN_ENTER) {
        ShowViewerOf(page, rememberedPosition);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(page, DID_VIEWERNAME));
    }
    return nullptr;
}

} // namespace

void ResetViewersPagePosition() { rememberedPosition = 0; }

MRESULT ViewersPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: return Init(page);
    case WM_COMMAND: return Command(page, SHORT1FROMMP(mp1));
    case WM_CONTROL: return Control(page, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case WM_CHAR:
        if (CloseNotebookOnEscape(page, mp1, mp2)) return MRFROMLONG(TRUE);
        break;
    }
    return WinDefDlgProc(page, msg, mp1, mp2);
}
