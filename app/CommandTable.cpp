// The command table: every WM_COMMAND of the main window (menu items,
// accelerators, toolbar buttons 101 to 118, drive buttons 401 to 426) and
// the actions carried out here.
#include "app/CommandTable.h"

#include "app/AppState.h"
#include "app/Layout.h"
#include "config/AboutBox.h"
#include "fileops/TaskThread.h"
#include "fileops/TreeSize.h"
#include "panels/CursorMemory.h"
#include "panels/DirectoryTree.h"
#include "panels/DriveBar.h"
#include "panels/FileList.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"
#include "panels/TitledPane.h"
#include "platform/pmcnr.h"
#include "platform/pmframe.h"
#include "platform/pmhelp.h"
#include "platform/pmmenu.h"
#include "platform/pmmsgbox.h"

#include <cstring>

namespace {

void WaitPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)); }
void ArrowPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); }

void SetSourcePathToRoot(ULONG drive) {
    AppState.sourcePath[0] = (char)(drive + 0x40);
    strcpy(AppState.sourcePath + 1, ":\\");
}

bool IsMarked(USHORT item) {
    return WinSendMsg(AppState.menuBar, MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE), MPFROMSHORT(MIA_CHECKED)) != nullptr;
}

void Mark(USHORT item, bool on) {
    WinSendMsg(AppState.menuBar, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

// ---- Drives -----------------------------------------------------------------------------

void ChangeSourceDrive(ULONG drive) {
    if ((AppState.stateFlags & (TreeReady | FileListReady)) != (TreeReady | FileListReady)) return;
    WaitPointer();
    AppState.directoryTree->ResetForDrive(drive);
    AppState.directoryTree->ListLevel();
    ShowSourceFreeSpace(drive);
    AppState.fileList->SetDirectory(nullptr, AppState.sourceDrive);
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    SetSourcePathToRoot(AppState.sourceDrive);
    AppState.filesPane->SetTitleText(AppState.sourcePath);
    if (drive == 1 || drive == 2) RefreshVolumeLabels(drive, true);
    ArrowPointer();
}

// The next existing drive in letter order, wrapping around; the source
// drive itself when it is the only one.
ULONG NeighbourDrive(int step) {
    ULONG d = AppState.sourceDrive;
    for (int i = 0; i < 26; ++i) {
        d = (ULONG)((int)d - 1 + step + 26) % 26 + 1;
        if (AppState.drivePresent[d - 1]) return d;
    }
    return AppState.sourceDrive;
}

void DriveButton(USHORT id) {
    int index = id - 401;
    if (!AppState.driveLabels || index >= AppState.driveButtonCount) return;
    const char* label = AppState.driveLabels + index * 4;
    if (label[0] == '*') return; // the bookmarks dialog comes with its own change
    ULONG drive = (ULONG)(label[0] - 0x40);
    if (DriveReady(drive)) ChangeSourceDrive(drive);
}

// ---- Destination -------------------------------------------------------------------------

void SetDestinationFromSource() {
    if (FileRecord* r = CursoredFileRecord()) strcpy(AppState.rememberedDestinationName, r->name);
    SetDestination(AppState.sourceDrive, AppState.sourcePath);
}

void SwapSourceDestination() {
    if (!DriveReady(AppState.destinationDrive) || !DriveReady(AppState.sourceDrive)) return;
    WaitPointer();
    strcpy(AppState.restoreCursorRequest.name, AppState.rememberedDestinationName);
    if (FileRecord* r = CursoredFileRecord()) strcpy(AppState.rememberedDestinationName, r->name);
    char work[PathSize];
    strcpy(work, AppState.destinationPath);
    const char* directory = strlen(work) > 3 ? work + 2 : nullptr;
    ULONG oldSourceDrive = AppState.sourceDrive;
    char oldSourcePath[PathSize];
    strcpy(oldSourcePath, AppState.sourcePath);
    ULONG newDrive = AppState.destinationDrive;
    WinSetWindowPos(AppState.fileContainer, HWND_TOP, 0, 0, 0, 0, SWP_HIDE);
    ShowPath(newDrive, 0, AppState.treeContainer, AppState.directoryTree, nullptr);
    SetDestination(oldSourceDrive, oldSourcePath);
    ShowSourceFreeSpace(newDrive);
    AppState.fileList->SetDirectory(directory, AppState.sourceDrive);
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    if (directory) {
        AppState.sourcePath[0] = (char)(AppState.sourceDrive + 0x40);
        AppState.sourcePath[1] = ':';
        strcpy(AppState.sourcePath + 2, directory);
    } else {
        SetSourcePathToRoot(AppState.sourceDrive);
    }
    AppState.filesPane->SetTitleText(AppState.sourcePath);
    StartRestoreCursor();
    ArrowPointer();
}

void RefreshDisplays() {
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
    Relayout();
    RefreshVolumeLabels(3, false);
    ArrowPointer();
}

void TreeSize() {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    AppState.activePane = focus;
    HWND container = focus == AppState.treeContainer ? AppState.treeContainer : AppState.fileContainer;
    auto* r = (FileRecord*)WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST), MPFROMSHORT(CRA_SELECTED));
    if (!r || !(r->attributes & FILE_DIRECTORY)) return;
    ShowTreeSize(r->fullPath);
    // Only a file list record is the file container's to deselect; a tree
    // record keeps its selection (and may be gone after a timed refresh
    // during the box).
    if (container == AppState.fileContainer)
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SELECTED));
}

void RefreshLabels() {
    RefreshVolumeLabels(1, false);
    ULONG tip = AppState.driveTipShown;
    if (!tip || tip == 0x8000000) return;
    for (int index = 0; index < AppState.driveButtonCount && index < 26; ++index)
        if (tip == (1u << (index + 1))) {
            char letter = AppState.driveLabels[index * 4];
            if (letter >= 'A' && letter <= 'Z') WinSetWindowText(AppState.statusLine2, AppState.volumeLabels[letter - 'A'].text);
        }
}

// ---- Views, sorts, filters -----------------------------------------------------------------

void View(USHORT command) {
    RememberCursoredName();
    switch (command) {
    case 4201:
        SetView(AppState.fileList, 1);
        AppState.viewMode = 1;
        MarkView(1, AppState.menuBar);
        break;
    case 4202: ToggleDetailHeadings(); break;
    case 4203:
        SetView(AppState.fileList, 8);
        AppState.viewMode = 8;
        MarkView(8, AppState.menuBar);
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
        ShowSourceTotals(0, 0);
        break;
    case 4204:
        SetView(AppState.fileList, 4);
        AppState.viewMode = 4;
        MarkView(4, AppState.menuBar);
        break;
    case 4205:
        SetView(AppState.fileList, 16);
        AppState.viewMode = 16;
        MarkView(16, AppState.menuBar);
        break;
    }
    StartRestoreCursor();
}

void Sort(ULONG order) {
    FileRecord* r = CursoredFileRecord();
    MarkSort(order, AppState.menuBar);
    if (r) strcpy(AppState.restoreCursorRequest.name, r->name);
    StartRestoreCursor();
}

void Filter(USHORT item, ULONG bit, ULONG keep) {
    bool marked = IsMarked(item);
    if (!marked)
        AppState.attributeFilter |= bit;
    else
        AppState.attributeFilter &= keep;
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    Mark(item, !marked);
}

void ContactBox(HWND client) {
    WinMessageBox(HWND_DESKTOP, client,
                  "Source code and customised editions of Dovrel are available for a fee to be negotiated.\n\n"
                  "Dovrel Software\nPost Box 17, 0151 Oslo, Norway\ncontact@dovrel.example",
                  "Dovrel", 508, MB_OK | MB_ICONASTERISK);
}

struct Command {
    USHORT id;
    bool refused; // refused with "Please Wait!" while a copy or move runs
};

// Identifiers in the table; unknown ones do nothing.
const Command kCommands[] = {
    {4009, true}, {116, true}, {4001, true}, {103, true}, {4011, false}, {114, false}, {4002, true}, {104, true},
    {4003, true}, {102, true}, {4004, true}, {105, true}, {4008, true}, {108, true}, {4007, true}, {107, true},
    {4006, true}, {106, true}, {4010, false}, {4601, true}, {4602, true}, {111, true}, {4603, true}, {112, true},
    {4604, true}, {4605, false}, {4102, true}, {4103, true}, {4104, false}, {4105, false}, {4201, true},
    {4202, true}, {4203, true}, {4204, true}, {4205, true}, {4206, true}, {4208, true}, {4207, true},
    {4209, true}, {4214, true}, {4216, true}, {4215, true}, {4217, true}, {4211, true}, {4210, true},
    {4212, false}, {117, false}, {4213, false}, {118, false}, {4301, true}, {4302, true}, {113, true},
    {4309, true}, {115, true}, {4306, true}, {4304, true}, {109, true}, {4305, true}, {4303, true},
    {4313, true}, {110, true}, {4307, true}, {4308, true}, {4310, true}, {4311, true}, {4314, true},
    {4315, true}, {4316, true}, {4317, true}, {4312, true}, {4401, false}, {4402, false}, {101, false},
    {4502, false}, {4503, false}, {4504, false}, {4501, false}, {4505, false},
};

const Command* Find(USHORT id) {
    for (const Command& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

void Act(HWND client, USHORT id) {
    switch (id) {
    case 4009: case 116: RefreshDisplays(); break;
    case 4011: case 114: AppState.dropRequest.singleRecord = 0; break;
    case 4008: case 108: UnmarkAllFiles(); break;
    case 4007: case 107: MarkAllFiles(); break;
    case 4010: WinSendMsg(client, WM_CLOSE, nullptr, nullptr); break;
    case 4602: case 111: SetDestinationFromSource(); break;
    case 4603: case 112: SwapSourceDestination(); break;
    case 4604: TreeSize(); break;
    case 4102: ChangeSourceDrive(NeighbourDrive(+1)); break;
    case 4103: ChangeSourceDrive(NeighbourDrive(-1)); break;
    case 4104: RefreshLabels(); break;
    case 4201: case 4202: case 4203: case 4204: case 4205: View(id); break;
    case 4206: Sort(1); break;
    case 4208: Sort(2); break;
    case 4207: Sort(3); break;
    case 4209: Sort(4); break;
    case 4214: Sort(5); break;
    case 4216: Sort(6); break;
    case 4215: Sort(7); break;
    case 4217: Sort(8); break;
    case 4211: Filter(4211, 0x02, 0x35); break;
    case 4210: Filter(4210, 0x04, 0x33); break;
    case 4212: case 117: MoveDivider(true); break;
    case 4213: case 118: MoveDivider(false); break;
    case 4402: ToggleToolbar(); break;
    case 101: FlipOrientation(); break;
    case 4502: WinSendMsg(AppState.helpInstance, HM_EXT_HELP, nullptr, nullptr); break;
    case 4503: WinSendMsg(AppState.helpInstance, HM_DISPLAY_HELP, nullptr, nullptr); break;
    case 4504: WinSendMsg(AppState.helpInstance, HM_KEYS_HELP, nullptr, nullptr); break;
    case 4501: ShowAboutBox(client); break;
    case 4505: ContactBox(client); break;
    }
}

} // namespace

void DispatchCommand(HWND client, USHORT id) {
    bool busy = OperationBusy();
    if (id >= 401 && id <= 426) {
        if (busy)
            ShowOperationBusy();
        else
            DriveButton(id);
        return;
    }
    const Command* c = Find(id);
    if (!c) return;
    if (c->refused && busy) {
        ShowOperationBusy();
        return;
    }
    Act(client, id);
}
