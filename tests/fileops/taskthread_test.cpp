// Task threads: codes outside the table, and queued copies that keep their
// own parameters.
#include "app/AppState.h"
#include "fileops/TaskThread.h"
#include "panels/FileList.h"
#include "platform/bseerr.h"
#include "platform/dossem.h"
#include "platform/dosthread.h"
#include "platform/pmcnr.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/msgrecorder.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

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

TEST_F(Tasks, CodesOutsideTheTableEndTheThreadAtOnce) {
    // Started from a subdirectory: the profile the start writes joins no
    // listed directory, so the watch sends nothing while the test listens.
    start.directory = "DIR";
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
    EXPECT_TRUE(rec.Matches({}));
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
    ASSERT_TRUE(PumpUntil(
        [&] { return box.Exists(box.Host('D', "FIRST/DATA.TXT")) && box.Exists(box.Host('D', "SECOND/DATA.TXT")); }));
    EXPECT_EQ(box.ReadFile(box.Host('D', "SECOND/DATA.TXT")), "payload");
    EXPECT_FALSE(box.Exists(box.Host('D', "WRONG")));
}

} // namespace
