// Task threads: the cursor put back by name, codes outside the table, and
// queued copies that keep their own parameters.
#include "app/AppState.h"
#include "fileops/TaskThread.h"
#include "panels/FileList.h"
#include "panels/FileList.h"
#include "platform/bseerr.h"
#include "platform/dossem.h"
#include "platform/dosthread.h"
#include "platform/pmcnr.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void RestoreCursor(const char* name) {
    RestoreCursorRequest& r = AppState.restoreCursorRequest;
    r.code = TaskRestoreCursor;
    strcpy(r.name, name);
    r.container = AppState.fileContainer;
    ASSERT_EQ(StartTask(&r), 0u);
}

class Tasks : public ::testing::Test {
protected:
    Tasks() : box("CD") {}
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    Sandbox box;
    DovrelStart start;
};

TEST_F(Tasks, RestoreCursorTakesTheFirstPrefixMatchInItemOrder) {
    box.WriteFile(box.Host('C', "AB"), "1");
    box.WriteFile(box.Host('C', "ABC"), "2");
    box.WriteFile(box.Host('C', "B"), "3");
    start.profileWords["Sort"] = 5; // names descending: ABC before AB
    Start();
    RestoreCursor("ab");
    ASSERT_TRUE(PumpUntil([] { return CursoredFileName() == "ABC"; })) << CursoredFileName();
}

TEST_F(Tasks, RestoreCursorShowsAHiddenContainerEvenWithoutAMatch) {
    box.WriteFile(box.Host('C', "A.TXT"), "1");
    Start();
    WinSetWindowPos(AppState.fileContainer, HWND_TOP, 0, 0, 0, 0, SWP_HIDE);
    RestoreCursor("NOT-THERE");
    ASSERT_TRUE(PumpUntil([] { return WinIsWindowVisible(AppState.fileContainer) != 0; }));
}

TEST_F(Tasks, CodesOutsideTheTableEndTheThreadAtOnce) {
    Start();
    MessageRecorder rec;
    rec.Watch(AppState.fileContainer);
    rec.Watch(AppState.treeContainer);
    rec.Watch(AppState.statusLine2);
    for (ULONG code : {0u, 2u, 8u, 99u}) {
        TaskRequest request{code, 0, 0};
        EXPECT_EQ(StartTask(&request), 0u);
    }
    // A bare header cannot stand for the kinds that carry more.
    for (ULONG code : {TaskCopyMove, TaskRestoreCursor}) {
        TaskRequest request{code, 0, 0};
        EXPECT_EQ(StartTask(&request), (APIRET)ERROR_INVALID_PARAMETER);
    }
    DosSleep(100);
    PumpMessages();
    EXPECT_TRUE(rec.Messages().empty());
    EXPECT_TRUE(AppState.stateFlags & FileListReady);
}

TEST_F(Tasks, QueuedCopiesEachRunWithTheirOwnDestination) {
    box.WriteFile(box.Host('C', "DATA.TXT"), "payload");
    box.MakeDir(box.Host('D', "FIRST"));
    box.MakeDir(box.Host('D', "SECOND"));
    start.profileTexts["DDestination"] = "D:\\"; // not the listed directory: no refill between the copies
    Start();
    FileRecord* r = FileListRecord("DATA.TXT");
    ASSERT_NE(r, nullptr);
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED));
    // Hold the lock so that both requests queue behind it.
    DosRequestMutexSem(AppState.operationLock, SEM_INDEFINITE_WAIT);
    char first[] = "D:\\FIRST", second[] = "D:\\SECOND";
    StartCopyMove("*", first, 0, (USHORT)strlen(first), 1, AppState.fileContainer);
    StartCopyMove("*", second, 0, (USHORT)strlen(second), 1, AppState.fileContainer);
    strcpy(first, "D:\\WRONG");
    DosSleep(50);
    DosReleaseMutexSem(AppState.operationLock);
    ASSERT_TRUE(PumpUntil([&] {
        return box.Exists(box.Host('D', "FIRST/DATA.TXT")) && box.Exists(box.Host('D', "SECOND/DATA.TXT"));
    }));
    EXPECT_EQ(box.ReadFile(box.Host('D', "SECOND/DATA.TXT")), "payload");
    EXPECT_FALSE(box.Exists(box.Host('D', "WRONG")));
}

} // namespace

namespace {

TEST_F(Tasks, SweepScrollingStartsATaskOnEverySecondMovementAndCarriesTheSelection) {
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

TEST_F(Tasks, ScrollDownOnTheLastRecordOrAnEmptyListChangesNothing) {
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
