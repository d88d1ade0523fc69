// Scrolling during a selection sweep: the ScrollLock paces the scroll tasks,
// which carry the selection along and stop at the ends of the list.
#include "app/AppState.h"
#include "panels/FileList.h"
#include "panels/SweepScroll.h"
#include "platform/pmcnr.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <gtest/gtest.h>

namespace {

class SweepScroll : public ::testing::Test {
protected:
    SweepScroll() : box("CD") {}
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    Sandbox box;
    DovrelStart start;
};

TEST_F(SweepScroll, StartsATaskOnEverySecondMovementAndCarriesTheSelection) {
    for (const char* name : {"A", "B", "C", "D"}) box.WriteFile(box.Host('C', name), "1");
    Start();
    FileRecord* a = FileListRecord("A");
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, a, MPFROM2SHORT(TRUE, CRA_CURSORED));
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, a, MPFROM2SHORT(TRUE, CRA_SELECTED));
    ScrollForSweep(true); // starts a task, the main thread keeps the lock
    EXPECT_EQ(AppState.ScrollActive, 1u);
    ASSERT_TRUE(PumpUntil([] { return AppState.ScrollActive == 0; }));
    EXPECT_EQ(CursoredFileName(), "B");
    EXPECT_TRUE(FileListRecord("B")->core.flRecordAttr & CRA_SELECTED) << "the sweep's selection grows with the scroll";
    ScrollForSweep(true); // the lock is still owned: released, nothing started
    EXPECT_EQ(AppState.ScrollActive, 0u);
    ScrollForSweep(true);
    ASSERT_TRUE(PumpUntil([] { return AppState.ScrollActive == 0; }));
    EXPECT_EQ(CursoredFileName(), "C");
}

TEST_F(SweepScroll, DownOnTheLastRecordOrAnEmptyListChangesNothing) {
    box.WriteFile(box.Host('C', "ONLY"), "1");
    Start();
    FileRecord* only = FileListRecord("ONLY");
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, only, MPFROM2SHORT(TRUE, CRA_CURSORED));
    ScrollForSweep(true);
    ASSERT_TRUE(PumpUntil([] { return AppState.ScrollActive == 0; }));
    EXPECT_EQ(CursoredFileName(), "ONLY");
    AppState.fileList->Clear();
    ScrollForSweep(true); // releases the lock from the last start
    ScrollForSweep(true);
    ASSERT_TRUE(PumpUntil([] { return AppState.ScrollActive == 0; }));
    EXPECT_EQ(CursoredFileName(), "");
}

// The file container's own procedure does the sweep: mouse moves in a band
// along its lower or upper edge, while it holds the capture (button 1 is
// down on it), scroll it down or up.
TEST_F(SweepScroll, MovesAtTheEdgesOfTheCapturedListScrollItBothWays) {
    for (const char* name : {"M1", "M2", "M3", "M4", "M5"}) box.WriteFile(box.Host('C', name), "1");
    Start();
    HWND list = AppState.fileContainer;
    FileRecord* m3 = FileListRecord("M3");
    WinSendMsg(list, CM_SETRECORDEMPHASIS, m3, MPFROM2SHORT(TRUE, CRA_CURSORED));
    WinSendMsg(list, CM_SETRECORDEMPHASIS, m3, MPFROM2SHORT(TRUE, CRA_SELECTED));
    SWP place;
    WinQueryWindowPos(list, &place);
    auto move = [&](LONG y) {
        WinSendMsg(list, WM_MOUSEMOVE, MPFROM2SHORT(20, SHORT(y)), nullptr);
        PumpUntil([] { return AppState.ScrollActive == 0; });
    };
    // Without the capture nothing scrolls.
    move(2);
    EXPECT_EQ(CursoredFileName(), "M3");
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, list));
    move(place.cy / 2); // the middle
    EXPECT_EQ(CursoredFileName(), "M3");
    move(2);
    EXPECT_EQ(CursoredFileName(), "M4");
    move(2); // every second move
    move(2);
    EXPECT_EQ(CursoredFileName(), "M5");
    EXPECT_TRUE(FileListRecord("M5")->core.flRecordAttr & CRA_SELECTED);
    // The pacing goes on: the first move up only releases the lock.
    move(place.cy - 2);
    EXPECT_EQ(CursoredFileName(), "M5");
    move(place.cy - 2);
    EXPECT_EQ(CursoredFileName(), "M4");
    move(place.cy - 2);
    move(place.cy - 2);
    EXPECT_EQ(CursoredFileName(), "M3");
    WinSetCapture(HWND_DESKTOP, 0);
}

} // namespace
