// The placement of the toolbar, the drive bar and the two panes in the main
// client window. Pane sizes are held in reference units (the client size
// when the panes were made); the panes scale them to the current size.
#include "app/Layout.h"

#include "app/AppState.h"
#include "app/Check.h"
#include "panels/ButtonBar.h"
#include "panels/TitledPane.h"
#include "platform/pmmenu.h"
#include "resources/dvIDs.h"

#include <utility>

namespace {

constexpr LONG DividerStep = 15;

SWP ClientSize() {
    SWP client{};
    WinQueryWindowPos(AppState.clientWindow, &client);
    return client;
}

LONG WidthTaken() { return AppState.toolbarExtent->width + AppState.driveBarExtent->width; }
LONG HeightTaken() { return AppState.toolbarExtent->height + AppState.driveBarExtent->height; }

void SizePanes() {
    AppState.treePane->SetPaneProportions(AppState.treeWidth, AppState.treeHeight);
    AppState.filesPane->SetPaneProportions(AppState.filesWidth, AppState.filesHeight);
}

// A bar gets the grid that fits the client in the orientation the toolbar
// setting gives both bars. Its present shape does not say: a narrow window
// folds four drive buttons into two rows of two, which is as tall as wide.
void FitGrid(SHORT* rows, SHORT* columns, LONG count, LONG w, LONG h, const SWP& client) {
    BarGrid(AppState.toolBarPos & BarsVertical, count, w, h, client.cx, client.cy, rows, columns);
}

void MarkToolbarItem(bool checked) {
    WinSendMsg(AppState.menuBar, MM_SETITEMATTR, MPFROM2SHORT(IDM_TOOLBAR, TRUE),
               MPFROM2SHORT(MIA_CHECKED, checked ? MIA_CHECKED : 0));
}

} // namespace

void PlaceAll() {
    SWP client = ClientSize();
    if (AppState.stateFlags & DriveBarMade)
        *AppState.driveBarExtent = AppState.driveBar->PlaceBar(client.cx, client.cy);
    if (AppState.stateFlags & ToolbarMade) *AppState.toolbarExtent = AppState.toolbar->PlaceBar(client.cx, client.cy);
    if ((AppState.stateFlags & (TreePaneMade | FilesPaneMade)) == (TreePaneMade | FilesPaneMade)) {
        LONG dx = WidthTaken(), dy = HeightTaken();
        AppState.treePane->PlacePane(dx, dy);
        AppState.filesPane->PlacePane(dx, dy);
    }
}

void Relayout() {
    Check(AppState.toolbar && AppState.driveBar && AppState.treePane && AppState.filesPane,
          "Relayout before the bars and panes exist");
    SWP client = ClientSize();
    FitGrid(&AppState.toolbarRows, &AppState.toolbarColumns, AppState.toolbarRows * AppState.toolbarColumns,
            AppState.toolbarButtonWidth, AppState.toolbarButtonHeight, client);
    FitGrid(&AppState.driveBarRows, &AppState.driveBarColumns, AppState.driveButtonCount, AppState.driveButtonWidth,
            AppState.driveButtonHeight, client);
    AppState.driveBarSpec->otherRows = USHORT(AppState.toolbarRows);
    AppState.driveBarSpec->otherColumns = USHORT(AppState.toolbarColumns);
    *AppState.toolbarExtent =
        AppState.toolbar->SetRowsColumns(USHORT(AppState.toolbarRows), USHORT(AppState.toolbarColumns));
    *AppState.driveBarExtent =
        AppState.driveBar->SetRowsColumns(USHORT(AppState.driveBarRows), USHORT(AppState.driveBarColumns));

    LONG shared = AppState.referenceWidth - WidthTaken();
    long long both = (long long)AppState.treeWidth + AppState.filesWidth;
    // Both shares 0 only when nothing was left for the panes: keep the divider.
    if (both > 0) AppState.treeWidth = LONG(shared * (long long)AppState.treeWidth / both);
    AppState.treeHeight = AppState.referenceHeight - HeightTaken();
    AppState.filesWidth = shared - AppState.treeWidth;
    AppState.filesHeight = AppState.treeHeight;
    SizePanes();
    PlaceAll();
}

void FlipOrientation() {
    AppState.toolBarPos ^= BarsVertical;
    std::swap(AppState.toolbarRows, AppState.toolbarColumns);
    std::swap(AppState.driveBarRows, AppState.driveBarColumns);
    Relayout();
}

void ToggleToolbar() {
    ButtonBarSpec* toolbar = AppState.toolbarSpec;
    ButtonBarSpec* driveBar = AppState.driveBarSpec;
    bool show = toolbar->buttonWidth < 3;
    USHORT w = show ? USHORT(AppState.toolbarButtonWidth) : 0;
    USHORT h = show ? USHORT(AppState.toolbarButtonHeight) : 0;
    toolbar->buttonWidth = w;
    toolbar->buttonHeight = h;
    driveBar->otherButtonWidth = w;
    driveBar->otherButtonHeight = h;
    MarkToolbarItem(show);
    if (show)
        AppState.toolBarPos &= ~ToolbarHidden;
    else
        AppState.toolBarPos |= ToolbarHidden;
    PlaceAll();
    // A size change makes the client's WM_SIZE lay the bars out anew, which
    // moves the drive bar to the toolbar's edge or back.
    SWP frame{};
    WinQueryWindowPos(AppState.frameWindow, &frame);
    WinSetWindowPos(AppState.frameWindow, HWND_TOP, 0, 0, frame.cx + 1, frame.cy, SWP_SIZE);
    WinSetWindowPos(AppState.frameWindow, HWND_TOP, 0, 0, frame.cx, frame.cy, SWP_SIZE);
}

void MoveDivider(bool toRight) {
    LONG& shrinking = toRight ? AppState.filesWidth : AppState.treeWidth;
    LONG& growing = toRight ? AppState.treeWidth : AppState.filesWidth;
    if (shrinking > DividerStep) {
        shrinking -= DividerStep;
        growing += DividerStep;
    }
    SizePanes();
    PlaceAll();
}
