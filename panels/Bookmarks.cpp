// The Directory Bookmarks dialog.
#include "panels/Bookmarks.h"

#include "app/AppState.h"
#include "fileops/TaskThread.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "panels/TitledPane.h"
#include "platform/dosdrive.h"
#include "platform/pmdlg.h"
#include "platform/pmhelp.h"
#include "platform/pmlistbox.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int BookmarkCount = 10;

HWND List(HWND dlg) { return WinWindowFromID(dlg, DID_BOOKMARKLIST); }

SHORT Selection(HWND dlg) {
    return SHORT1FROMMR(WinSendMsg(List(dlg), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

// The dialog's top right corner on the main window's.
void PlaceAtTopRight(HWND dlg) {
    SWP frame, box;
    if (!WinQueryWindowPos(AppState.frameWindow, &frame) || !WinQueryWindowPos(dlg, &box)) return;
    POINTL corner{std::max<LONG>(0, frame.cx - box.cx), std::max<LONG>(0, frame.cy - box.cy)};
    WinMapWindowPoints(AppState.frameWindow, HWND_DESKTOP, &corner, 1);
    WinSetWindowPos(dlg, 0, corner.x, corner.y, 0, 0, SWP_MOVE);
}

// Every bookmark in order, an empty one as an empty line; the first free
// place is selected when the bookmarks are filled from the top.
void FillList(HWND dlg) {
    int used = 0;
    for (const char* bookmark : AppState.bookmarks) {
        WinSendMsg(List(dlg), LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(bookmark));
        used += bookmark[0] != '\0';
    }
    SHORT selected = SHORT(used < BookmarkCount ? used : 0);
    WinSendMsg(List(dlg), LM_SELECTITEM, MPFROMSHORT(selected), MPFROMSHORT(TRUE));
}

MRESULT Init(HWND dlg) {
    WinAssociateHelpInstance(AppState.helpInstance, dlg);
    PlaceAtTopRight(dlg);
    FillList(dlg);
    return MRFROMLONG(FALSE);
}

// The drive of a bookmark's text: its letter (either case) and a colon; 0
// for a text that names no drive.
ULONG DriveOf(const char* text) {
    char letter = char(toupper((unsigned char)text[0]));
    if (letter < 'A' || letter > 'Z' || text[1] != ':') return 0;
    return ULONG(letter - 'A' + 1);
}

// The bookmark as sourcePath writes a directory: the letter in capitals, a
// root as "X:\", any other directory without a closing backslash.
void NormalizedPath(const char* text, char out[PathSize]) {
    CopyText(out, PathSize, text);
    out[0] = char(toupper((unsigned char)out[0]));
    size_t length = strlen(out);
    while (length > 3 && out[length - 1] == '\\') out[--length] = '\0';
    if (length == 2) strcpy(out + 2, "\\");
}

void SayDriveNotReady(HWND dlg, const char* bookmark) {
    char text[PathSize + 80];
    snprintf(text, sizeof text, "%s\n\nThe drive of this bookmark is missing or not ready.", bookmark);
    WinMessageBox(HWND_DESKTOP, dlg, text, "ERROR!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
}

// The bookmark becomes the source directory; the list fills in the
// background.
void MakeSource(const char* path, ULONG drive) {
    strcpy(AppState.sourcePath, path);
    AppState.filesPane->SetTitleText(AppState.sourcePath);
    if (drive != AppState.sourceDrive) {
        AppState.sourceDrive = drive;
        DosSetDefaultDisk(drive);
        ShowPath(drive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
        ShowSourceFreeSpace(drive);
    }
    AppState.fileList->SetDirectory(strlen(path) > 3 ? path + 2 : nullptr, AppState.sourceDrive);
    AppState.refreshListRequest.code = TaskRefreshList;
    StartTask(&AppState.refreshListRequest);
}

void Choose(HWND dlg) {
    SHORT item = Selection(dlg);
    if (item == LIT_NONE) return;
    char text[PathSize] = "";
    WinSendMsg(List(dlg), LM_QUERYITEMTEXT, MPFROM2SHORT(item, PathSize), MPFROMP(text));
    if (!text[0]) return;
    // Like every other change of the source directory, none while a copy or
    // move walks its records, and none while a refill still fills the list.
    if (OperationBusy()) {
        ShowOperationBusy();
        return;
    }
    if (!(AppState.stateFlags & FileListReady)) {
        DosBeep(200, 100);
        return;
    }
    ULONG drive = DriveOf(text);
    if (!drive || !DriveReady(drive)) {
        SayDriveNotReady(dlg, text);
        return;
    }
    char path[PathSize];
    NormalizedPath(text, path);
    WinDismissDlg(dlg, DID_OK);
    MakeSource(path, drive);
}

// Nothing selected answers a beep.
void AddBookmark(HWND dlg) {
    SHORT item = Selection(dlg);
    if (item < 0 || item >= BookmarkCount) {
        DosBeep(200, 100);
        return;
    }
    strcpy(AppState.bookmarks[item], AppState.sourcePath);
    WinSendMsg(List(dlg), LM_SETITEMTEXT, MPFROMSHORT(item), MPFROMP(AppState.sourcePath));
}

// The dialog's buttons; other commands (Escape, the close button) go on to
// the default procedure.
bool Command(HWND dlg, USHORT id) {
    switch (id) {
    case DID_BOOKMARKADD: AddBookmark(dlg); return true;
    case DID_BOOKMARKCANCEL: WinDismissDlg(dlg, DID_CANCEL); return true;
    case DID_BOOKMARKHELP:
        WinSendMsg(AppState.helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(PANEL_BOOKMARKS), MPFROMSHORT(HM_RESOURCEID));
        return true;
    }
    return false;
}

MRESULT BookmarksProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: return Init(dlg);
    case WM_COMMAND:
        if (Command(dlg, SHORT1FROMMP(mp1))) return nullptr;
        break;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == DID_BOOKMARKLIST && SHORT2FROMMP(mp1) == LN_ENTER) Choose(dlg);
        return nullptr;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

} // namespace

void ShowBookmarks(HWND owner) {
    WinDlgBox(HWND_DESKTOP, owner, BookmarksProc, 0, DLG_BOOKMARKS, nullptr);
    WinAssociateHelpInstance(AppState.helpInstance, AppState.frameWindow);
}
