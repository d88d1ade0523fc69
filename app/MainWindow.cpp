// The main client window's procedure: container notifications of both
// panes, the active pane and its title colours, fly-over texts, keys, the
// timed refreshes, the end of started programs, and the close.
#include "app/MainWindow.h"

#include "app/AppState.h"
#include "app/CommandTable.h"
#include "app/Layout.h"
#include "app/Settings.h"
#include "app/StartViewer.h"
#include "fileops/CopyProgress.h"
#include "fileops/TaskThread.h"
#include "panels/CursorMemory.h"
#include "panels/DirectoryTree.h"
#include "panels/DirectoryWatch.h"
#include "panels/DragStart.h"
#include "panels/DriveBar.h"
#include "panels/DropWork.h"
#include "panels/FileList.h"
#include "panels/PaneDrop.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"
#include "panels/TitledPane.h"
#include "platform/pmcnr.h"
#include "platform/pmhelp.h"
#include "platform/pmmenu.h"
#include "platform/pmstatic.h"
#include "platform/pmwin.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

// The fly-over texts of the toolbar buttons, from IDT_FLIP on.
const char* const kToolTips[IDT_DIVIDERLEFT - IDT_FLIP + 1] = {
    " Flip ToolBar Vertical/Horizontal",
    " Delete File(s)",
    " Copy File(s)",
    " Move File(s)",
    " Rename File or Directory",
    " Set or Change File Attributes",
    " Mark All Files",
    " UnMark All Files",
    " Compress File(s)",
    " UnCompress File(s)",
    " Set Current Directory as Destination",
    " Swap Source and Destination Directories",
    " Edit File",
    " Append Files",
    " Search for files or text using Search Tool",
    " Refresh Tree and File Displays",
    " Move Divider to the Right",
    " Move Divider to the Left",
};

// ---- Timed refreshes ------------------------------------------------------------------

// The selection totals the file list keeps: no walk over a large list.
bool AnyFileSelected() { return AppState.fileList->selected.count != 0; }

MRESULT DirectoryRefresh(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    // A refill still running on a task thread owns the list's buffers.
    if (!(AppState.stateFlags & FileListReady)) return nullptr;
    // A refill replaces the records, which would lose a selection or pull the list away during a
    // scroll. The timer goes on running, so a later tick tries again.
    if (AppState.ScrollActive || AnyFileSelected()) return nullptr;
    // Has to come before Clear, while the old records still exist; StartRestoreCursor begins
    // putting the cursor back once the list is filled again.
    RememberCursoredName();
    if (OperationBusy()) {
        ShowOperationBusy();
        return WinDefWindowProc(hwnd, WM_TIMER, mp1, mp2);
    }
    SetDestination(AppState.destinationDrive, AppState.destinationPath);
    ShowSourceFreeSpace(AppState.sourceDrive);
    WinSetWindowPos(AppState.fileContainer, HWND_TOP, 0, 0, 0, 0, SWP_HIDE);
    ShowPath(AppState.sourceDrive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    StartRestoreCursor();
    return nullptr;
}

void DriveListRefresh() {
    BuildDriveBar(true);
    // Follows the rebuild because the drive bar's rows and columns are worked out from
    // driveButtonCount, and the panes get only the room both bars leave.
    Relayout();
    RefreshVolumeLabels(3, false);
}

MRESULT Timer(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    switch (SHORT1FROMMP(mp1)) {
    case ID_DIRREFRESHTIMER: return DirectoryRefresh(hwnd, mp1, mp2);
    case ID_DRIVEREFRESHTIMER: DriveListRefresh(); return nullptr;
    case ID_WATCHRETRYTIMER: RetryDirectoryUpdates(); return nullptr;
    }
    return nullptr;
}

// ---- Container notifications ------------------------------------------------------------

MRESULT Enter(USHORT id, const NOTIFYRECORDENTER* n) {
    // The record is null when Enter or a double click hits the empty part of a container.
    if (!n || !n->pRecord) return nullptr;
    if (id == ID_TREECONTAINER) {
        TreeRecordChosen(AppState.treeContainer, (DirRecord*)n->pRecord, nullptr);
        return nullptr;
    }
    if (id == ID_FILECONTAINER) {
        auto* r = (FileRecord*)n->pRecord;
        // Recorded before the branch, so it is set for a directory and a viewed file alike. By way
        // of EnterParentDirectory the name kept here is "..\".
        strcpy(AppState.restoreCursorRequest.name, r->name);
        if (r->attributes & FILE_DIRECTORY)
            EnterDirectory(r);
        else
            StartViewer(r);
    }
    return nullptr;
}

void MakeTreeRecordTheSource(const DirRecord* r) {
    char path[PathSize];
    RecordPath(r, path, sizeof path);
    AppState.fileList->SetDirectory(path, AppState.sourceDrive);
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    AppState.sourcePath[0] = (char)(AppState.sourceDrive + 0x40);
    AppState.sourcePath[1] = ':';
    // An empty path stands for the root, so on drive 3 sourcePath becomes "C:\". The part from
    // offset 2 on is the path without its drive, which RefreshTreeAfterChild compares with a tree
    // record.
    strcpy(AppState.sourcePath + 2, path[0] ? path : "\\");
    AppState.filesPane->SetTitleText(AppState.sourcePath);
    // Comes last, when the list, the totals, sourcePath and the title already agree on the new
    // directory.
    ReportListingError(SourceListingError());
}

MRESULT ExpandTree(USHORT id, DirRecord* r) {
    if (id != ID_TREECONTAINER || !r) return nullptr;
    // With programmaticExpand set, the record is expanded without becoming the source directory.
    // The flag covers one expansion of the tree and is cleared below; a notification from another
    // container returns earlier and leaves it set.
    if (!AppState.programmaticExpand) MakeTreeRecordTheSource(r);
    TreeRecordExpanded(r, AppState.treeContainer);
    AppState.programmaticExpand = 0;
    return nullptr;
}

MRESULT CollapseTree(USHORT id, DirRecord* r) {
    if (id == ID_TREECONTAINER && r) TreeRecordCollapsed(r, AppState.treeContainer, AppState.directoryTree);
    return nullptr;
}

void ContextMenu(HWND hwnd) {
    POINTL p;
    WinQueryPointerPos(HWND_DESKTOP, &p);
    HWND menu = AppState.popupMenu;
    // Screen coordinates grow upward in Presentation Manager, so the menu is placed 60 units below
    // the pointer. The constrain flags keep it on the screen when the pointer is near an edge.
    WinPopupMenu(HWND_DESKTOP, hwnd, menu, p.x, p.y - 60, 0,
                 PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD);
    // The same menu window, loaded at WM_CREATE, serves each time, so its marks still show the
    // state of its last use and have to be set anew. WinPopupMenu returns without waiting for a
    // choice, which lets this run while the menu is up.
    MarkView(AppState.viewMode, menu);
    MarkSort(AppState.sortOrder, menu);
    auto mark = [menu](USHORT item, bool on) {
        // The first MIA_CHECKED is the mask of attributes to change and the second value their new
        // state, so 0 removes the mark and leaves the other attributes alone.
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
    };
    mark(IDM_SHOWHIDDEN, AppState.attributeFilter & FILE_HIDDEN);
    mark(IDM_SHOWSYSTEM, AppState.attributeFilter & FILE_SYSTEM);
    mark(IDM_TOOLBAR, !(AppState.toolBarPos & ToolbarHidden));
}

// Escape or a click on status line 2 (which then shows the progress)
// stops a running copy or move after its current file.
void CancelRunningCopyMove() {
    if (OperationBusy()) CancelCopyMove();
}

MRESULT Control(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    USHORT id = SHORT1FROMMP(mp1);
    USHORT code = SHORT2FROMMP(mp1);
    // Handled before the switch because a notification code has meaning only together with its
    // sender: a code of the status line must not be taken for one of the containers.
    if (id == ID_STATUSLINE2) {
        if (code == SN_CLICKED) CancelRunningCopyMove();
        return nullptr;
    }
    // Done ahead of the switch, so PaneDragOver and PaneDrop run with the source drive already in
    // place.
    if (code == CN_DRAGLEAVE || code == CN_DRAGOVER || code == CN_DROP) AppState.dropTargetDrive = AppState.sourceDrive;
    switch (code) {
    case CN_ENTER: return Enter(id, (const NOTIFYRECORDENTER*)mp2);
    case CN_EXPANDTREE: return ExpandTree(id, (DirRecord*)mp2);
    case CN_COLLAPSETREE: return CollapseTree(id, (DirRecord*)mp2);
    case CN_EMPHASIS: {
        auto* n = (const NOTIFYRECORDEMPHASIS*)mp2;
        // The mask tells which emphasis changed. Moving the cursor also sends this notification,
        // but only a change of selection alters the totals.
        if (id == ID_FILECONTAINER && n && (n->fEmphasisMask & CRA_SELECTED))
            SelectedTotals((const FileRecord*)n->pRecord);
        return nullptr;
    }
    case CN_HELP: WinSendMsg(AppState.helpInstance, HM_EXT_HELP, nullptr, nullptr); return nullptr;
    case CN_CONTEXTMENU: ContextMenu(hwnd); return nullptr;
    case CN_INITDRAG: {
        auto* init = (const CNRDRAGINIT*)mp2;
        return init ? StartDrag(init->hwndCnr, (FileRecord*)init->pRecord) : nullptr;
    }
    case CN_DRAGOVER: return PaneDragOver((const CNRDRAGINFO*)mp2);
    case CN_DROP: return PaneDrop(id, (const CNRDRAGINFO*)mp2);
    case CN_DRAGLEAVE: return nullptr;
    }
    return nullptr;
}

// ---- Active pane and title colours --------------------------------------------------------

ULONG TitleBackground(HWND title) {
    ULONG rgb = 0, found = 0;
    // QPF_NOINHERIT asks for a colour set on the title itself, not one passed down from its
    // parents. Three bytes go into the cleared rgb, so when no such colour is found the answer is
    // 0, black.
    WinQueryPresParam(title, PP_BACKGROUNDCOLOR, 0, &found, 3, &rgb, QPF_NOINHERIT);
    return rgb & 0xFFFFFF;
}

void CaptureTitleFonts() {
    WinQueryPresParam(AppState.treeTitle, PP_FONTNAMESIZE, 0, nullptr, sizeof AppState.treeTitleFont,
                      AppState.treeTitleFont, QPF_NOINHERIT);
    WinQueryPresParam(AppState.filesTitle, PP_FONTNAMESIZE, 0, nullptr, sizeof AppState.filesTitleFont,
                      AppState.filesTitleFont, QPF_NOINHERIT);
}

// The pane that was active keeps the colour the user may have dropped on its
// title; the colours are then exchanged.
void ActivatePane(HWND losing, HWND container) {
    bool toTree = container == AppState.treeContainer;
    HWND other = toTree ? AppState.fileContainer : AppState.treeContainer;
    TitledPane* active = toTree ? AppState.treePane : AppState.filesPane;
    TitledPane* passive = toTree ? AppState.filesPane : AppState.treePane;
    HWND activeTitle = toTree ? AppState.treeTitle : AppState.filesTitle;
    HWND passiveTitle = toTree ? AppState.filesTitle : AppState.treeTitle;
    // Here the roles change, and the titles still wear their old colours. Going from the tree to
    // the file list, passiveTitle is the tree's title, which was active until now, so its
    // background is read as the active one and the other as the passive one. The reading must come
    // before SetTitleColours below paints over them.
    if (losing == other || AppState.activePane == other) {
        AppState.activeTitleBackground = TitleBackground(passiveTitle);
        AppState.passiveTitleBackground = TitleBackground(activeTitle);
    } else if (AppState.activePane == container) {
        // The same pane gets the focus back, so each title is read for the role it already has. If
        // activePane is neither container, as Char can leave it, and the focus did not come from
        // the other pane, no colour is read and the stored ones are used.
        AppState.activeTitleBackground = TitleBackground(activeTitle);
        AppState.passiveTitleBackground = TitleBackground(passiveTitle);
    }
    active->SetTitleColours(AppState.activeTitleText, AppState.activeTitleBackground);
    passive->SetTitleColours(AppState.passiveTitleText, AppState.passiveTitleBackground);
    // Set last, since the tests above need the pane that was active before.
    AppState.activePane = container;
}

void FocusChange(MPARAM mp1, MPARAM mp2) {
    // The message comes for both losing and gaining the focus; only the gain is acted on, and then
    // mp1 names the window that lost it.
    if (!SHORT1FROMMP(mp2)) return;
    HWND other = HWNDFROMMP(mp1);
    // The titles' fonts are read when the focus arrives from outside the two containers, not on a
    // move from one pane to the other.
    if (other != AppState.treeContainer && other != AppState.fileContainer) CaptureTitleFonts();
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus == AppState.treeContainer || focus == AppState.fileContainer) ActivatePane(other, focus);
}

// ---- Fly-over texts ------------------------------------------------------------------------

// The volume label of the drive a drive button shows, read by its letter.
const char* DriveButtonVolumeLabel(USHORT id) {
    int index = id - IDD_FIRSTDRIVE;
    // ControlPointer passes on ids up to IDD_LASTDRIVE, which can be beyond the last button
    // present; these get an empty text.
    if (!AppState.driveLabels || index < 0 || index >= AppState.driveButtonCount) return "";
    // The labels lie four characters apart, so button 2 has its letter at offset 8. If that letter
    // is 'C', entry 2 of volumeLabels holds the name.
    char letter = AppState.driveLabels[index * 4];
    if (letter < 'A' || letter > 'Z') return "";
    return AppState.volumeLabels[letter - 'A'].text;
}

void ShowFlyOver(const char* text) {
    // The flag tells ControlPointer that a fly-over text has to be taken away once the pointer is
    // over something else.
    AppState.stateFlags |= FlyOverShown;
    WinSetWindowText(AppState.statusLine2, text);
}

void ControlPointer(USHORT id) {
    // The id follows from the number of drive buttons, so it is worked out on each call, and it is
    // tested before the range of drive ids.
    USHORT bookmark = (USHORT)(ID_DRIVEBAR + AppState.driveButtonCount);
    if (id == bookmark) {
        if (AppState.driveTipShown != BookmarkTipBit) {
            AppState.driveTipShown = BookmarkTipBit;
            ShowFlyOver(" Directory Bookmarks");
        }
    } else if (id >= IDT_FLIP && id <= IDT_DIVIDERLEFT) {
        ULONG bit = 1u << (id - ID_TOOLBAR);
        if (!(AppState.toolTipShown & bit)) {
            // The pointer message keeps coming while the mouse moves over a button, and the bit
            // stops the text from being written each time. Assigning instead of adding leaves a
            // single bit, so going to the next tool button and back shows the first text again.
            AppState.toolTipShown = bit;
            ShowFlyOver(kToolTips[id - IDT_FLIP]);
        }
    } else if (id >= IDD_FIRSTDRIVE && id <= IDD_LASTDRIVE) {
        ULONG bit = 1u << (id - ID_DRIVEBAR);
        if (!(AppState.driveTipShown & bit)) {
            AppState.driveTipShown = bit;
            ShowFlyOver(DriveButtonVolumeLabel(id));
        }
    } else if (AppState.stateFlags & FlyOverShown) {
        // Over any other control the normal status text returns once. Clearing both tip fields
        // lets the same button show its text again at the next visit.
        WinSetWindowText(AppState.statusLine2, LastSourceText());
        AppState.toolTipShown = 0;
        AppState.driveTipShown = 0;
        AppState.stateFlags &= ~FlyOverShown;
    }
}

// ---- Keys -------------------------------------------------------------------------------------

void PlainCharacter(USHORT ch) {
    FileRecord* r = nullptr;
    // Walks the list in item order up to the record that has the cursor. In an empty list, or
    // without a cursor, r stays null and the key does nothing.
    for (auto* q = (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORD, nullptr,
                                           MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER));
         q;
         q = (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORD, q, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        if (q->core.flRecordAttr & CRA_CURSORED) {
            r = q;
            break;
        }
    if (!r) return;
    if (ch == '+') {
        bool selected = r->core.flRecordAttr & CRA_SELECTED;
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(!selected, CRA_SELECTED));
        // Moves the cursor down by handing the container a Down key, so pressing '+' three times
        // at the top of an unselected list selects its first three files. On a selected file '+'
        // removes the selection and moves on as well.
        WinSendMsg(AppState.fileContainer, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_DOWN));
    } else if (ch == '-' || ch == 0x4E2B || ch == 0x4A2D) {
        return;
    } else {
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SELECTED));
    }
}

// Backspace and Alt+Up in the file list go to the parent directory, as
// Linux file managers have them do.
bool ParentDirectoryKey(USHORT fs, USHORT vk) {
    // Drops the other bits of fs, such as KC_VIRTUALKEY, so that the comparison sees only the
    // shift keys. Alt must be alone: Alt+Shift+Up is not taken.
    USHORT shifts = fs & (KC_SHIFT | KC_CTRL | KC_ALT);
    return (vk == VK_BACKSPACE && !shifts) || (vk == VK_UP && shifts == KC_ALT);
}

// Enters the list's ".." entry as a double click does; a root has none.
void EnterParentDirectory() {
    HWND list = AppState.fileContainer;
    for (auto* r = (FileRecord*)WinSendMsg(list, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
         r = (FileRecord*)WinSendMsg(list, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        if (strcmp(r->name, "..\\") == 0) {
            // A notice like the container's own lets Enter do the work, so the cursor request is
            // recorded on this way too.
            NOTIFYRECORDENTER notice{list, TRUE, &r->core};
            Enter(ID_FILECONTAINER, &notice);
            // The walk must not go on from r, as entering the directory may have replaced the
            // list's records.
            return;
        }
}

void Char(MPARAM mp1, MPARAM mp2) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    AppState.activePane = focus;
    USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_VIRTUALKEY) {
        USHORT vk = SHORT2FROMMP(mp2);
        // A key sends one message when pressed and one when released; testing KC_KEYUP makes it
        // act once.
        if (!(fs & KC_KEYUP) && vk == VK_ESC) CancelRunningCopyMove();
        if (!(fs & KC_KEYUP) && (vk == VK_TAB || vk == VK_BACKTAB)) {
            if (focus == AppState.treeContainer)
                WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
            else if (focus == AppState.fileContainer)
                WinSetFocus(HWND_DESKTOP, AppState.treeContainer);
        } else if (!(fs & KC_KEYUP) && focus == AppState.fileContainer && ParentDirectoryKey(fs, vk)) {
            EnterParentDirectory();
        }
        return;
    }
    // Characters typed with a shift key held are left out, so a '+' that needs Shift does not
    // reach PlainCharacter.
    if (fs & (KC_SHIFT | KC_CTRL | KC_ALT | KC_KEYUP)) return;
    if (focus == AppState.fileContainer) PlainCharacter(SHORT1FROMMP(mp2));
}

// ---- A started program ended ------------------------------------------------------------------

// The deepest expanded record along the expanded chain of the tree.
DirRecord* FindCurrentTreeRecord() {
    HWND tree = AppState.treeContainer;
    DirRecord* found = nullptr;
    auto* r = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER));
    while (r) {
        // An expanded record leads down to its first child, any other to its next sibling. If the
        // root is expanded and so is its second child, the walk passes root, first child, second
        // child and then that child's children; when none of them is expanded, the second child is
        // the answer.
        if (r->core.flRecordAttr & CRA_EXPANDED) {
            found = r;
            r = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_FIRSTCHILD, CMA_ITEMORDER));
        } else {
            r = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER));
        }
    }
    // Null for a record with in-use emphasis makes RefreshTreeAfterChild take the way through
    // ShowPath.
    if (found && (found->core.flRecordAttr & CRA_INUSE)) return nullptr;
    return found;
}

void RefreshTreeAfterChild() {
    DirRecord* r = FindCurrentTreeRecord();
    char path[PathSize];
    // Offset 2 skips the drive letter and colon, so "C:\docs" is compared as "\docs". Only when
    // the deepest expanded record is the source directory can its children alone be listed again.
    if (r && RecordPath(r, path, sizeof path) && strcmp(path, AppState.sourcePath + 2) == 0) {
        // Collapsed before its children are removed, and expanded only after the new level has
        // been listed. The expansion can come back as CN_EXPANDTREE; without programmaticExpand,
        // ExpandTree then makes r the source, which it already is, and fills the file list again.
        WinSendMsg(AppState.treeContainer, CM_COLLAPSETREE, r, nullptr);
        AppState.directoryTree->RemoveChildren(r);
        AppState.directoryTree->PrepareChildLevel(r);
        AppState.directoryTree->ListLevel();
        WinSendMsg(AppState.treeContainer, CM_EXPANDTREE, r, nullptr);
    } else {
        ShowPath(AppState.sourceDrive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
    }
}

void ChildEnded() {
    DropRequest& drop = AppState.dropRequest;
    auto* r = (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                      MPFROMSHORT(CRA_SELECTED));
    // With nothing selected, the single dropped record stands in. Clearing singleRecord makes it
    // serve for one ended program only.
    if (!r && drop.singleRecord) {
        r = (FileRecord*)drop.record;
        drop.singleRecord = 0;
    }
    if (r) {
        // The name is copied while r is still valid, because the refreshes below can replace the
        // records. Removing the selection also matters for the timed refresh, which does nothing
        // while a file is selected.
        strcpy(AppState.restoreCursorRequest.name, r->name);
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SELECTED));
    }
    SetDestination(AppState.destinationDrive, AppState.destinationPath);
    ShowSourceFreeSpace(AppState.sourceDrive);
    // The tree and the list are refreshed only if both directories are on one drive; otherwise the
    // destination and the free space are all that is brought up to date.
    if (AppState.sourceDrive == AppState.destinationDrive) {
        RefreshTreeAfterChild();
        if (RefreshIfSameAsDestination()) StartRestoreCursor();
    }
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    // Another copy that asked for this work is told once, never again for
    // a later program's end.
    if (!(drop.flags & DropFromOtherInstance)) return;
    // Posted rather than sent, so this window does not wait for the other program to finish its
    // refresh.
    WinPostMsg(drop.notifyWindow, RefreshAfterDrop, nullptr, nullptr);
    drop.flags &= USHORT(~DropFromOtherInstance);
    drop.notifyWindow = 0;
}

MRESULT Create(HWND hwnd) {
    AppState.popupMenu = WinLoadMenu(hwnd, 0, ID_MAINFRAME);
    // Zero lets the creation of the window go on.
    return nullptr;
}

// The messages after which the main window may show other directories.
bool MayChangeWhatIsShown(ULONG msg) {
    // Messages such as WM_CONTROLPOINTER arrive in great numbers as the mouse moves, so renewing
    // the watch after them would be wasted work. A new message that can change a shown directory
    // has to be added here.
    switch (msg) {
    case WM_CONTROL:
    case WM_COMMAND:
    case WM_CHAR:
    case WM_TIMER:
    case WM_APPTERMINATENOTIFY:
    case DirectoryChanged: return true;
    }
    return false;
}

MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // A case that returns gives the final answer; one that breaks also lets WinDefWindowProc
    // handle the message.
    switch (msg) {
    case WM_CREATE: return Create(hwnd);
    case WM_SIZE:
        // Sizes can arrive while the window is still being set up, and Relayout requires both bars
        // and both panes to exist.
        if (AppState.stateFlags & PanesAndBarsMade) Relayout();
        break;
    case WM_HELP: DosBeep(2000, 50); break;
    case WM_TIMER: return Timer(hwnd, mp1, mp2);
    // The settings are stored first, because the default handling that follows posts WM_QUIT.
    case WM_CLOSE: StoreSettingsOnClose(); break;
    case WM_APPTERMINATENOTIFY: ChildEnded(); break;
    case ConfirmDrop: RunConfirmedDrop(mp1); return nullptr;
    // Nothing is done at the moment a colour or font is dropped; ActivatePane and
    // CaptureTitleFonts read them from the titles at a later change of focus.
    case WM_PRESPARAMCHANGED: return nullptr;
    case WM_CONTROL: return Control(hwnd, mp1, mp2);
    // The answer tells the container whether the item was drawn here or is left for it to draw.
    case WM_DRAWITEM: return MRFROMLONG(DrawFileListItem((POWNERITEM)mp2));
    case WM_CONTROLPOINTER: ControlPointer(SHORT1FROMMP(mp1)); break;
    case WM_FOCUSCHANGE: FocusChange(mp1, mp2); break;
    case WM_CHAR: Char(mp1, mp2); break;
    case HM_QUERY_KEYS_HELP: return MRFROMSHORT(PANEL_KEYS);
    case WM_COMMAND: DispatchCommand(hwnd, SHORT1FROMMP(mp1)); break;
    case DirectoryChanged: DirectoryChangedNotice(LONGFROMMP(mp1)); return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

// The directories shown are watched anew after each message that may have
// changed them.
MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MRESULT result = Dispatch(hwnd, msg, mp1, mp2);
    if (MayChangeWhatIsShown(msg)) WatchShownDirectories();
    return result;
}
