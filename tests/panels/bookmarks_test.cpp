// Directory Bookmarks on a started Dovrel, opened by its command and by the
// "*" button: placement, the first free place, Add Bookmark, choosing a
// bookmark on another drive and on the same one, and the refusals (nothing
// selected, a missing or unready drive, a running copy).
#include "app/AppState.h"
#include "panels/DirectoryTree.h"
#include "platform/pmcnr.h"
#include "platform/pmdlg.h"
#include "platform/pmlistbox.h"
#include "platform/testhook.h"
#include "tests/support/busycopy.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/settingsdriver.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// The dialog hook captures nothing, so the steps it runs and the id it reports are kept at file
// scope.
std::function<void(HWND)> g_steps;
ULONG g_dialog = 0;
int g_beeps = 0;

// Starts the program on a sandbox with drives C and D. A test puts its files and its profile texts
// in place before Start(), because the bookmarks are read from the profile: "Dir1" to "Dir10"
// become places 0 to 9.
class Bookmarks : public ::testing::Test {
protected:
    Bookmarks() : box("CD") {}
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
        PlatformSetBeepHook([](ULONG, ULONG) { ++g_beeps; });
    }
    // Open takes its hook away itself; this covers a test that leaves before Open gets that far.
    void TearDown() override { PlatformSetDialogHook(nullptr); }
    void File(char drive, const std::string& path) { box.WriteFile(box.Host(drive, path), "x"); }
    // Sends the command (4605, or a drive bar button's id) and runs steps in
    // the dialog it opens.
    void Open(USHORT command, const std::function<void(HWND)>& steps) {
        g_steps = steps;
        // Cleared first, so that a command which opens no dialog leaves 0 here and not the id from
        // an earlier call.
        g_dialog = 0;
        PlatformSetDialogHook([](HWND dlg, ULONG id) {
            g_dialog = id;
            // Any other dialog has its id recorded but gets no steps, since they address controls
            // of dialog 2400.
            if (id == 2400) g_steps(dlg);
        });
        // The steps run inside this call, so they may capture the caller's locals by reference,
        // and the caller can read the results as soon as Open returns.
        WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        PlatformSetDialogHook(nullptr);
    }
    Sandbox box;
    DovrelStart start;
};

HWND List(HWND dlg) { return WinWindowFromID(dlg, 2401); }

// Gives the zero-based place, or LIT_NONE when nothing is selected.
SHORT Selected(HWND dlg) {
    return SHORT1FROMMR(WinSendMsg(List(dlg), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

std::string Item(HWND dlg, SHORT item) {
    char text[300] = "";
    WinSendMsg(List(dlg), LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
    return text;
}

// Selects a place and presses Enter on it, as a double click does.
void ChooseItem(HWND dlg, SHORT item) {
    WinSendMsg(List(dlg), LM_SELECTITEM, MPFROMSHORT(item), MPFROMSHORT(TRUE));
    WinSetFocus(HWND_DESKTOP, List(dlg));
    PressKey(List(dlg), VK_ENTER);
}

// Sends what a push button sends when clicked, straight to the dialog, without going through the
// button's own window.
void Press(HWND dlg, USHORT button) {
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(button), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

// The list of shown boxes keeps growing during a test, so callers take a count beforehand and
// compare the difference.
size_t BoxesWithCaption(const char* caption) {
    size_t n = 0;
    for (const ShownMessageBox& b : ShownMessageBoxes()) n += b.caption == caption;
    return n;
}

TEST_F(Bookmarks, OpensAtTheMainWindowsTopRightWithTheFirstFreePlaceSelected) {
    for (int i = 1; i <= 5; ++i) start.profileTexts["Dir" + std::to_string(i)] = "C:\\D" + std::to_string(i);
    Start();
    Open(4605, [](HWND dlg) {
        SWP frame, box;
        WinQueryWindowPos(AppState.frameWindow, &frame);
        WinQueryWindowPos(dlg, &box);
        // Presentation Manager measures y upwards from the bottom, so y + cy is the top edge;
        // equal sums here and below mean the top right corners meet.
        EXPECT_EQ(box.x + box.cx, frame.x + frame.cx);
        EXPECT_EQ(box.y + box.cy, frame.y + frame.cy);
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(List(dlg), LM_QUERYITEMCOUNT, nullptr, nullptr)), 10);
        EXPECT_EQ(Item(dlg, 4), "C:\\D5");
        EXPECT_EQ(Item(dlg, 5), "");
        // Dir1 to Dir5 fill places 0 to 4, which leaves place 5 as the first free one. Add
        // Bookmark then stores the current source directory, C:\, there.
        EXPECT_EQ(Selected(dlg), 5);
        Press(dlg, 2403);
        EXPECT_EQ(Item(dlg, 5), "C:\\");
        EXPECT_TRUE(WinIsWindowVisible(dlg)) << "the dialog stays open";
        Press(dlg, 2402);
    });
    EXPECT_STREQ(AppState.bookmarks[5], "C:\\");
    EXPECT_STREQ(AppState.bookmarks[4], "C:\\D5");
}

TEST_F(Bookmarks, WithAllTenInUseTheFirstIsSelected) {
    for (int i = 1; i <= 10; ++i) start.profileTexts["Dir" + std::to_string(i)] = "C:\\D" + std::to_string(i);
    Start();
    // Neither a place nor LIT_NONE, so the check fails if the steps never ran.
    SHORT selected = -2;
    Open(4605, [&](HWND dlg) { selected = Selected(dlg); });
    EXPECT_EQ(selected, 0);
}

TEST_F(Bookmarks, ChoosingABookmarkOnAnotherDriveSwitchesTheDriveAndTheTree) {
    File('D', "WORK/F.TXT");
    File('D', "WORK/SUB/G.TXT");
    // Written with a small drive letter and a closing backslash on purpose: the source path and
    // the title must come out as D:\WORK. Dir2 is place 1 in the list.
    start.profileTexts["Dir2"] = "d:\\WORK\\";
    Start();
    bool closed = false;
    Open(4605, [&](HWND dlg) {
        ChooseItem(dlg, 1);
        closed = !WinIsWindowVisible(dlg);
    });
    EXPECT_TRUE(closed);
    EXPECT_STREQ(AppState.sourcePath, "D:\\WORK");
    // Drives are numbered from A as 1, so D is 4 and C is 3.
    EXPECT_EQ(AppState.sourceDrive, 4u);
    EXPECT_EQ(AppState.directoryTree->drive, 4u);
    char title[300] = "";
    WinQueryWindowText(AppState.filesTitle, sizeof title, title);
    EXPECT_STREQ(title, "D:\\WORK");
    // The file list is filled after the choice has returned, so messages are pumped until both
    // entries appear; the path and the title are checked without waiting.
    EXPECT_TRUE(PumpUntil([] { return FileListRecord("F.TXT") && FileListRecord("SUB\\"); }));
}

TEST_F(Bookmarks, ChoosingOneOnTheSameDriveLeavesTheTreeAsItIs) {
    File('C', "SUB/A.TXT");
    start.profileTexts["Dir2"] = "C:\\SUB";
    Start();
    // The address of the tree's first record stands for the whole tree: finding the same record
    // first afterwards shows that the tree was not filled anew.
    auto* first = WinSendMsg(AppState.treeContainer, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER));
    Open(4605, [](HWND dlg) { ChooseItem(dlg, 1); });
    EXPECT_STREQ(AppState.sourcePath, "C:\\SUB");
    EXPECT_EQ(WinSendMsg(AppState.treeContainer, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)),
              first);
    EXPECT_TRUE(PumpUntil([] { return FileListRecord("A.TXT") != nullptr; }));
}

TEST_F(Bookmarks, ABookmarkOnAMissingOrUnreadyDriveSaysSoAndChangesNothing) {
    start.profileTexts["Dir2"] = "Q:\\NOWHERE";
    start.profileTexts["Dir3"] = "D:\\GONE";
    Start();
    // D must exist during the start and vanish only afterwards, so that it is a drive the program
    // knows but cannot read. Q was never there, which gives the other case.
    std::filesystem::remove_all(box.Drive('D'));
    for (SHORT item : {1, 2}) {
        size_t before = BoxesWithCaption("ERROR!");
        bool open = false;
        Open(4605, [&](HWND dlg) {
            ChooseItem(dlg, item);
            open = WinIsWindowVisible(dlg);
        });
        EXPECT_TRUE(open) << item;
        // One box for each refused choice, with the dialog left open and the source path and drive
        // still those of C.
        EXPECT_EQ(BoxesWithCaption("ERROR!") - before, 1u) << item;
        EXPECT_NE(ShownMessageBoxes().back().text.find("missing or not ready"), std::string::npos);
        EXPECT_STREQ(AppState.sourcePath, "C:\\");
        EXPECT_EQ(AppState.sourceDrive, 3u);
    }
}

TEST_F(Bookmarks, ChoosingABookmarkWhileACopyRunsIsRefused) {
    File('C', "SUB/A.TXT");
    start.profileTexts["Dir2"] = "C:\\SUB";
    Start();
    // Stands for a running copy until the end of the test, so it must be made after Start() and
    // before the choice.
    BusyCopy busy;
    size_t before = BoxesWithCaption("Please Wait!");
    bool open = false;
    Open(4605, [&](HWND dlg) {
        ChooseItem(dlg, 1);
        open = WinIsWindowVisible(dlg);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(BoxesWithCaption("Please Wait!") - before, 1u);
    EXPECT_STREQ(AppState.sourcePath, "C:\\");
}

TEST_F(Bookmarks, TheStarButtonOpensThemEvenWhileACopyRuns) {
    Start();
    BusyCopy busy;
    size_t before = BoxesWithCaption("Please Wait!");
    // The star's id follows from the number of drive buttons, so it is worked out from the running
    // program.
    Open(USHORT(400 + AppState.driveButtonCount), [](HWND dlg) { Press(dlg, 2402); });
    EXPECT_EQ(g_dialog, 2400u);
    // Opening the dialog is allowed during a copy; it is choosing a bookmark that brings up the
    // wait box, as the test above shows.
    EXPECT_EQ(BoxesWithCaption("Please Wait!"), before);
}

TEST_F(Bookmarks, AnEmptyPlaceAndNoSelectionDoNothing) {
    Start();
    Open(4605, [](HWND dlg) {
        ChooseItem(dlg, 6);
        EXPECT_TRUE(WinIsWindowVisible(dlg)) << "an empty place is not a directory";
        // Takes the selection away, so that Add Bookmark has no place to write to.
        WinSendMsg(List(dlg), LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
        Press(dlg, 2403);
        Press(dlg, 2402);
    });
    // The whole sequence gives exactly one beep, and the loop below checks that no path was stored
    // in places 1 to 9.
    EXPECT_EQ(g_beeps, 1);
    for (int i = 1; i < 10; ++i) EXPECT_STREQ(AppState.bookmarks[i], "") << i;
}

} // namespace
