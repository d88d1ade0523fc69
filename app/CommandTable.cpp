// The command table: every WM_COMMAND of the main window (menu items,
// accelerators, toolbar buttons, drive buttons), each with its action and
// whether a running copy or move refuses it.
#include "app/CommandTable.h"

#include "app/AppState.h"
#include "app/Launch.h"
#include "app/Layout.h"
#include "app/StartViewer.h"
#include "archive/UnzipOrTest.h"
#include "archive/ZipNameDialog.h"
#include "config/AboutBox.h"
#include "config/SettingsNotebook.h"
#include "fileops/AppendDialog.h"
#include "fileops/AttributesDialog.h"
#include "fileops/CopyDialog.h"
#include "fileops/CreateDirectoryDialog.h"
#include "fileops/DeleteDialog.h"
#include "fileops/MoveDialog.h"
#include "fileops/RenameDialog.h"
#include "fileops/TaskThread.h"
#include "fileops/TreeSize.h"
#include "panels/Bookmarks.h"
#include "panels/CursorMemory.h"
#include "panels/DirectoryTree.h"
#include "panels/DriveBar.h"
#include "panels/FileList.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"
#include "panels/TitledPane.h"
#include "panels/VolumeLabel.h"
#include "platform/pmcnr.h"
#include "platform/pmframe.h"
#include "platform/pmhelp.h"
#include "platform/pmmenu.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

// FALSE asks for the shared system pointer itself, not a copy, so there is no handle to destroy
// afterwards.
void WaitPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)); }
void ArrowPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); }

// Drives are numbered from 1 for A, so adding 0x40 gives the letter: drive 3 becomes 0x43, "C",
// and the path "C:\".
void SetSourcePathToRoot(ULONG drive) {
    AppState.sourcePath[0] = (char)(drive + 0x40);
    strcpy(AppState.sourcePath + 1, ":\\");
}

// The message returns the item's attributes masked with MIA_CHECKED, so any non-null result means
// checked. TRUE makes the search include submenus.
bool IsMarked(USHORT item) {
    return WinSendMsg(AppState.menuBar, MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE), MPFROMSHORT(MIA_CHECKED)) !=
           nullptr;
}

// The first short of the second parameter is the mask of attributes to change and the second their
// new value, so the item's other attributes stay as they are.
void Mark(USHORT item, bool on) {
    WinSendMsg(AppState.menuBar, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE),
               MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

// ---- Drives -----------------------------------------------------------------------------

void ChangeSourceDrive(ULONG drive) {
    // Both bits must be set. Comparing with the whole mask matters: a plain non-zero test would
    // let the change run with only one of the panes ready.
    if ((AppState.stateFlags & (TreeReady | FileListReady)) != (TreeReady | FileListReady)) return;
    WaitPointer();
    AppState.directoryTree->ResetForDrive(drive);
    AppState.directoryTree->ListLevel();
    ShowSourceFreeSpace(drive);
    // From here on the code reads AppState.sourceDrive instead of the parameter, so that field
    // must hold the new drive by now. Moving these lines above the tree calls would fill the list
    // from the old drive. The null directory stands for the root.
    AppState.fileList->SetDirectory(nullptr, AppState.sourceDrive);
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    SetSourcePathToRoot(AppState.sourceDrive);
    AppState.filesPane->SetTitleText(AppState.sourcePath);
    // Only drives 1 and 2, A: and B:, have their labels read again on a change of drive.
    if (drive == 1 || drive == 2) RefreshVolumeLabels(drive, true);
    ArrowPointer();
    // Reported last, once the list, title and path agree on the new drive and the arrow pointer is
    // back.
    ReportListingError(SourceListingError());
}

// The next existing drive in letter order, wrapping around; the source
// drive itself when it is the only one.
ULONG NeighbourDrive(int step) {
    ULONG d = AppState.sourceDrive;
    // Twenty-six steps visit each letter once and end on the source drive itself, so the loop ends
    // even when no drive is marked present.
    for (int i = 0; i < 26; ++i) {
        // Works on 0 to 25 and returns to 1 to 26; the added 26 keeps the left side of % from
        // going negative. From A going back: (1 - 1 - 1 + 26) % 26 + 1 = 26, which is Z. From Z
        // going forward: (26 - 1 + 1 + 26) % 26 + 1 = 1, which is A.
        d = (ULONG)((int)d - 1 + step + 26) % 26 + 1;
        if (AppState.drivePresent[d - 1]) return d;
    }
    return AppState.sourceDrive;
}

void DriveButton(USHORT id) {
    int index = id - IDD_FIRSTDRIVE;
    // The range of identifiers covers more drives than the bar may have, so an index without a
    // button is dropped before the label table is read.
    if (!AppState.driveLabels || index >= AppState.driveButtonCount) return;
    const char* label = AppState.driveLabels + index * 4;
    // Each label takes 4 bytes and starts with its drive letter; "D" is 0x44, less 0x40 gives
    // drive 4. The button's index alone would not do, since absent drives can leave gaps between
    // the letters.
    ULONG drive = (ULONG)(label[0] - 0x40);
    if (DriveReady(drive)) ChangeSourceDrive(drive);
}

// ---- Destination -------------------------------------------------------------------------

void SetDestinationFromSource() {
    // Keeps the cursored name along with the directory, so that a later swap can put the cursor
    // back on it. With no cursored record the earlier name stays.
    if (FileRecord* r = CursoredFileRecord()) strcpy(AppState.rememberedDestinationName, r->name);
    SetDestination(AppState.sourceDrive, AppState.sourcePath);
}

// Exchanges the two directories along with their cursor positions. Nothing is changed unless both
// drives are ready, so a swap is not left half done by a missing disk.
void SwapSourceDestination() {
    if (!DriveReady(AppState.destinationDrive) || !DriveReady(AppState.sourceDrive)) return;
    WaitPointer();
    // Must come before the next line, which overwrites the remembered name. The old destination's
    // name goes to the restore request, and the current source's name takes its place for the swap
    // back.
    strcpy(AppState.restoreCursorRequest.name, AppState.rememberedDestinationName);
    if (FileRecord* r = CursoredFileRecord()) strcpy(AppState.rememberedDestinationName, r->name);
    char work[PathSize];
    // The directory pointer below points into this copy and is used after SetDestination has
    // replaced the destination, so it must not point into AppState.destinationPath.
    strcpy(work, AppState.destinationPath);
    // A root such as "D:\" has 3 characters and gives null; "D:\WORK" gives "\WORK", the path
    // without its drive.
    const char* directory = strlen(work) > 3 ? work + 2 : nullptr;
    ULONG oldSourceDrive = AppState.sourceDrive;
    char oldSourcePath[PathSize];
    strcpy(oldSourcePath, AppState.sourcePath);
    ULONG newDrive = AppState.destinationDrive;
    WinSetWindowPos(AppState.fileContainer, HWND_TOP, 0, 0, 0, 0, SWP_HIDE);
    ShowPath(newDrive, 0, AppState.treeContainer, AppState.directoryTree, nullptr);
    // Runs after ShowPath has turned the tree to the new drive, so it is given the saved source
    // drive and path and not the live fields.
    SetDestination(oldSourceDrive, oldSourcePath);
    ShowSourceFreeSpace(newDrive);
    AppState.fileList->SetDirectory(directory, AppState.sourceDrive);
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    if (directory) {
        AppState.sourcePath[0] = (char)(AppState.sourceDrive + 0x40);
        AppState.sourcePath[1] = ':';
        // The directory already begins with its backslash, so "D:" is followed by "\WORK" with no
        // separator added.
        strcpy(AppState.sourcePath + 2, directory);
    } else {
        SetSourcePathToRoot(AppState.sourceDrive);
    }
    AppState.filesPane->SetTitleText(AppState.sourcePath);
    // Uses the name put into the restore request at the top, so it has to follow the fill that
    // brings in the records to search.
    StartRestoreCursor();
    ArrowPointer();
    ReportListingError(SourceListingError());
}

void RefreshDisplays() {
    // Taken first, because Clear below removes the records and with them the cursor.
    RememberCursoredName();
    WaitPointer();
    SetDestination(AppState.destinationDrive, AppState.destinationPath);
    ShowSourceFreeSpace(AppState.sourceDrive);
    ShowPath(AppState.sourceDrive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    StartRestoreCursor();
    BuildDriveBar(true);
    // Follows the rebuilding of the drive bar, whose number of buttons may have changed, so that
    // the layout is worked out from the new bar.
    Relayout();
    RefreshVolumeLabels(3, false);
    ArrowPointer();
}

void TreeSize() {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    AppState.activePane = focus;
    // Any focus window other than the tree counts as the file list, the same rule
    // ActivePaneContainer applies to the pane stored above.
    HWND container = focus == AppState.treeContainer ? AppState.treeContainer : AppState.fileContainer;
    auto* r = (FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_SELECTED));
    // Without a selected record, or with one that is a file, the command ends silently.
    if (!r || !(r->attributes & FILE_DIRECTORY)) return;
    char path[PathSize];
    RecordPath(r, path, sizeof path);
    ShowTreeSize(path);
    // Only a file list record is the file container's to deselect; a tree
    // record keeps its selection (and may be gone after a timed refresh
    // during the box).
    if (container == AppState.fileContainer)
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SELECTED));
}

void RefreshLabels() {
    RefreshVolumeLabels(1, false);
    ULONG tip = AppState.driveTipShown;
    if (!tip || tip == BookmarkTipBit) return;
    // The button at index n has bit n + 1: a text shown for index 2 has the value 8. The limit of
    // 26 keeps the loop to as many buttons as there can be drives.
    for (int index = 0; index < AppState.driveButtonCount && index < 26; ++index)
        if (tip == (1u << (index + 1))) {
            char letter = AppState.driveLabels[index * 4];
            // The letter test keeps the index into volumeLabels within 0 to 25.
            if (letter >= 'A' && letter <= 'Z')
                WinSetWindowText(AppState.statusLine2, AppState.volumeLabels[letter - 'A'].text);
        }
}

// ---- Zip files -----------------------------------------------------------------------------

bool BothDrivesReady() { return DriveReady(AppState.sourceDrive) && DriveReady(AppState.destinationDrive); }

void ZipFiles(HWND client) {
    if (BothDrivesReady()) ZipSelectedFiles(client);
}

void Unzip(HWND client, USHORT command) {
    if (BothDrivesReady()) UnzipOrTest(command, client);
}

// ---- Views, sorts, filters -----------------------------------------------------------------

// The attribute bits a filter word keeps; any other bit goes when a filter
// item is switched off.
constexpr ULONG KnownFilterBits = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

void RefillFileList() {
    // Empties the list before filling it with the current filter; the totals go to zero because
    // the new records start unselected.
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
}

// File icons are loaded only during a fill, so the icons view fills the list
// again.
void ChangeView(ULONG view) {
    // The name is remembered before the view changes, as the icons view throws the records away;
    // StartRestoreCursor at the end then finds the file again by name.
    RememberCursoredName();
    SetView(AppState.fileList, view);
    // Set before any refill, so that a fill that looks at viewMode finds the new view.
    AppState.viewMode = view;
    MarkView(view, AppState.menuBar);
    if (view == ViewIcons) RefillFileList();
    StartRestoreCursor();
}

void SwitchDetailHeadings() {
    RememberCursoredName();
    ToggleDetailHeadings();
    StartRestoreCursor();
}

// The order goes to MarkSort alone and is not stored here. The cursored file's name is put into
// the restore request so that the cursor follows the file to its new place; an empty list leaves
// the former name there.
void Sort(ULONG order) {
    FileRecord* r = CursoredFileRecord();
    MarkSort(order, AppState.menuBar);
    if (r) strcpy(AppState.restoreCursorRequest.name, r->name);
    StartRestoreCursor();
}

// The item's check mark is the filter's state.
void Filter(USHORT item, ULONG bit) {
    // Read once, before anything changes: the old mark decides the filter now and the new mark at
    // the end.
    bool marked = IsMarked(item);
    // Switching on adds the bit and keeps all others. Switching off masks with the known bits too:
    // for FILE_HIDDEN (0x02) the mask is 0x37 & ~0x02 = 0x35, so a filter of 0x37 becomes 0x35.
    if (!marked)
        AppState.attributeFilter |= bit;
    else
        AppState.attributeFilter &= KnownFilterBits & ~bit;
    // Must follow the change of attributeFilter, which the refill passes to Fill.
    RefillFileList();
    Mark(item, !marked);
}

// ---- File dialogs ---------------------------------------------------------------------------

// The pane that last had the focus; the file list when it was neither.
HWND ActivePaneContainer() {
    return AppState.activePane == AppState.treeContainer ? AppState.treeContainer : AppState.fileContainer;
}

void Append(HWND client) {
    // The drop request outlives the drop that filled it, so the field is cleared to keep a menu
    // command from working on an earlier drop's single record.
    AppState.dropRequest.singleRecord = 0;
    ShowAppendDialog(client, ActivePaneContainer());
}

void Delete(HWND client) {
    ShowDeleteDialog(client, ActivePaneContainer());
    // The dialog's outcome is not looked at, so the totals are reset after a cancelled delete as
    // well.
    ShowSourceTotals(0, 0);
}

void Copy(HWND client) { ShowCopyDialog(client, ActivePaneContainer()); }

// The Move dialog changes the selection; status line 2 starts afresh.
void Move(HWND client) {
    ShowMoveDialog(client, ActivePaneContainer());
    ShowSourceTotals(0, 0);
}

void ContactBox(HWND client) {
    WinMessageBox(HWND_DESKTOP, client,
                  "Source code and customised editions of Dovrel are available for a fee to be negotiated.\n\n"
                  "Dovrel Software\nPost Box 17, 0151 Oslo, Norway\ncontact@dovrel.example",
                  "Dovrel", ID_MESSAGEBOX, MB_OK | MB_ICONASTERISK);
}

// ---- The table ------------------------------------------------------------------------------

// Whether a command runs while a copy or move owns the OperationLock.
enum class WhileBusy { Refused, Runs };

// One row of the table. The action is a plain function pointer, so a lambda in the table cannot
// capture anything: it works from the client window and AppState. A value such as a sort order is
// written into the lambda itself.
struct Command {
    USHORT id;
    WhileBusy busy;
    // Carried out with the client window; an entry without an action only
    // answers a busy lock with "Please Wait!".
    void (*action)(HWND client);
};

constexpr WhileBusy Refused = WhileBusy::Refused;
constexpr WhileBusy Runs = WhileBusy::Runs;

// Menu items and accelerators with the toolbar buttons that stand for them;
// identifiers not in the table do nothing.
const Command kCommands[] = {
    {IDM_REFRESHDISPLAY, Refused, [](HWND) { RefreshDisplays(); }},
    {IDT_REFRESH, Refused, [](HWND) { RefreshDisplays(); }},
    {IDM_COPY, Refused, Copy},
    {IDT_COPY, Refused, Copy},
    {IDM_APPEND, Runs, Append},
    {IDT_APPEND, Runs, Append},
    {IDM_MOVE, Refused, Move},
    {IDT_MOVE, Refused, Move},
    {IDM_DELETE, Refused, Delete},
    {IDT_DELETE, Refused, Delete},
    {IDM_RENAME, Refused, [](HWND client) { ShowRenameDialog(client, ActivePaneContainer()); }},
    {IDT_RENAME, Refused, [](HWND client) { ShowRenameDialog(client, ActivePaneContainer()); }},
    {IDM_UNMARKALL, Refused, [](HWND) { UnmarkAllFiles(); }},
    {IDT_UNMARKALL, Refused, [](HWND) { UnmarkAllFiles(); }},
    {IDM_MARKALL, Refused, [](HWND) { MarkAllFiles(); }},
    {IDT_MARKALL, Refused, [](HWND) { MarkAllFiles(); }},
    {IDM_ATTRIBUTES, Refused, ShowAttributesDialog},
    {IDT_ATTRIBUTES, Refused, ShowAttributesDialog},
    {IDM_CLOSE, Runs, [](HWND client) { WinSendMsg(client, WM_CLOSE, nullptr, nullptr); }},
    {IDM_CREATEDIR, Refused, ShowCreateDirectoryDialog},
    {IDM_SETDESTINATION, Refused, [](HWND) { SetDestinationFromSource(); }},
    {IDT_SETDESTINATION, Refused, [](HWND) { SetDestinationFromSource(); }},
    {IDM_SWAPDIRS, Refused, [](HWND) { SwapSourceDestination(); }},
    {IDT_SWAPDIRS, Refused, [](HWND) { SwapSourceDestination(); }},
    {IDM_TREESIZE, Refused, [](HWND) { TreeSize(); }},
    {IDM_BOOKMARKS, Runs, [](HWND client) { ShowBookmarks(client); }},
    {IDM_NEXTDRIVE, Refused, [](HWND) { ChangeSourceDrive(NeighbourDrive(+1)); }},
    {IDM_PREVDRIVE, Refused, [](HWND) { ChangeSourceDrive(NeighbourDrive(-1)); }},
    {IDM_REFRESHLABELS, Runs, [](HWND) { RefreshLabels(); }},
    {IDM_WRITELABEL, Runs, [](HWND client) { ShowVolumeLabel(client); }},
    {IDM_DETAILSVIEW, Refused, [](HWND) { ChangeView(ViewDetails); }},
    {IDM_DETAILHEADINGS, Refused, [](HWND) { SwitchDetailHeadings(); }},
    {IDM_ICONSVIEW, Refused, [](HWND) { ChangeView(ViewIcons); }},
    {IDM_FLOWEDVIEW, Refused, [](HWND) { ChangeView(ViewFlowed); }},
    {IDM_NAMESVIEW, Refused, [](HWND) { ChangeView(ViewNames); }},
    {IDM_SORTNAMEUP, Refused, [](HWND) { Sort(SortNameAscending); }},
    {IDM_SORTAGEUP, Refused, [](HWND) { Sort(SortAgeAscending); }},
    {IDM_SORTSIZEUP, Refused, [](HWND) { Sort(SortSizeAscending); }},
    {IDM_SORTEXTUP, Refused, [](HWND) { Sort(SortExtensionAscending); }},
    {IDM_SORTNAMEDOWN, Refused, [](HWND) { Sort(SortNameDescending); }},
    {IDM_SORTAGEDOWN, Refused, [](HWND) { Sort(SortAgeDescending); }},
    {IDM_SORTSIZEDOWN, Refused, [](HWND) { Sort(SortSizeDescending); }},
    {IDM_SORTEXTDOWN, Refused, [](HWND) { Sort(SortExtensionDescending); }},
    {IDM_SHOWHIDDEN, Refused, [](HWND) { Filter(IDM_SHOWHIDDEN, FILE_HIDDEN); }},
    {IDM_SHOWSYSTEM, Refused, [](HWND) { Filter(IDM_SHOWSYSTEM, FILE_SYSTEM); }},
    {IDM_DIVIDERRIGHT, Runs, [](HWND) { MoveDivider(true); }},
    {IDT_DIVIDERRIGHT, Runs, [](HWND) { MoveDivider(true); }},
    {IDM_DIVIDERLEFT, Runs, [](HWND) { MoveDivider(false); }},
    {IDT_DIVIDERLEFT, Runs, [](HWND) { MoveDivider(false); }},
    {IDM_PRINT, Refused, [](HWND) { PrintSelectedFile(); }},
    {IDM_EDIT, Refused, [](HWND) { EditSelectedFile(); }},
    {IDT_EDIT, Refused, [](HWND) { EditSelectedFile(); }},
    {IDM_SEARCHTOOL, Refused, [](HWND) { StartSearchTool(); }},
    {IDT_SEARCHTOOL, Refused, [](HWND) { StartSearchTool(); }},
    {IDM_FORCEZIPVIEWER, Refused, [](HWND) { ForceZipViewer(); }},
    {IDM_ZIP, Refused, [](HWND client) { ZipFiles(client); }},
    {IDT_ZIP, Refused, [](HWND client) { ZipFiles(client); }},
    {IDM_UNZIP, Refused, [](HWND client) { Unzip(client, IDM_UNZIP); }},
    {IDM_TESTZIP, Refused, [](HWND client) { Unzip(client, IDM_TESTZIP); }},
    {IDM_UNZIPTODIR, Refused, [](HWND client) { Unzip(client, IDM_UNZIPTODIR); }},
    {IDT_UNZIP, Refused, [](HWND client) { Unzip(client, IDM_UNZIP); }},
    {IDM_USER1, Refused, [](HWND) { StartUserProgram(0); }},
    {IDM_USER2, Refused, [](HWND) { StartUserProgram(1); }},
    {IDM_USER3, Refused, [](HWND) { StartUserProgram(2); }},
    {IDM_USER4, Refused, [](HWND) { StartUserProgram(3); }},
    {IDM_USER5, Refused, [](HWND) { StartUserProgram(4); }},
    {IDM_USER6, Refused, [](HWND) { StartUserProgram(5); }},
    {IDM_USER7, Refused, [](HWND) { StartUserProgram(6); }},
    {IDM_USER8, Refused, [](HWND) { StartUserProgram(7); }},
    {IDM_DESKTOPOBJECT, Refused, [](HWND client) { CreateFileDesktopObject(client); }},
    {IDM_NOTEBOOK, Runs, [](HWND client) { ShowSettingsNotebook(client); }},
    {IDM_TOOLBAR, Runs, [](HWND) { ToggleToolbar(); }},
    {IDT_FLIP, Runs, [](HWND) { FlipOrientation(); }},
    {IDM_GENERALHELP, Runs, [](HWND) { WinSendMsg(AppState.helpInstance, HM_EXT_HELP, nullptr, nullptr); }},
    {IDM_USINGHELP, Runs, [](HWND) { WinSendMsg(AppState.helpInstance, HM_DISPLAY_HELP, nullptr, nullptr); }},
    {IDM_KEYSHELP, Runs, [](HWND) { WinSendMsg(AppState.helpInstance, HM_KEYS_HELP, nullptr, nullptr); }},
    {IDM_PRODUCTINFO, Runs, [](HWND client) { ShowAboutBox(client); }},
    {IDM_CONTACTINFO, Runs, [](HWND client) { ContactBox(client); }},
};

// Searches from the top and returns the first match, so a second row with the same identifier
// would never run. The pointer stays valid, as the table is constant and lives as long as the
// program.
const Command* Find(USHORT id) {
    for (const Command& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

} // namespace

// The order of the tests matters. With fewer than 26 drives the bookmark button's identifier falls
// inside the drive range, so it is tested first; otherwise it would be handled as a drive button
// and refused during a copy. Whatever is left goes to the table.
void DispatchCommand(HWND client, USHORT id) {
    // Asked once, ahead of the branches. It is the state at this moment and takes no lock on
    // behalf of the action.
    bool busy = OperationBusy();
    // The last button of the drive bar stands for the bookmarks, which a
    // running copy does not refuse; with 26 drives it lies past the range
    // of the drive buttons.
    if (id == ID_DRIVEBAR + AppState.driveButtonCount) {
        ShowBookmarks(client);
        return;
    }
    if (id >= IDD_FIRSTDRIVE && id <= IDD_LASTDRIVE) {
        if (busy)
            ShowOperationBusy();
        else
            DriveButton(id);
        return;
    }
    const Command* c = Find(id);
    // An unknown identifier leaves before the busy test, so it does not bring up the wait message
    // during a copy.
    if (!c) return;
    if (c->busy == Refused && busy) {
        ShowOperationBusy();
        return;
    }
    // A row with a null action gets this far only when it was not refused, and then does nothing.
    if (c->action) c->action(client);
}
