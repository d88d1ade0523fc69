// TitledPane: proportional placement, the windows inside, title texts and colours.
#include "panels/TitledPane.h"
#include "platform/pmwin.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

namespace {

MRESULT ParentProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

// The parent is created visible because WinIsWindowVisible also takes the parents into account:
// under a hidden one, the visibility checks on title and container would fail.
HWND MakeParent(LONG cx, LONG cy) {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "PaneTestParent", ParentProc, 0, 8);
    return WinCreateWindow(HWND_DESKTOP, "PaneTestParent", "", WS_VISIBLE, 0, 0, cx, cy, 0, HWND_TOP, 1, nullptr,
                           nullptr);
}

SWP PosOf(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

// The result is the first argument times the second, divided by the third and rounded up.
TEST(ScaledShare, RoundsUp) {
    EXPECT_EQ(ScaledShare(1160, 320, 960), 387); // 386.67
    EXPECT_EQ(ScaledShare(1160, 640, 960), 774); // 773.33
    EXPECT_EQ(ScaledShare(960, 320, 960), 320);  // exact
    // The product is 10,000,000,000, too large for 32 bits, while the quotient 1428571428.57
    // rounded up still fits. The multiplication therefore has to be done in a wider type.
    EXPECT_EQ(ScaledShare(100000, 100000, 7), 1428571429);
    // A reference of zero gives 0 instead of a division by zero.
    EXPECT_EQ(ScaledShare(0, 0, 0), 0); // bars took the whole reference width
}

TEST(TitledPane, PanesScaleTheirSharesAndOverlapByOnePixel) {
    Sandbox box("C");
    HWND parent = MakeParent(1200, 700);
    TitledPane left(parent, 200, 0, 0, 320, 600, 1000, 640, " ");
    TitledPane right(parent, 300, 320, 0, 640, 600, 1000, 640, "C:\\");
    // The 40 is taken off both the parent's and the reference width: 1200 - 40 = 1160 and 1000 -
    // 40 = 960. The left share is then 1160 * 320 / 960 = 386.67, rounded up to 387.
    left.PlacePane(40, 40);
    right.PlacePane(40, 40);
    SWP l = PosOf(left.FrameWindow()), r = PosOf(right.FrameWindow());
    EXPECT_EQ(l.x, 0);
    EXPECT_EQ(l.cx, 387);
    EXPECT_EQ(r.cx, 774);
    // Both widths are rounded up, and 387 + 774 = 1161 is one more than the 1160 available.
    // Starting at 386, the right pane shares one pixel column with the left and ends exactly at
    // 1160.
    EXPECT_EQ(r.x, 386);
    EXPECT_EQ(l.y, 0);
    EXPECT_EQ(l.cy, 660); // the whole available height whatever the height share
    EXPECT_EQ(r.cy, 660);
}

TEST(TitledPane, ContainerAndTitleSitInsideTheFrame) {
    Sandbox box("C");
    HWND parent = MakeParent(400, 300);
    TitledPane pane(parent, 300, 0, 0, 400, 300, 400, 300, "C:\\WORK");
    pane.PlacePane(0, 0);
    SWP title = PosOf(pane.TitleWindow()), frame = PosOf(pane.FrameWindow());
    // The pane's id goes to its frame window; the title takes the next number and the container
    // the one after it.
    EXPECT_EQ(WinQueryWindowUShort(pane.TitleWindow(), QWS_ID), 301);
    EXPECT_EQ(WinQueryWindowUShort(pane.FrameWindow(), QWS_ID), 300);
    EXPECT_EQ(frame.cx, 400);
    EXPECT_EQ(title.x, 1);
    // 18 is the title's 17 rows and one row left free for the frame's top edge.
    EXPECT_EQ(title.y, frame.cy - 18);
    EXPECT_EQ(title.cx, 398);
    EXPECT_EQ(title.cy, 17);
    EXPECT_TRUE(WinIsWindowVisible(pane.TitleWindow()));
    SWP c = PosOf(pane.Container());
    EXPECT_EQ(WinQueryWindowUShort(pane.Container(), QWS_ID), 302);
    EXPECT_EQ(c.x, 1);
    EXPECT_EQ(c.y, 1);
    EXPECT_EQ(c.cx, frame.cx - 2);
    // 19 is the title's 17 rows and one row each for the frame's top and bottom edges, so the
    // container ends exactly where the title begins.
    EXPECT_EQ(c.cy, frame.cy - 19);
    EXPECT_TRUE(WinIsWindowVisible(pane.Container()));
    char text[64] = "";
    WinQueryWindowText(pane.TitleWindow(), sizeof text, text);
    EXPECT_STREQ(text, "C:\\WORK");
    pane.SetTitleText("D:\\");
    WinQueryWindowText(pane.TitleWindow(), sizeof text, text);
    EXPECT_STREQ(text, "D:\\");
}

TEST(TitledPane, TopAlignedPaneKeepsItsTitleAlongItsOwnTopEdge) {
    Sandbox box("C");
    HWND parent = MakeParent(400, 300);
    // The fourth argument, 1 here and 0 in the other tests, aligns the pane with the parent's top:
    // 300 - 100 = 200 for its y.
    TitledPane pane(parent, 200, 0, 1, 400, 100, 400, 300, " ");
    pane.PlacePane(0, 0);
    SWP frame = PosOf(pane.FrameWindow()), title = PosOf(pane.TitleWindow()), c = PosOf(pane.Container());
    EXPECT_EQ(frame.y, 200);
    EXPECT_EQ(frame.cy, 100);
    // Title and container are placed in the same coordinates as the frame, so the frame's own y is
    // part of theirs: 200 + 100 - 18 = 282 for the title. With a pane at y 0 this would not show.
    EXPECT_EQ(title.y, frame.y + frame.cy - 18);
    EXPECT_EQ(c.y, frame.y + 1);
    EXPECT_EQ(c.y + c.cy, title.y); // the title sits on the container, not inside it
}

TEST(TitledPane, TitleColoursAndFont) {
    Sandbox box("C");
    HWND parent = MakeParent(400, 300);
    TitledPane pane(parent, 200, 0, 0, 400, 300, 400, 300, " ");
    ULONG colour = 0, id = 0;
    // Nothing has been set on the pane yet, so these are the colours and font the constructor
    // gives the title itself, without inherited values.
    WinQueryPresParam(pane.TitleWindow(), PP_BACKGROUNDCOLOR, 0, &id, sizeof colour, &colour, QPF_NOINHERIT);
    EXPECT_EQ(colour, 0x8CBCDCu);
    WinQueryPresParam(pane.TitleWindow(), PP_FOREGROUNDCOLOR, 0, &id, sizeof colour, &colour, QPF_NOINHERIT);
    EXPECT_EQ(colour, 0x040418u);
    char font[32] = "";
    WinQueryPresParam(pane.TitleWindow(), PP_FONTNAMESIZE, 0, &id, sizeof font, font, QPF_NOINHERIT);
    EXPECT_STREQ(font, "5.System VIO");
    // The background is the second argument. Colours and font are read back to show that the
    // setters replace the constructor's values.
    pane.SetTitleColours(0x040424, 0xDCDCDC);
    pane.SetTitleFont("10.Helv");
    WinQueryPresParam(pane.TitleWindow(), PP_BACKGROUNDCOLOR, 0, &id, sizeof colour, &colour, QPF_NOINHERIT);
    EXPECT_EQ(colour, 0xDCDCDCu);
    WinQueryPresParam(pane.TitleWindow(), PP_FONTNAMESIZE, 0, &id, sizeof font, font, QPF_NOINHERIT);
    EXPECT_STREQ(font, "10.Helv");
}

} // namespace
