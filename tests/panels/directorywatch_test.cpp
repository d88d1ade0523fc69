// The shown directories followed as other programs change them: entries
// created, renamed, deleted and rewritten by child processes reach the file
// list within half a second without a refill (the other records, the cursor
// and the selection stay), new records stand at their place in the sort,
// the tree's open levels follow, the filter holds, updates wait while a
// copy runs, and the Refresh page says how the drive is followed.
#include "app/AppState.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "platform/pmcnr.h"
#include "resources/dvIDs.h"
#include "tests/support/busycopy.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/settingsdriver.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Runs a program with its arguments as another process does, and waits.
void RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0) << args[0];
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[0];
}

std::vector<std::string> Names(HWND container) {
    std::vector<std::string> names;
    for (auto* r = (FileRecord*)WinSendMsg(container, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER));
         r; r = (FileRecord*)WinSendMsg(container, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        names.push_back(r->name);
    return names;
}

bool Selected(const char* name) {
    FileRecord* r = FileListRecord(name);
    return r && (r->core.flRecordAttr & CRA_SELECTED);
}

std::string StatusLine2() {
    char text[200] = "";
    WinQueryWindowText(AppState.statusLine2, sizeof text, text);
    return text;
}

// Stands in for another program writing into the list's directory while a
// refill on another thread has just emptied the list: the change is made,
// its notice given time to come, and the messages run.
PFNWP containerProc;
bool changeAfterTheNextRemoval = false;
std::string changedFile;

MRESULT ChangeWhileTheListIsEmpty(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MRESULT result = containerProc(hwnd, msg, mp1, mp2);
    if (msg == CM_REMOVERECORD && changeAfterTheNextRemoval) {
        changeAfterTheNextRemoval = false;
        RunProgram({"touch", changedFile});
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < end) {
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return result;
}

class DirectoryWatch : public ::testing::Test {
protected:
    DirectoryWatch() : box("C") { start.directory = "START"; }
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
        PumpMessages();
    }
    std::string C(const std::string& path) { return box.Host('C', path); }
    void Cursor(const char* name) {
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, FileListRecord(name),
                   MPFROM2SHORT(TRUE, CRA_CURSORED));
    }
    void Select(const char* name) {
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, FileListRecord(name),
                   MPFROM2SHORT(TRUE, CRA_SELECTED));
    }
    Sandbox box;
    DovrelStart start;
};

TEST_F(DirectoryWatch, FilesCreatedRenamedAndDeletedElsewhereShowAtOnceAndTheOtherRecordsStay) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) box.WriteFile(C(name), "x");
    Start();
    Cursor("B.TXT");
    Select("D.TXT");
    FileRecord* b = FileListRecord("B.TXT");
    FileRecord* d = FileListRecord("D.TXT");

    RunProgram({"touch", C("NEW.TXT")});
    EXPECT_TRUE(PumpUntil([] { return FileListRecord("NEW.TXT") != nullptr; })) << "created";
    RunProgram({"mv", C("A.TXT"), C("Z.TXT")});
    EXPECT_TRUE(PumpUntil([] { return FileListRecord("Z.TXT") && !FileListRecord("A.TXT"); })) << "renamed";
    RunProgram({"rm", C("C.TXT")});
    EXPECT_TRUE(PumpUntil([] { return !FileListRecord("C.TXT"); })) << "deleted";

    EXPECT_EQ(Names(AppState.fileContainer),
              (std::vector<std::string>{"START\\", "B.TXT", "D.TXT", "NEW.TXT", "Z.TXT"}));
    EXPECT_EQ(FileListRecord("B.TXT"), b) << "no refill: the record is the same";
    EXPECT_EQ(FileListRecord("D.TXT"), d);
    EXPECT_EQ(CursoredFileName(), "B.TXT");
    EXPECT_TRUE(Selected("D.TXT"));
    EXPECT_EQ(StatusLine2(), "Source: 1 of 5 Files selected using 1 of 3 bytes");
}

TEST_F(DirectoryWatch, AFileWrittenElsewhereGetsItsNewSizeInItsOwnRecord) {
    box.WriteFile(C("LOG.TXT"), "1");
    Start();
    FileRecord* log = FileListRecord("LOG.TXT");
    RunProgram({"truncate", "-s", "5000", C("LOG.TXT")});
    EXPECT_TRUE(PumpUntil([log] { return log->size == 5000; }));
    EXPECT_EQ(FileListRecord("LOG.TXT"), log);
}

// A change made elsewhere is no act of the user's: the fly-over text the
// pointer shows stays, and the new totals show when the pointer leaves.
TEST_F(DirectoryWatch, AFlyOverTextStaysWhileAChangeElsewhereShowsAndTheNewTotalsComeWhenThePointerLeaves) {
    box.WriteFile(C("A.TXT"), "12");
    Start();
    auto over = [](USHORT id) { WinSendMsg(AppState.clientWindow, WM_CONTROLPOINTER, MPFROMSHORT(id), nullptr); };
    over(USHORT(400 + AppState.driveButtonCount));
    ASSERT_EQ(StatusLine2(), " Directory Bookmarks");
    RunProgram({"truncate", "-s", "5", C("NEW.TXT")});
    ASSERT_TRUE(PumpUntil([] { return FileListRecord("NEW.TXT") != nullptr; }));
    EXPECT_EQ(StatusLine2(), " Directory Bookmarks");
    over(0);
    EXPECT_EQ(StatusLine2(), "Source: 3 File(s) using 7 bytes ");
}

// A command given with the pointer on a button (a click on a drive button)
// writes the totals over the fly-over text; what changes elsewhere after
// that shows on them as usual.
TEST_F(DirectoryWatch, TotalsThatReplacedAFlyOverTextFollowChangesElsewhere) {
    box.WriteFile(C("A.TXT"), "12");
    Start();
    WinSendMsg(AppState.clientWindow, WM_CONTROLPOINTER, MPFROMSHORT(USHORT(400 + AppState.driveButtonCount)), nullptr);
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_REFRESHDISPLAY), nullptr);
    ASSERT_EQ(StatusLine2(), "Source: 2 File(s) using 2 bytes ");
    RunProgram({"truncate", "-s", "5", C("NEW.TXT")});
    EXPECT_TRUE(PumpUntil([] { return StatusLine2() == "Source: 3 File(s) using 7 bytes "; })) << StatusLine2();
}

TEST_F(DirectoryWatch, NewRecordsTakeTheirPlaceInTheSort) {
    for (const char* name : {"B.TXT", "D.TXT", "F.TXT"}) box.WriteFile(C(name), "x");
    Start();
    RunProgram({"touch", C("E.TXT"), C("A.TXT")});
    RunProgram({"mkdir", C("KEEP")});
    ASSERT_TRUE(PumpUntil([] { return FileListRecord("A.TXT") && FileListRecord("KEEP\\"); }));
    EXPECT_EQ(Names(AppState.fileContainer),
              (std::vector<std::string>{"KEEP\\", "START\\", "A.TXT", "B.TXT", "D.TXT", "E.TXT", "F.TXT"}));
}

TEST_F(DirectoryWatch, ARecordWhoseSizeChangesMovesInASizeSort) {
    start.profileWords["Sort"] = 3;
    box.WriteFile(C("S1"), "1");
    box.WriteFile(C("S2"), "22");
    box.WriteFile(C("S3"), "333");
    Start();
    FileRecord* s1 = FileListRecord("S1");
    RunProgram({"truncate", "-s", "10", C("S1")});
    EXPECT_TRUE(PumpUntil([] {
        return Names(AppState.fileContainer) == std::vector<std::string>{"START\\", "S2", "S3", "S1"};
    }));
    EXPECT_EQ(FileListRecord("S1"), s1);
}

TEST_F(DirectoryWatch, ManyChangesAtOnceStillKeepTheRecords) {
    box.WriteFile(C("FIRST.TXT"), "x");
    Start();
    Cursor("FIRST.TXT");
    FileRecord* first = FileListRecord("FIRST.TXT");
    std::vector<std::string> args = {"touch"};
    for (int i = 0; i < 1500; ++i) args.push_back(C("many" + std::to_string(i)));
    RunProgram(args);
    ASSERT_TRUE(PumpUntil([] { return Names(AppState.fileContainer).size() == 1502; }));
    EXPECT_EQ(FileListRecord("FIRST.TXT"), first);
    EXPECT_EQ(CursoredFileName(), "FIRST.TXT");
}

TEST_F(DirectoryWatch, HiddenEntriesStayOutWhileTheFilterHidesThem) {
    start.profileWords["Filters"] = 0x31;
    Start();
    RunProgram({"touch", C(".hidden"), C("shown")});
    ASSERT_TRUE(PumpUntil([] { return FileListRecord("shown") != nullptr; }));
    EXPECT_EQ(FileListRecord(".hidden"), nullptr);
}

TEST_F(DirectoryWatch, TheTreeFollowsItsOpenLevels) {
    box.MakeDir(C("OPEN/INNER"));
    Start();
    auto treeNames = [](DirRecord* parent) {
        std::vector<std::string> names;
        HWND t = AppState.treeContainer;
        auto* r =
            (DirRecord*)(parent ? WinSendMsg(t, CM_QUERYRECORD, parent, MPFROM2SHORT(CMA_FIRSTCHILD, CMA_ITEMORDER))
                                : WinSendMsg(t, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
        for (; r; r = (DirRecord*)WinSendMsg(t, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
            names.push_back(r->name);
        return names;
    };
    auto* open =
        (DirRecord*)WinSendMsg(AppState.treeContainer, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER));
    ASSERT_STREQ(open->name, "OPEN");
    AppState.directoryTree->PrepareChildLevel(open);
    AppState.directoryTree->ListLevel();
    WinSendMsg(AppState.treeContainer, CM_EXPANDTREE, open, nullptr);
    PumpMessages();
    RunProgram({"mkdir", C("ALPHA"), C("OPEN/MIDDLE")});
    EXPECT_TRUE(PumpUntil([&] {
        return treeNames(nullptr) == std::vector<std::string>{"ALPHA", "OPEN", "START"} &&
               treeNames(open) == std::vector<std::string>{"INNER", "MIDDLE"};
    }));
    EXPECT_TRUE(open->core.flRecordAttr & CRA_EXPANDED) << "the open branch stays open";
    RunProgram({"rmdir", C("OPEN/INNER")});
    EXPECT_TRUE(PumpUntil([&] { return treeNames(open) == std::vector<std::string>{"MIDDLE"}; }));
}

TEST_F(DirectoryWatch, ChangesWaitWhileACopyRunsAndShowAfterIt) {
    Start();
    {
        BusyCopy busy;
        RunProgram({"touch", C("DURING.TXT")});
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < end) PumpMessages();
        EXPECT_EQ(FileListRecord("DURING.TXT"), nullptr) << "the copy walks the records";
    }
    EXPECT_TRUE(PumpUntil([] { return FileListRecord("DURING.TXT") != nullptr; }));
}

// The refresh another copy asks for after its drop refills the list on the
// start-up task's thread; a change made meanwhile waits for the refill and
// then finds its record, rather than adding one that the refill adds again.
TEST_F(DirectoryWatch, AChangeDuringTheRefillAnotherCopyAsksForShowsOnce) {
    box.WriteFile(C("A.TXT"), "x");
    Start();
    changedFile = C("NEW.TXT");
    containerProc = WinSubclassWindow(AppState.fileContainer, ChangeWhileTheListIsEmpty);
    changeAfterTheNextRemoval = true;
    WinPostMsg(AppState.objectWindow, RefreshAfterDrop, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([] {
        return !changeAfterTheNextRemoval && (AppState.stateFlags & FileListReady) && FileListRecord("NEW.TXT");
    }));
    WinSubclassWindow(AppState.fileContainer, containerProc);
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"START\\", "A.TXT", "NEW.TXT"}));
    EXPECT_EQ(StatusLine2(), "Source: 3 File(s) using 1 bytes ");
}

// Entering a directory empties the list at once and has a task fill it:
// from that moment the list counts as being filled, so that no update in
// place comes between.
TEST_F(DirectoryWatch, AnEnteredDirectorysListCountsAsBeingFilledUntilItsTaskHasReadIt) {
    box.WriteFile(C("SUB/INNER.TXT"), "x");
    Start();
    EnterDirectory(FileListRecord("SUB\\"));
    EXPECT_FALSE(AppState.stateFlags & FileListReady);
    ASSERT_TRUE(PumpUntil([] { return (AppState.stateFlags & FileListReady) != 0; }));
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"..\\", "INNER.TXT"}));
}

TEST_F(DirectoryWatch, ARemovedDirectoryKeepsOnlyTheWayBack) {
    box.WriteFile(C("SUB/A.TXT"), "x");
    start.profileTexts["DSource"] = "C:\\SUB";
    Start();
    ASSERT_TRUE(FileListRecord("A.TXT"));
    RunProgram({"rm", "-r", C("SUB")});
    EXPECT_TRUE(PumpUntil([] { return Names(AppState.fileContainer) == std::vector<std::string>{"..\\"}; }));
}

TEST_F(DirectoryWatch, TheRefreshPageSaysTheDriveIsWatched) {
    Start();
    std::string way;
    OpenSettingsNotebook([&](HWND dlg) {
        way = FieldText(TurnToPage(dlg, 12), 2606);
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(1303), nullptr);
    });
    EXPECT_EQ(way.rfind("Drive C: (", 0), 0u) << way;
    EXPECT_NE(way.find("is watched: changes made by other programs show at once."), std::string::npos) << way;
}

} // namespace
