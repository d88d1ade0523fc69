// What the file list cannot show is said, never dropped in silence: entries
// past the path limit are counted on the status line; a directory that
// cannot be searched (its own path too long, unreadable) keeps ".." and a
// box names it with the reason. Driven as the user does, by the container's
// notices on a started Dovrel.
#include "app/AppState.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "platform/pmcnr.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/longpath.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Text(HWND hwnd) {
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

// A double click on a directory of the file list; answers when the refresh
// task has listed it (none of these directories is empty: a directory below
// the root has "..") and shown the boxes it had to show.
void EnterFromFileList(const char* name, size_t boxesAfter) {
    FileRecord* r = FileListRecord(name);
    ASSERT_NE(r, nullptr) << name;
    NOTIFYRECORDENTER enter{AppState.fileContainer, FALSE, &r->core};
    WinSendMsg(AppState.clientWindow, WM_CONTROL, MPFROM2SHORT(302, CN_ENTER), &enter);
    ASSERT_TRUE(PumpUntil([boxesAfter] {
        return !FileListNames().empty() && (AppState.stateFlags & FileListReady) &&
               ShownMessageBoxes().size() >= boxesAfter;
    }));
    PumpMessages();
}

// The directory entered is 3,840 bytes long with its drive: it holds a
// name of 254 bytes, the longest entry the list shows, and not one of 255.
// Their host paths pass the host's PATH_MAX, so they are made by handles.
TEST(FileListGaps, EntriesPastThePathLimitAreCountedOnTheStatusLine) {
    Sandbox box("C");
    const std::string parent = LongNames(3636, 'N'), name(200, 'n');
    const std::string near = box.Host('C', LongNames(3636, 'N', '/') + "/" + name);
    ASSERT_EQ(("C:\\" + parent + "\\" + name).size(), 3840u);
    box.WriteFile(near + "/short.txt", "12345");
    box.WriteFileBelow(near, std::string(254, 'x'), "long");
    box.WriteFileBelow(near, std::string(255, 'x'), "past");
    box.MakeDirBelow(near, std::string(255, 'y'));
    DovrelStart start;
    start.profileTexts["DSource"] = "C:\\" + parent;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    size_t before = ShownMessageBoxes().size();
    EnterFromFileList((name + "\\").c_str(), before);
    EXPECT_EQ(FileListNames(), (std::vector<std::string>{"..\\", "short.txt", std::string(254, 'x')}));
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 3 File(s) using 9 bytes (2 not shown: path too long)");
    FileRecord* shortFile = FileListRecord("short.txt");
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, shortFile, MPFROM2SHORT(TRUE, CRA_SELECTED));
    EXPECT_EQ(Text(AppState.statusLine2),
              "Source: 1 of 3 Files selected using 5 of 9 bytes (2 not shown: path too long)");
    EXPECT_EQ(ShownMessageBoxes().size(), before) << "nothing failed";
    CloseDovrelForTest();
}

// "C:\", a directory of 3,888 bytes and a name of 200: 4,092 bytes, too
// long for the search pattern "\*.*" behind it.
TEST(FileListGaps, ADirectoryTooLongToSearchKeepsItsParentAndSaysSo) {
    Sandbox box("C");
    const std::string outer = LongNames(3888, 'a'), inner(200, 'b');
    box.MakeDir(box.Host('C', LongNames(3888, 'a', '/')));
    box.WriteFileBelow(box.Host('C', LongNames(3888, 'a', '/')), inner + "/hidden.txt", "x");
    DovrelStart start;
    start.profileTexts["DSource"] = "C:\\" + outer;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_EQ(FileListNames(), (std::vector<std::string>{"..\\", inner + "\\"}));
    size_t before = ShownMessageBoxes().size();
    EnterFromFileList((inner + "\\").c_str(), before + 1);
    const std::string path = "C:\\" + outer + "\\" + inner;
    ASSERT_EQ(path.size(), 4092u);
    EXPECT_EQ(FileListNames(), (std::vector<std::string>{"..\\"}));
    ASSERT_EQ(ShownMessageBoxes().size(), before + 1);
    EXPECT_EQ(ShownMessageBoxes().back().text, path + "\nPath/Filename Exceeded Maximum Length!");
    EXPECT_EQ(ShownMessageBoxes().back().caption, "ERROR!");
    // ".." leads back.
    EnterFromFileList("..\\", before + 1);
    EXPECT_EQ(FileListNames(), (std::vector<std::string>{"..\\", inner + "\\"}));
    CloseDovrelForTest();
}

DirRecord* TreeRecord(const DirRecord* parent, const char* name) {
    HWND c = AppState.treeContainer;
    auto* r = (DirRecord*)WinSendMsg(c, CM_QUERYRECORD, const_cast<DirRecord*>(parent),
                                     MPFROM2SHORT(parent ? CMA_FIRSTCHILD : CMA_FIRST, CMA_ITEMORDER));
    while (r && std::string(r->name) != name)
        r = (DirRecord*)WinSendMsg(c, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER));
    return r;
}

// Enter or a double click on a record of the tree.
void ChooseInTree(DirRecord* r) {
    WinSendMsg(AppState.treeContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_CURSORED));
    NOTIFYRECORDENTER enter{AppState.treeContainer, TRUE, &r->core};
    WinSendMsg(AppState.clientWindow, WM_CONTROL, MPFROM2SHORT(202, CN_ENTER), &enter);
    PumpMessages();
}

// Root reads every directory: the steps that enter run as nobody.
TEST(FileListGaps, AnUnreadableDirectorySaysSoAndKeepsItsParent) {
    struct passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody on this host";
    if (geteuid() != 0) GTEST_SKIP() << "only root can run a step as nobody";
    Sandbox box("C");
    box.WriteFile(box.Host('C', "LOCKED/secret.txt"), "s");
    box.WriteFile(box.Host('C', "TREE/LOCKED2/secret.txt"), "s");
    chmod(box.Root().c_str(), 0755);
    chmod(box.Drive('C').c_str(), 0755);
    chmod(box.Host('C', "LOCKED").c_str(), 0700);
    chmod(box.Host('C', "TREE/LOCKED2").c_str(), 0700);
    ASSERT_EQ(StartDovrelForTest(box), 0);
    ChooseInTree(TreeRecord(nullptr, "TREE"));
    DirRecord* locked2 = TreeRecord(TreeRecord(nullptr, "TREE"), "LOCKED2");
    ASSERT_NE(locked2, nullptr);
    size_t before = ShownMessageBoxes().size();
    ASSERT_EQ(seteuid(nobody->pw_uid), 0);
    ChooseInTree(locked2);
    std::vector<std::string> fromTree = FileListNames();
    ChooseInTree(TreeRecord(nullptr, "LOCKED"));
    std::vector<std::string> fromTreeAgain = FileListNames();
    EnterFromFileList("..\\", before + 2);
    EnterFromFileList("LOCKED\\", before + 3);
    std::vector<std::string> fromList = FileListNames();
    ASSERT_EQ(seteuid(0), 0);
    EXPECT_EQ(fromTree, (std::vector<std::string>{"..\\"}));
    EXPECT_EQ(fromTreeAgain, (std::vector<std::string>{"..\\"}));
    EXPECT_EQ(fromList, (std::vector<std::string>{"..\\"}));
    ASSERT_EQ(ShownMessageBoxes().size(), before + 3);
    EXPECT_EQ(ShownMessageBoxes()[before].text, "C:\\TREE\\LOCKED2\nAccess Denied!");
    EXPECT_EQ(ShownMessageBoxes()[before + 1].text, "C:\\LOCKED\nAccess Denied!");
    EXPECT_EQ(ShownMessageBoxes()[before + 2].text, "C:\\LOCKED\nAccess Denied!");
    CloseDovrelForTest();
}

} // namespace
