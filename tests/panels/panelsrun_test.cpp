// The panels in the started program: the stored view and order applied at
// start-up, the totals of the status line (64-bit), entering a directory
// filled by the refresh task, and the tree choosing a directory.
#include "app/AppState.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/SortViews.h"
#include "platform/dosthread.h"
#include "platform/pmmenu.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Starts the whole program on a sandbox drive and checks what its panels show, reading records,
// menu marks and window texts back by message. Each test fills the sandbox before
// StartDovrelForTest, because the start already lists the directory, and ends with
// CloseDovrelForTest. Steps that are finished inside a sent message are checked at once; those
// that post messages or use the refresh task need PumpMessages or PumpUntil first. The start
// writes a profile into its start directory, so tests that count entries start from a
// subdirectory.
std::string Text(HWND hwnd) {
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

// Used for the tree as well, whose records are DirRecord: reading them through FileRecord relies
// on both types keeping name at the same place. Keep that in mind when changing either record.
std::vector<std::string> Names(HWND container, const FileRecord* parent = nullptr) {
    std::vector<std::string> names;
    auto query = [&](const void* from, USHORT command) {
        return static_cast<FileRecord*>(
            WinSendMsg(container, CM_QUERYRECORD, const_cast<void*>(from), MPFROM2SHORT(command, CMA_ITEMORDER)));
    };
    for (FileRecord* r = parent ? query(parent, CMA_FIRSTCHILD) : query(nullptr, CMA_FIRST); r; r = query(r, CMA_NEXT))
        names.push_back(r->name);
    return names;
}

// Searches the top level only and answers null when the name is missing. Directories in the file
// list are named with a trailing backslash, as in "DIR\\", but in the tree without one.
FileRecord* Record(HWND container, const char* name) {
    for (auto* r = static_cast<FileRecord*>(
             WinSendMsg(container, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
         r;
         r = static_cast<FileRecord*>(WinSendMsg(container, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))))
        if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
}

ULONG WindowAttributes(HWND container) {
    CNRINFO info{};
    WinSendMsg(container, CM_QUERYCNRINFO, &info, MPFROMSHORT(sizeof info));
    return info.flWindowAttr;
}

// The mask leaves only the checked bit in the answer, so the result is non-null exactly when the
// item is checked. TRUE includes the submenus.
bool Marked(HWND menu, USHORT item) {
    return WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE), MPFROMSHORT(MIA_CHECKED)) != nullptr;
}

} // namespace

TEST(PanelsRun, StartUpAppliesTheStoredViewAndOrder) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "SMALL.TXT"), "1");
    box.WriteFile(box.Host('C', "LARGE.TXT"), "12345");
    box.MakeDir(box.Host('C', "DIR"));
    DovrelStart start;
    start.profileWords["View"] = ViewIcons;
    start.profileWords["Sort"] = SortSizeDescending;
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    // Compares the whole attribute word, so a flag too many fails as well as one missing.
    EXPECT_EQ(WindowAttributes(AppState.fileContainer), 0x44012u);
    EXPECT_TRUE(Marked(AppState.menuBar, IDM_ICONSVIEW));
    EXPECT_FALSE(Marked(AppState.menuBar, IDM_DETAILSVIEW));
    EXPECT_TRUE(Marked(AppState.menuBar, IDM_SORTSIZEDOWN));
    // The profile the start read lies in the listed start-up directory too.
    std::vector<std::string> names = Names(AppState.fileContainer);
    // Removed because the test knows neither its size nor, therefore, its place in an order by
    // size.
    std::erase(names, "Dovrel.ini");
    // The directory comes ahead of the files although the order is by size; among the files, 5
    // bytes precede 1.
    EXPECT_EQ(names, (std::vector<std::string>{"DIR\\", "LARGE.TXT", "SMALL.TXT"}));
    EXPECT_NE(Record(AppState.fileContainer, "LARGE.TXT")->core.hptrIcon, 0u);
    EXPECT_EQ(Names(AppState.treeContainer), (std::vector<std::string>{"DIR"}));
    CloseDovrelForTest();
}

TEST(PanelsRun, MarkAllFilesShowsSixtyFourBitTotalsInTheStatusLine) {
    Sandbox box("C");
    int fd = open(box.Host('C', "BIG.BIN").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Extending an empty file this way gives it its length without writing data. The ull suffix
    // matters: 5 << 30 does not fit a 32-bit int.
    ASSERT_EQ(ftruncate(fd, off_t(5ull << 30)), 0);
    close(fd);
    box.WriteFile(box.Host('C', "A.TXT"), "1234");
    box.MakeDir(box.Host('C', "DIR"));
    // Started from DIR: the profile the start writes there is no entry of
    // the listed root, which the list would show as soon as it appears.
    DovrelStart start;
    start.directory = "DIR";
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    MarkAllFiles();
    // 5 x 2^30 is 5,368,709,120, plus 4 for A.TXT. Cut to 32 bits the sum would read
    // 1,073,741,828, so a narrow variable anywhere on the way shows up here. DIR is among the 3
    // entries but is not marked.
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 2 of 3 Files selected using 5,368,709,124 of 5,368,709,124 bytes");
    UnmarkAllFiles();
    // The space at the end belongs to the expected text.
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 3 File(s) using 5,368,709,124 bytes ");
    CloseDovrelForTest();
}

// The totals follow each change of the selection, whoever makes it: the
// program's messages, the Space key, Mark All Files (which leaves a selected
// directory selected) and a refill.
TEST(PanelsRun, SelectionTotalsFollowEveryEmphasisChange) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "A.TXT"), "1234");
    box.WriteFile(box.Host('C', "B.TXT"), "123");
    box.MakeDir(box.Host('C', "DIR"));
    // Started from DIR: the profile the start writes is no entry of the
    // listed root, which the watched list would show whenever it appears.
    DovrelStart start;
    start.directory = "DIR";
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    HWND files = AppState.fileContainer;
    // The record is looked up by name on each call, so no pointer is kept across the refill below.
    // The totals must be right when the send returns, as nothing is pumped before the checks.
    auto select = [files](const char* name, bool on) {
        WinSendMsg(files, CM_SETRECORDEMPHASIS, Record(files, name), MPFROM2SHORT(on, CRA_SELECTED));
    };
    select("DIR\\", true);
    // A directory counts as one of the "Files" but adds no bytes: DIR gives 1 and 0, then B.TXT
    // makes it 2 and 3.
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 1 of 3 Files selected using 0 of 7 bytes");
    select("B.TXT", true);
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 2 of 3 Files selected using 3 of 7 bytes");
    MarkAllFiles();
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 2 of 3 Files selected using 7 of 7 bytes");
    select("A.TXT", false);
    // What remains is DIR with 0 bytes and B.TXT with 3, which shows that Mark All Files did not
    // deselect the directory.
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 2 of 3 Files selected using 3 of 7 bytes");
    // Space acts on the record with the cursor, so the cursor must be put on A.TXT before the key
    // is sent.
    WinSendMsg(files, CM_SETRECORDEMPHASIS, Record(files, "A.TXT"), MPFROM2SHORT(TRUE, CRA_CURSORED));
    WinSendMsg(files, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_SPACE));
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 3 of 3 Files selected using 7 of 7 bytes");
    select("DIR\\", false);
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 2 of 3 Files selected using 7 of 7 bytes");
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_REFRESHDISPLAY), nullptr);
    PumpMessages();
    // The refill starts from no selection.
    select("A.TXT", true);
    // Had the old selection or its sums survived the refill, the count would be above 1 or the
    // bytes above 4.
    EXPECT_EQ(Text(AppState.statusLine2), "Source: 1 of 3 Files selected using 4 of 7 bytes");
    CloseDovrelForTest();
}

TEST(PanelsRun, EnteredDirectoryIsFilledByTheRefreshTask) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "SUB/INNER.TXT"), "x");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    EnterDirectory(Record(AppState.fileContainer, "SUB\\"));
    // EnterDirectory does not wait for the listing, so the test pumps until the task's record has
    // appeared.
    ASSERT_TRUE(PumpUntil([] { return Record(AppState.fileContainer, "INNER.TXT") != nullptr; }));
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"..\\", "INNER.TXT"}));
    EXPECT_STREQ(AppState.sourcePath, "C:\\SUB");
    EXPECT_EQ(Text(AppState.filesTitle), "C:\\SUB");
    // Records can be visible before the list is reported ready; waiting for the flag lets the
    // refresh finish before the program is closed.
    ASSERT_TRUE(PumpUntil([] { return (AppState.stateFlags & FileListReady) != 0; }));
    CloseDovrelForTest();
}

TEST(PanelsRun, ChoosingATreeDirectoryMakesItTheSource) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "A/B"));
    box.MakeDir(box.Host('C', "Z"));
    ASSERT_EQ(StartDovrelForTest(box), 0);
    auto* a = reinterpret_cast<DirRecord*>(Record(AppState.treeContainer, "A"));
    ASSERT_NE(a, nullptr);
    // TRUE says that the Enter key was used, not a double click. The record travels as a pointer
    // to its core part.
    NOTIFYRECORDENTER enter{AppState.treeContainer, TRUE, &a->core};
    WinSendMsg(AppState.treeContainer, CM_SETRECORDEMPHASIS, a, MPFROM2SHORT(TRUE, CRA_CURSORED));
    WinSendMsg(AppState.clientWindow, WM_CONTROL, MPFROM2SHORT(202, CN_ENTER), &enter);
    PumpMessages();
    EXPECT_STREQ(AppState.sourcePath, "C:\\A");
    EXPECT_EQ(Text(AppState.filesTitle), "C:\\A");
    // Looked up again instead of reusing the old pointer, so the check holds even if the tree has
    // replaced its records.
    a = reinterpret_cast<DirRecord*>(Record(AppState.treeContainer, "A"));
    EXPECT_EQ(Names(AppState.treeContainer, a), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"..\\", "B\\"}));
    // A flag left set would make the user's next expansion pass for one of the program's own.
    EXPECT_EQ(AppState.programmaticExpand, 0u);
    CloseDovrelForTest();
}
