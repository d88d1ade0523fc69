#include "app/ObjectWindow.h"

#include "app/AppState.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/PaneDrop.h"
#include "panels/StatusArea.h"
#include "platform/pmwin.h"
#include "resources/dvIDs.h"

namespace {

// Set once the main thread's windows are about to go (the panes' records go
// with them); read on this thread only.
bool mainWindowsClosing = false;

// Another copy of the program wrote into our directory: show it. The tree
// and the list are rebuilt on this thread, so they count as not ready
// meanwhile: the main thread's updates in place wait for them.
void Refresh() {
    AppState.stateFlags &= ~(TreeReady | FileListReady);
    ShowSourceFreeSpace(AppState.sourceDrive);
    ShowPath(AppState.sourceDrive, 1, AppState.treeContainer, AppState.directoryTree, nullptr);
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    AppState.stateFlags |= TreeReady | FileListReady;
}

} // namespace

MRESULT ObjectWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case DropOnPane:
        if (!mainWindowsClosing) RunDropOnPane(mp1, mp2);
        return nullptr;
    case RefreshAfterDrop:
        if (!mainWindowsClosing) Refresh();
        return nullptr;
    case MainWindowsClosing: mainWindowsClosing = true; return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
