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

} // namespace
