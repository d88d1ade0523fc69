/*
 * Confirms a drop in a modal dialog. One DestinationDialog on ChooseDestination's stack links
 * everything: Init receives it through WM_INITDLG, stores it in the window's QWL_USER word, and
 * the other handlers fetch it back with Of. Init fills the controls and the tree from the drop's
 * request, and a record chosen in the tree rewrites the target field. Accept alone copies the
 * fields back into the request, so until OK succeeds the request stays as it was.
 */
#include "panels/ChooseDestination.h"

#include "fileops/FileDialog.h"
#include "panels/DirectoryTree.h"
#include "panels/DropWork.h"
#include "panels/PathText.h"
#include "platform/dosdrive.h"
#include "platform/pmbutton.h"
#include "platform/pmcnr.h"
#include "platform/pmdlg.h"
#include "platform/pmentry.h"
#include "platform/pmhelp.h"
#include "resources/dvIDs.h"

#include <cctype>
#include <cstring>

namespace {

struct DestinationDialog {
    Drop* drop;
    // Owned here: Init creates it, and Destroy deletes it and resets it to null.
    DirectoryTree* tree;
};

struct Operation {
    USHORT button;
    USHORT flag;
    USHORT panel;
};
// The order matters: CheckedOperation falls back on index 1, the move entry.
constexpr Operation Operations[] = {
    {DID_DESTCOPY, DropCopy, PANEL_COPY},       {DID_DESTMOVE, DropMove, PANEL_MOVE},
    {DID_DESTZIP, DropZip, PANEL_ZIP},          {DID_DESTUNZIP, DropUnzip, PANEL_UNZIP},
    {DID_DESTAPPEND, DropAppend, PANEL_APPEND},
};

DestinationDialog* Of(HWND dlg) { return (DestinationDialog*)WinQueryWindowPtr(dlg, QWL_USER); }

HWND Tree(HWND dlg) { return WinWindowFromID(dlg, DID_DESTTREE); }

bool Checked(HWND dlg, USHORT id) { return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, nullptr, nullptr)); }

const Operation* CheckedOperation(HWND dlg) {
    for (const Operation& o : Operations)
        if (Checked(dlg, o.button)) return &o;
    return &Operations[1];
}

// The pattern is for copies only.
void EnablePattern(HWND dlg, bool on) {
    WinEnableWindow(WinWindowFromID(dlg, DID_DESTPATTERN), on);
    WinEnableWindow(WinWindowFromID(dlg, DID_DESTPATTERNLABEL), on);
}

// Drive 1 is A, so drive 3 gives 3 + 0x40 = 'C'; with an empty path the field shows "C:\".
void ShowTarget(HWND dlg, ULONG drive, const char* path) {
    char text[PathSize + 4] = {char(drive + 0x40), ':', '\0'};
    AppendText(text, sizeof text, path[0] ? path : "\\");
    WinSetDlgItemText(dlg, DID_DESTTARGET, text);
}

MRESULT Init(HWND dlg, DestinationDialog* d) {
    // Stored first, because filling the tree below already sends notices that reach the handlers
    // through Of.
    WinSetWindowPtr(dlg, QWL_USER, d);
    WinAssociateHelpInstance(AppState.helpInstance, dlg);
    // An entry field holds only 32 characters by default, so the limit is raised before ShowTarget
    // fills it.
    WinSendDlgItemMsg(dlg, DID_DESTTARGET, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH), nullptr);
    WinSendDlgItemMsg(dlg, DID_DESTPATTERN, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH), nullptr);
    const DropRequest& r = d->drop->request;
    const bool copy = r.flags & DropCopy;
    WinSendDlgItemMsg(dlg, copy ? DID_DESTCOPY : DID_DESTMOVE, BM_SETCHECK, MPFROMSHORT(TRUE), nullptr);
    EnablePattern(dlg, copy);
    ShowTarget(dlg, d->drop->targetDrive, r.target);

    HWND tree = Tree(dlg);
    WinShowWindow(tree, FALSE);
    // Assigned before any listing, since TreeRecordCollapsed dereferences this pointer.
    d->tree = new DirectoryTree(tree, d->drop->targetDrive);
    d->tree->ListLevel();
    // The target carries no drive letter at this point, as ShowPath expects; when it is empty, the
    // root level just listed is enough.
    if (r.target[0]) ShowPath(d->drop->targetDrive, 1, tree, d->tree, r.target);
    WinShowWindow(tree, TRUE);
    return MRFROMLONG(FALSE);
}

// The drive a typed target names: its letter and a colon, a drive of the map.
ULONG DriveOfTarget(const char* text) {
    char letter = char(toupper((unsigned char)text[0]));
    if (letter < 'A' || letter > 'Z' || text[1] != ':') return 0;
    ULONG current = 0, map = 0;
    DosQueryCurrentDisk(&current, &map);
    // Bit 0 of the map is A: "d:\x" gives 'D', tests bit 3 and returns 4.
    return (map >> (letter - 'A')) & 1 ? ULONG(letter - 'A' + 1) : 0;
}

void Accept(HWND dlg) {
    DestinationDialog* d = Of(dlg);
    char target[PathSize] = "", pattern[PathSize] = "";
    // When either field is refused, the dialog stays open and the request is untouched.
    if (!QueryPathField(dlg, DID_DESTTARGET, target, sizeof target, nullptr) ||
        !QueryPathField(dlg, DID_DESTPATTERN, pattern, sizeof pattern, nullptr))
        return;
    ULONG drive = DriveOfTarget(target);
    if (!drive) {
        DosBeep(200, 100);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_DESTTARGET));
        return;
    }
    DropRequest& r = d->drop->request;
    // Replaces the whole flag word, so bits from before the dialog do not survive.
    r.flags = CheckedOperation(dlg)->flag | (Checked(dlg, DID_DESTREPLACE) ? DropReplace : 0);
    // From here on the target includes its drive, unlike the one Init read.
    CopyText(r.target, sizeof r.target, target);
    r.targetLength = USHORT(strlen(r.target));
    CopyText(r.pattern, sizeof r.pattern, pattern);
    d->drop->targetDrive = drive;
    WinDismissDlg(dlg, DID_OK);
}

void Chosen(HWND dlg, const NOTIFYRECORDENTER* n) {
    DestinationDialog* d = Of(dlg);
    if (!n || !n->pRecord) return;
    auto* r = (DirRecord*)n->pRecord;
    if (r->core.flRecordAttr & CRA_INUSE) return;
    char path[PathSize];
    // The path is copied out first, because TreeRecordChosen rebuilds the tree and frees r.
    RecordPath(r, path, sizeof path);
    TreeRecordChosen(Tree(dlg), r, d->tree);
    ShowTarget(dlg, d->tree->drive, path);
}

// The type of mp2 depends on the code: a NOTIFYRECORDENTER for CN_ENTER, the record itself for
// expanding and collapsing.
void TreeNotice(HWND dlg, USHORT code, MPARAM mp2) {
    DestinationDialog* d = Of(dlg);
    switch (code) {
    case CN_ENTER: Chosen(dlg, (const NOTIFYRECORDENTER*)mp2); break;
    case CN_EXPANDTREE:
        if (mp2) TreeRecordExpanded((DirRecord*)mp2, Tree(dlg));
        break;
    case CN_COLLAPSETREE:
        if (mp2) TreeRecordCollapsed((DirRecord*)mp2, Tree(dlg), d->tree);
        break;
    case CN_HELP: ShowHelpPanel(PANEL_GENERAL); break;
    }
}

void Control(HWND dlg, USHORT id, USHORT code, MPARAM mp2) {
    if (id == DID_DESTTREE) return TreeNotice(dlg, code, mp2);
    if (code != BN_CLICKED) return;
    // Buttons outside the table, such as the replace switch, leave the pattern field as it is.
    for (const Operation& o : Operations)
        if (o.button == id) EnablePattern(dlg, id == DID_DESTCOPY);
}

bool Command(HWND dlg, USHORT id) {
    switch (id) {
    case DID_DESTOK: Accept(dlg); return true;
    case DID_DESTCANCEL: WinDismissDlg(dlg, DID_CANCEL); return true;
    case DID_DESTHELP: ShowHelpPanel(CheckedOperation(dlg)->panel); return true;
    }
    // WinDefDlgProc gets the other commands and dismisses the dialog with their id, which counts
    // as cancelled unless it is DID_OK.
    return false;
}

// The dialog's tree goes with the dialog, however it ends.
void Destroy(HWND dlg) {
    DestinationDialog* d = Of(dlg);
    if (!d) return;
    delete d->tree;
    // Null makes the second delete in ChooseDestination harmless.
    d->tree = nullptr;
}

MRESULT DestinationProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: return Init(dlg, (DestinationDialog*)mp2);
    case WM_CONTROL: Control(dlg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2); return nullptr;
    case WM_COMMAND:
        if (Command(dlg, SHORT1FROMMP(mp1))) return nullptr;
        break;
    case WM_DESTROY: Destroy(dlg); break;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

} // namespace

void ChooseDestination(HWND owner, Drop* drop) {
    DestinationDialog d{drop, nullptr};
    ULONG result = WinDlgBox(HWND_DESKTOP, owner, DestinationProc, 0, DLG_DESTINATION, &d);
    delete d.tree;
    if (result != DID_OK) drop->request.flags = DropCancelled;
    GiveHelpBack();
}
