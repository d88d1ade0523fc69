// The main window layout: bar grids, bar and pane placement, the divider,
// flipping the bars and hiding the toolbar.
#include "app/AppState.h"
#include "app/Layout.h"
#include "panels/ButtonBar.h"
#include "panels/TitledPane.h"
#include "platform/pmmenu.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"

#include <gtest/gtest.h>

namespace {

// Positions are in Presentation Manager coordinates: x and y give the lower left corner and y
// grows upwards, so a bar at the top of a client 400 high has y + cy = 400. The sums in the tests
// below rest on this.
SWP PosOf(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

// Gives "x,y cxxcy", for example "0,347 900x22". Whole arrangements are compared as such strings,
// so a failure prints the differing numbers.
std::string Rect(HWND hwnd) {
    SWP s = PosOf(hwnd);
    return std::to_string(s.x) + "," + std::to_string(s.y) + " " + std::to_string(s.cx) + "x" + std::to_string(s.cy);
}

// The bars and their buttons, as text.
std::string Bars() {
    // The panes are left out because flipping twice must restore the bars exactly, while the
    // divider may come back a pixel off.
    std::string out = Rect(AppState.toolbarWindow) + " | " + Rect(AppState.driveBarWindow) + " |";
    for (USHORT i = 0; i < AppState.toolbar->Count(); ++i) out += " " + Rect(AppState.toolbar->Button(i));
    for (USHORT i = 0; i < AppState.driveBar->Count(); ++i) out += " " + Rect(AppState.driveBar->Button(i));
    return out;
}

// The bars, the buttons and the panes.
std::string Layout() {
    return Bars() + " | " + Rect(AppState.treePane->FrameWindow()) + " | " + Rect(AppState.filesPane->FrameWindow());
}

// Sizes the client through its frame: the frame grows by what the client lacks, so borders and
// menu keep their share. With a client of 640 in a frame of 650, asking for 700 sets the frame to
// 710. A failed ASSERT here leaves only this helper; the calling test goes on.
void SizeClient(LONG cx, LONG cy) {
    SWP frame = PosOf(AppState.frameWindow), client = PosOf(AppState.clientWindow);
    WinSetWindowPos(AppState.frameWindow, 0, 0, 0, frame.cx + cx - client.cx, frame.cy + cy - client.cy, SWP_SIZE);
    PumpMessages();
    ASSERT_EQ(PosOf(AppState.clientWindow).cx, cx);
    ASSERT_EQ(PosOf(AppState.clientWindow).cy, cy);
}

TEST(BarGrid, TwoLinesWhenTheButtonsDoNotFitTheClient) {
    struct Case {
        bool vertical;
        LONG n, w, h, cx, cy;
        SHORT rows, columns;
    };
    // A button takes its size plus 2 pixels along the bar: 18 * (29 + 2) = 558 fits in 558 but not
    // in 557, which gives two lines. An odd count rounds up: 5 * (24 + 2) = 130 does not fit in
    // 129, so 2 rows of 3. Vertical bars measure the height instead: 5 * (20 + 2) = 110 against
    // 109 gives 3 rows of 2.
    const Case cases[] = {
        {false, 18, 29, 29, 558, 300, 1, 18}, {false, 18, 29, 29, 557, 300, 2, 9}, {false, 18, 29, 29, 400, 300, 2, 9},
        {false, 18, 37, 37, 702, 300, 1, 18}, {false, 18, 37, 37, 701, 300, 2, 9}, {true, 18, 29, 29, 300, 557, 9, 2},
        {true, 18, 29, 29, 300, 558, 18, 1},  {false, 5, 24, 20, 129, 300, 2, 3},  {false, 5, 24, 20, 130, 300, 1, 5},
        {true, 5, 24, 20, 300, 109, 3, 2},
    };
    for (const Case& c : cases) {
        SHORT rows = 0, columns = 0;
        BarGrid(c.vertical, c.n, c.w, c.h, c.cx, c.cy, &rows, &columns);
        EXPECT_EQ(rows, c.rows) << c.n << " buttons in " << c.cx << "x" << c.cy << (c.vertical ? " vertical" : "");
        EXPECT_EQ(columns, c.columns) << c.n << " buttons in " << c.cx << "x" << c.cy;
    }
}

TEST(Layout, HorizontalBarsStandAtTheTopAndThePanesShareTheRest) {
    Sandbox box("CD");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    // One row needs 18 * (button width + 2) pixels, so 700 is enough for buttons up to 36 wide.
    SizeClient(700, 400);
    SWP toolbar = PosOf(AppState.toolbarWindow), drives = PosOf(AppState.driveBarWindow);
    // The height of a one-row toolbar. With buttons 29 high it is 31, so the toolbar starts at
    // 369, the drive bar at 347, and the panes below are 347 high.
    LONG tbh = AppState.toolbarButtonHeight + 2;
    EXPECT_EQ(AppState.toolbarRows, 1);
    EXPECT_EQ(toolbar.y, 400 - tbh);
    EXPECT_EQ(toolbar.cx, 700);
    EXPECT_EQ(drives.y, 400 - tbh - 22);
    EXPECT_EQ(drives.cy, 22);
    SWP tree = PosOf(AppState.treePane->FrameWindow()), files = PosOf(AppState.filesPane->FrameWindow());
    EXPECT_EQ(tree.x, 0);
    EXPECT_EQ(tree.cy, 400 - tbh - 22);
    EXPECT_EQ(files.x + files.cx, 700);
    EXPECT_LE(files.x - (tree.x + tree.cx), 0); // no gap at the divider
    // Buttons fill the single row from the left, 2 pixels apart.
    SWP first = PosOf(AppState.toolbar->Button(0)), second = PosOf(AppState.toolbar->Button(1));
    EXPECT_EQ(first.x, 2);
    EXPECT_EQ(first.y, 1);
    EXPECT_EQ(second.x - first.x, AppState.toolbarButtonWidth + 2);
}

TEST(Layout, NarrowClientGivesTheToolbarTwoRowsOfNine) {
    Sandbox box("C");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    // The narrowest client that still holds all 18 buttons in one row; one pixel less must fold
    // the toolbar.
    LONG limit = 18 * (AppState.toolbarButtonWidth + 2);
    SizeClient(limit, 400);
    EXPECT_EQ(AppState.toolbarRows, 1);
    SizeClient(limit - 1, 400);
    EXPECT_EQ(AppState.toolbarRows, 2);
    EXPECT_EQ(AppState.toolbarColumns, 9);
    EXPECT_EQ(AppState.toolbarExtent->height, 2 * (AppState.toolbarButtonHeight + 2));
}

TEST(Layout, DividerStopsWhereThePaneWouldReachFifteen) {
    Sandbox box("C");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    // The divider only shifts width from one pane to the other, so this sum must survive both
    // runs.
    LONG total = AppState.treeWidth + AppState.filesWidth;
    // 200 moves are more than the way to the stop needs; the surplus calls must change nothing, as
    // the single extra move below confirms.
    for (int i = 0; i < 200; ++i) MoveDivider(true);
    EXPECT_LE(AppState.filesWidth, 15);
    EXPECT_GT(AppState.filesWidth, 0);
    EXPECT_EQ(AppState.treeWidth + AppState.filesWidth, total);
    // The exact stop depends on the step size, so the test accepts 1 to 15 and then checks that
    // the value holds.
    LONG stopped = AppState.filesWidth;
    MoveDivider(true);
    EXPECT_EQ(AppState.filesWidth, stopped);
    for (int i = 0; i < 200; ++i) MoveDivider(false);
    EXPECT_LE(AppState.treeWidth, 15);
    EXPECT_GT(AppState.treeWidth, 0);
    EXPECT_EQ(AppState.treeWidth + AppState.filesWidth, total);
}

TEST(Layout, FlippingTwiceReturnsToTheFirstArrangement) {
    Sandbox box("CDE");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    SizeClient(700, 500);
    std::string before = Bars();
    LONG treeBefore = PosOf(AppState.treePane->FrameWindow()).cx;
    FlipOrientation();
    // Bit 1 of toolBarPos means vertical bars, bit 2 a hidden toolbar.
    EXPECT_EQ(AppState.toolBarPos & 1, 1u);
    SWP toolbar = PosOf(AppState.toolbarWindow), drives = PosOf(AppState.driveBarWindow);
    EXPECT_EQ(toolbar.x + toolbar.cx, 700); // at the right edge
    EXPECT_EQ(toolbar.cy, 500);
    EXPECT_EQ(drives.x + drives.cx, toolbar.x); // just left of the toolbar
    // A client 500 high is too low for 18 buttons of 29 (558), which then stand in 9 rows and 2
    // columns.
    EXPECT_GT(AppState.toolbarRows, AppState.toolbarColumns);
    EXPECT_EQ(PosOf(AppState.filesPane->FrameWindow()).x + PosOf(AppState.filesPane->FrameWindow()).cx, drives.x);
    // The first button stands at the top of the right column.
    SWP first = PosOf(AppState.toolbar->Button(0));
    // The column nearest the right edge is filled first. With two columns of 31 the bar is 62 wide
    // and the first button stands at x = 31.
    EXPECT_EQ(first.x, toolbar.cx - (AppState.toolbarButtonWidth + 2));
    EXPECT_EQ(first.y, 500 - (AppState.toolbarButtonHeight + 2));
    FlipOrientation();
    EXPECT_EQ(AppState.toolBarPos & 1, 0u);
    EXPECT_EQ(Bars(), before);
    // The divider keeps its share, up to the rounding of the two re-layouts.
    EXPECT_NEAR(PosOf(AppState.treePane->FrameWindow()).cx, treeBefore, 1);
}

TEST(Layout, HidingTheToolbarMovesTheDriveBarUpAndKeepsTheFrameWidth) {
    Sandbox box("CD");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    SizeClient(700, 400);
    LONG frameWidth = PosOf(AppState.frameWindow).cx;
    LONG tbh = AppState.toolbarButtonHeight + 2;
    // Includes the panes, since showing the toolbar again must restore them to the pixel too.
    std::string shown = Layout();
    ToggleToolbar();
    PumpMessages();
    EXPECT_EQ(AppState.toolBarPos & 2, 2u);
    // With no toolbar above it, the drive bar takes the top 22 pixels and the panes gain the
    // toolbar's height.
    EXPECT_EQ(PosOf(AppState.driveBarWindow).y, 400 - 22);
    EXPECT_EQ(PosOf(AppState.treePane->FrameWindow()).cy, 400 - 22);
    EXPECT_EQ(PosOf(AppState.frameWindow).cx, frameWidth);
    // TRUE makes the query search the submenus as well. The answer holds only the attributes asked
    // for, here the check mark, which must follow the toolbar's visibility.
    ULONG attr = LONGFROMMR(
        WinSendMsg(AppState.menuBar, MM_QUERYITEMATTR, MPFROM2SHORT(IDM_TOOLBAR, TRUE), MPFROMSHORT(MIA_CHECKED)));
    EXPECT_EQ(attr & MIA_CHECKED, 0u);
    ToggleToolbar();
    PumpMessages();
    EXPECT_EQ(AppState.toolBarPos & 2, 0u);
    EXPECT_EQ(PosOf(AppState.driveBarWindow).y, 400 - tbh - 22);
    EXPECT_EQ(PosOf(AppState.frameWindow).cx, frameWidth);
    EXPECT_EQ(Layout(), shown);
    attr = LONGFROMMR(
        WinSendMsg(AppState.menuBar, MM_QUERYITEMATTR, MPFROM2SHORT(IDM_TOOLBAR, TRUE), MPFROMSHORT(MIA_CHECKED)));
    EXPECT_EQ(attr & MIA_CHECKED, MIA_CHECKED);
}

// A window too narrow for the drive buttons in a row folds the drive bar in
// two; widened again, the bar is a row along the top again, as the toolbar's
// orientation says, not a column behind the panes.
TEST(Layout, DriveBarFoldedByANarrowWindowIsARowAgainWhenWidened) {
    Sandbox box("CDE");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    ASSERT_EQ(AppState.driveButtonCount, 4);
    // Four buttons of 24 would need 4 * 26 = 104 pixels, so 100 forces two rows of two.
    SizeClient(100, 400);
    EXPECT_EQ(AppState.driveBarRows, 2);
    EXPECT_EQ(AppState.driveBarColumns, 2);
    SizeClient(900, 400);
    EXPECT_EQ(AppState.driveBarRows, 1);
    EXPECT_EQ(AppState.driveBarColumns, 4);
    EXPECT_EQ(Rect(AppState.driveBarWindow),
              "0," + std::to_string(400 - (AppState.toolbarButtonHeight + 2) - 22) + " 900x22");
    // The panes reach the right edge, so no column is set aside for the drive bar.
    EXPECT_EQ(PosOf(AppState.filesPane->FrameWindow()).x + PosOf(AppState.filesPane->FrameWindow()).cx, 900);
}

TEST(Layout, StoredHiddenToolbarStartsHidden) {
    Sandbox box("C");
    DovrelStart start;
    // 3 is 1 + 2: vertical and hidden together.
    start.profileWords["ToolBarPos"] = 3;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    EXPECT_EQ(AppState.toolbarSpec->buttonWidth, 0);
    // A hidden toolbar must take no room in either direction, or the drive bar could not touch the
    // right edge.
    EXPECT_EQ(AppState.toolbarExtent->width + AppState.toolbarExtent->height, 0);
    SWP client = PosOf(AppState.clientWindow), drives = PosOf(AppState.driveBarWindow);
    EXPECT_EQ(drives.x + drives.cx, client.cx); // a vertical drive bar at the right edge
}

TEST(Layout, WideningKeepsTheTreePanesShare) {
    Sandbox box("C");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    SizeClient(600, 400);
    double share = double(PosOf(AppState.treePane->FrameWindow()).cx) / 600;
    SizeClient(1200, 400);
    // The tolerance of 0.01 allows 12 pixels at a width of 1200, enough for rounding in the
    // layout.
    EXPECT_NEAR(double(PosOf(AppState.treePane->FrameWindow()).cx) / 1200, share, 0.01);
}

TEST(Layout, StoredDividerGivesTheTreeWidth) {
    Sandbox box("C");
    DovrelStart start;
    start.profileWords["DividerPos"] = 123;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    EXPECT_EQ(AppState.treeWidth, 123);
    // The pane widths are shares of referenceWidth, so the files pane gets what the tree leaves.
    EXPECT_EQ(AppState.filesWidth, AppState.referenceWidth - 123);
}

TEST(Layout, StoredDividerOutsideTheClientGivesWayToAThird) {
    Sandbox box("C");
    // Wider than the client, and negative (stored from a client the bars filled).
    for (ULONG stored : {5000u, ULONG(-40)}) {
        DovrelStart start;
        start.profileWords["DividerPos"] = stored;
        // The result comes back as a string, so both findings are put into words inside and
        // compared outside.
        std::string got = RunInChild([&] {
            StartDovrelForTest(box, start);
            // Integer division, as in the layout: a referenceWidth of 1000 gives 333.
            bool third = AppState.treeWidth == AppState.referenceWidth / 3;
            bool room =
                PosOf(AppState.treePane->FrameWindow()).cx > 0 && PosOf(AppState.filesPane->FrameWindow()).cx > 0;
            return std::string(third ? "third" : "not third") + (room ? " room" : " no room");
        });
        // The cast shows the wrapped unsigned value as -40 again.
        EXPECT_EQ(got, "third room") << LONG(stored);
    }
}

// The divider stops with the files pane at 15 units or less; the next start
// in the same window keeps it there.
TEST(Layout, DividerMovedAllTheWayRightIsKeptByTheNextStart) {
    Sandbox box("C");
    DovrelStart start;
    // The first run moves the divider and closes. Since start holds no DividerPos, the second
    // start can only find the position in what the first left in the shared box.
    std::string moved = RunInChild([&] {
        StartDovrelForTest(box, start);
        for (int i = 0; i < 200; ++i) MoveDivider(true);
        std::string widths = std::to_string(AppState.treeWidth) + " " + std::to_string(AppState.filesWidth);
        CloseDovrelForTest();
        return widths;
    });
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    EXPECT_EQ(std::to_string(AppState.treeWidth) + " " + std::to_string(AppState.filesWidth), moved);
    // Guards the comparison above, which would also hold if the divider had not moved at all.
    EXPECT_LE(AppState.filesWidth, 15);
}

TEST(Layout, WithoutStoredDividerTheTreeGetsAThird) {
    Sandbox box("C");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    // The same third that replaces an unusable stored position.
    EXPECT_EQ(AppState.treeWidth, AppState.referenceWidth / 3);
}

} // namespace
