// The command table and the main window procedure, driven by messages on a
// started Dovrel: refused commands, drive changes, destination and swap,
// filters, keys, fly-over texts, timers, the context menu and the close.
#include "app/AppState.h"
#include "fileops/TaskThread.h"
#include "panels/FileList.h"
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "platform/dossem.h"
#include "platform/dosthread.h"
#include "platform/pmcnr.h"
#include "platform/pmframe.h"
#include "platform/pmmenu.h"
#include "platform/pmmsgbox.h"
#include "platform/testhook.h"
#include "resources/dvIDs.h"
#include "tests/support/busycopy.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/msgrecorder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// A text longer than 299 characters comes back cut, and the buffer starts as an empty string, so a
// window without text gives "".
std::string Text(HWND hwnd) {
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

// Types a key as the keyboard would: a WM_CHAR to the focus window, turned
// into a command by the frame's accelerator table in the message loop.
void Key(USHORT fs, USHORT ch, USHORT vk) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // Posted rather than sent, because the accelerator table is applied as the loop fetches
    // messages. With no focus window the key goes to the main client window.
    WinPostMsg(focus ? focus : AppState.clientWindow, WM_CHAR, MPFROMSH2CH(fs | KC_SCANCODE, 1, 0),
               MPFROM2SHORT(ch, vk));
    // Runs the loop before returning, so that a caller can check the key's effect in its next
    // line.
    PumpMessages();
}
// The character is passed as written, in lower case in these tests, without a virtual key; Shift
// would have to be added through Key.
void Ctrl(char c) { Key(KC_CHAR | KC_CTRL, (USHORT)c, 0); }
void VKey(USHORT vk, USHORT modifiers = 0) { Key(KC_VIRTUALKEY | modifiers, 0, vk); }

// Sent, so the handler has finished when this returns. The source is given as a menu even for
// toolbar and drive button ids such as 103 and 401; work handed to a task thread may still be
// under way.
void Command(USHORT id) {
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// Counts over the whole list of recorded boxes, so a test that wants the effect of one step has to
// compare the count before and after it.
size_t PleaseWaits() {
    size_t n = 0;
    for (const ShownMessageBox& b : ShownMessageBoxes()) n += b.caption == "Please Wait!";
    return n;
}

// Moves the cursor without selecting. A missing name ends only this helper: the ASSERT returns
// from here and the calling test goes on with its failure recorded.
void Cursor(const char* name) {
    FileRecord* r = FileListRecord(name);
    ASSERT_NE(r, nullptr) << name;
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_CURSORED));
}

// Changes the selection only and leaves the cursor where it is; tests that need both on one record
// call Cursor as well.
void Select(const char* name, bool on = true) {
    FileRecord* r = FileListRecord(name);
    ASSERT_NE(r, nullptr) << name;
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(on, CRA_SELECTED));
}

// The TRUE beside the item id makes the menu search its submenus too, which is needed since the
// checked items sit below the top level.
bool Marked(HWND menu, USHORT item) {
    return WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE), MPFROMSHORT(MIA_CHECKED)) != nullptr;
}

// A test writes its files and sets profile values in start first, then calls Start. Files present
// by then are in the first listing; files written later have to come in through a refresh, which
// several tests rely on.
class Dovrel : public ::testing::Test {
protected:
    explicit Dovrel(const char* drives = "CD") : box(drives) {}
    void Start() {
        // Both checks are ASSERTs in a void method, so a failed start leaves Start early but does
        // not stop the test body by itself.
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    void File(char drive, const std::string& path, const std::string& text = "x") {
        box.WriteFile(box.Host(drive, path), text);
    }
    // Declared before start, so it is built first and destroyed last: the host directories outlive
    // the start data that refers to them.
    Sandbox box;
    DovrelStart start;
};

// The dialogs that commands open, each cancelled as soon as it is up.
std::vector<ULONG> openedDialogs;
void NoteAndCancel(HWND, ULONG id) { openedDialogs.push_back(id); }

// Nine commands are refused with one box each and eight go through without one. All run against
// the same busy copy, so the table shows which commands are blocked by a copy and which are not.
TEST_F(Dovrel, RefusedCommandsWhileACopyRunsSayPleaseWait) {
    File('C', "A.TXT");
    Start();
    // A command that runs opens its dialog, which closes again at once.
    PlatformSetDialogHook(NoteAndCancel);
    // Begun only after the start is complete, and ended with the test body, before the fixture's
    // members are destroyed.
    BusyCopy busy;
    struct Case {
        const char* what;
        std::function<void()> press;
        bool refused;
    } cases[] = {
        {"Ctrl+C copy", [] { Ctrl('c'); }, true},
        {"Ctrl+D delete", [] { Ctrl('d'); }, true},
        {"Ctrl+Y details view", [] { Ctrl('y'); }, true},
        {"Ctrl+Z headings", [] { Ctrl('z'); }, true},
        {"Shift+F6 sort by age", [] { VKey(VK_F6, KC_SHIFT); }, true},
        {"Ctrl+Shift+F5 sort by name descending", [] { VKey(VK_F5, KC_SHIFT | KC_CTRL); }, true},
        {"F5 unmark all", [] { VKey(VK_F5); }, true},
        {"drive button", [] { Command(401); }, true},
        {"toolbar copy", [] { Command(103); }, true},
        {"Ctrl+P append",
         [] {
             // The list of opened dialogs is never emptied, so this also proves that the refused
             // copy and delete before it opened none. A case that opens a dialog must therefore
             // stand after this one.
             Ctrl('p');
             EXPECT_EQ(openedDialogs, std::vector<ULONG>{DLG_APPEND});
         },
         false},
        {"Ctrl+E divider right", [] { Ctrl('e'); }, false},
        {"Ctrl+F divider left", [] { Ctrl('f'); }, false},
        {"Ctrl+B bookmarks", [] { Ctrl('b'); }, false},
        {"F12 settings", [] { VKey(VK_F12); }, false},
        {"Ctrl+F12 toolbar", [] { VKey(VK_F12, KC_CTRL); }, false},
        {"general help", [] { Command(4502); }, false},
        {"keys help", [] { Command(4504); }, false},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so one wrong case does not shift the result of those after it.
        size_t before = PleaseWaits();
        c.press();
        EXPECT_EQ(PleaseWaits() - before, c.refused ? 1u : 0u) << c.what;
    }
    for (const ShownMessageBox& b : ShownMessageBoxes())
        if (b.caption == "Please Wait!") {
            EXPECT_EQ(b.text, "Copy/Move Operation currently in progress!\n");
            EXPECT_EQ(b.style, 0x40u);
            EXPECT_EQ(b.id, 0u);
        }
}

TEST_F(Dovrel, AltF4WhileACopyRunsStillStoresTheSettings) {
    Start();
    // Set directly in the state, without a command, so the 7 found in the profile below must have
    // been written by the close.
    AppState.sortOrder = 7;
    {
        BusyCopy busy;
        // Built by hand instead of with VKey because the loop below must run on to WM_QUIT. If the
        // close were refused, that loop would go on waiting and the test would hang instead of
        // failing.
        WinPostMsg(WinQueryFocus(HWND_DESKTOP), WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_ALT | KC_SCANCODE, 1, 0x3e),
                   MPFROM2SHORT(0, VK_F4));
        // The close stores the settings and posts WM_QUIT, which ends the loop.
        QMSG q;
        while (WinGetMsg(AppState.anchorBlock, &q, 0, 0, 0)) WinDispatchMsg(AppState.anchorBlock, &q);
    }
    EXPECT_EQ(PleaseWaits(), 0u);
    std::string sort;
    ASSERT_TRUE(StoredValue(start, "Sort", &sort));
    ULONG value = 0;
    // The copy is limited to the stored length, so a short value cannot be read past its end; the
    // bytes it lacks stay zero from the initialisation.
    memcpy(&value, sort.data(), std::min<size_t>(4, sort.size()));
    EXPECT_EQ(value, 7u);
}

class FourDrives : public Dovrel {
protected:
    FourDrives() : Dovrel("ACDF") {}
};

// Drive numbers count from A: as 1, so A, C, D and F are 1, 3, 4 and 6. From C: the next ones are
// 4, 6, then round to 1, skipping the absent B: and E:, and back to 3.
TEST_F(FourDrives, NextAndPreviousDriveWrapThroughTheDrivesPresent) {
    Start();
    ASSERT_EQ(AppState.sourceDrive, 3u);
    const ULONG expectedNext[] = {4, 6, 1, 3};
    for (ULONG d : expectedNext) {
        Command(4102);
        EXPECT_EQ(AppState.sourceDrive, d);
    }
    Command(4102); // D:
    Command(4102); // F:
    Command(4102); // A:
    // The three steps above went from C: to A:, the lowest drive, so one step back has to wrap to
    // the highest, F:.
    Command(4103);
    EXPECT_EQ(AppState.sourceDrive, 6u) << "previous from A: is F:";
    EXPECT_EQ(Text(AppState.filesTitle), "F:\\");
}

TEST_F(FourDrives, CtrlRightArrowChoosesTheNextDrive) {
    Start();
    VKey(VK_RIGHT, KC_CTRL);
    EXPECT_EQ(AppState.sourceDrive, 4u);
    VKey(VK_LEFT, KC_CTRL);
    EXPECT_EQ(AppState.sourceDrive, 3u);
}

TEST_F(Dovrel, SwapKeepsEachSidesCursor) {
    File('C', "REPORT.TXT");
    File('C', "ZZZ.TXT");
    File('C', "SUB/B.TXT");
    File('C', "SUB/C.TXT");
    Start();
    Cursor("REPORT.TXT");
    VKey(VK_F7); // the destination becomes C:\ with REPORT.TXT remembered
    EXPECT_STREQ(AppState.destinationPath, "C:\\");
    // Into SUB: the directory record entered as a double click would.
    NOTIFYRECORDENTER enter{AppState.fileContainer, FALSE, &FileListRecord("SUB\\")->core};
    // The pointer to the local enter structure is valid because the message is sent, not posted;
    // 302 is the id of the file container.
    WinSendMsg(AppState.clientWindow, WM_CONTROL, MPFROM2SHORT(302, CN_ENTER), &enter);
    // Waits for the ready flag as well as the record, since a record can be found while the list
    // is still being completed.
    ASSERT_TRUE(PumpUntil([] { return FileListRecord("B.TXT") && (AppState.stateFlags & FileListReady); }));
    EXPECT_STREQ(AppState.sourcePath, "C:\\SUB");
    // Gives the second side a cursor of its own. B.TXT is listed too, so a cursor that merely
    // lands on some file does not pass.
    Cursor("C.TXT");
    VKey(VK_F8);
    // Polled because the cursor is restored by a task after the swap; the paths are checked once
    // it has arrived.
    ASSERT_TRUE(PumpUntil([] { return CursoredFileName() == "REPORT.TXT"; })) << CursoredFileName();
    EXPECT_STREQ(AppState.sourcePath, "C:\\");
    EXPECT_STREQ(AppState.destinationPath, "C:\\SUB");
    EXPECT_EQ(Text(AppState.filesTitle), "C:\\");
    VKey(VK_F8);
    // The restore task gives the cursor, then shows the container again.
    ASSERT_TRUE(PumpUntil([] { return CursoredFileName() == "C.TXT" && WinIsWindowVisible(AppState.fileContainer); }))
        << CursoredFileName();
    EXPECT_STREQ(AppState.sourcePath, "C:\\SUB");
}

TEST_F(Dovrel, SwapOntoADriveRootShowsTheRootAsTitle) {
    File('D', "ON_D.TXT");
    Start();
    Command(4102); // D:
    VKey(VK_F7);   // destination D:\ .
    Command(4103); // back to C:
    VKey(VK_F8);
    ASSERT_TRUE(PumpUntil([] { return FileListRecord("ON_D.TXT") != nullptr; }));
    EXPECT_STREQ(AppState.sourcePath, "D:\\");
    EXPECT_EQ(Text(AppState.filesTitle), "D:\\");
    EXPECT_STREQ(AppState.destinationPath, "C:\\");
}

TEST_F(Dovrel, FiltersSwitchedOffAndOnKeepOnlyKnownBits) {
    // 0x137 is 0x37 with an extra bit 0x100. The extra bit must be gone after switching, while
    // 0x02, the hidden files bit within 0x37, is off after the first command and on again after
    // the second.
    start.profileWords["Filters"] = 0x137;
    Start();
    ULONG before = AppState.attributeFilter;
    ASSERT_TRUE(Marked(AppState.menuBar, 4211));
    Command(4211);
    EXPECT_EQ(AppState.attributeFilter & 0x02, 0u);
    EXPECT_FALSE(Marked(AppState.menuBar, 4211));
    Command(4211);
    EXPECT_TRUE(Marked(AppState.menuBar, 4211));
    EXPECT_EQ(AppState.attributeFilter, before & 0x37);
}

TEST_F(Dovrel, HiddenFilesShowOnlyWithTheFilterOn) {
    File('C', ".secret");
    File('C', "plain.txt");
    Start();
    // A name with a leading dot counts as hidden, and the filter lets hidden files through at the
    // start, so the first command switches them off.
    EXPECT_NE(FileListRecord(".secret"), nullptr);
    Command(4211);
    EXPECT_EQ(FileListRecord(".secret"), nullptr);
    EXPECT_NE(FileListRecord("plain.txt"), nullptr);
}

TEST_F(Dovrel, DisplayDetailHeadingsTwiceReturnsToTheStart) {
    Start();
    ULONG view = AppState.viewMode;
    bool marked = Marked(AppState.menuBar, 4202);
    Ctrl('z');
    EXPECT_NE(AppState.viewMode, view);
    Ctrl('z');
    EXPECT_EQ(AppState.viewMode, view);
    EXPECT_EQ(Marked(AppState.menuBar, 4202), marked);
    // Headings are a variation of the details view: its own mark stays while the heading mark goes
    // off and on.
    EXPECT_TRUE(Marked(AppState.menuBar, 4201));
}

TEST_F(Dovrel, TreeSizeOnASelectedFileDoesNothing) {
    File('C', "A.TXT", "12345");
    File('C', "DIR/B.TXT", "1234567");
    Start();
    // The command measures the pane that has the focus, so the file list needs it before its
    // selection counts.
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    Select("A.TXT");
    // The count taken here shows that a selected file brings up no box at all, and below that a
    // directory brings up exactly one.
    size_t boxes = ShownMessageBoxes().size();
    Command(4604);
    EXPECT_EQ(ShownMessageBoxes().size(), boxes);
    Select("A.TXT", false);
    Select("DIR\\");
    Command(4604);
    ASSERT_EQ(ShownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(ShownMessageBoxes().back().caption, "Tree Size");
    // Only the 7 bytes of DIR/B.TXT count; the 5 bytes of A.TXT lie beside the directory.
    EXPECT_EQ(ShownMessageBoxes().back().text, "\"C:\\DIR\"\nThis Directory structure contains\n 7 bytes.");
    EXPECT_FALSE(FileListRecord("DIR\\")->core.flRecordAttr & CRA_SELECTED) << "the selection is cleared afterwards";
}

TEST_F(Dovrel, PlusTogglesTheCursoredRecordAndMovesDown) {
    File('C', "A.TXT");
    File('C', "B.TXT");
    File('C', "C.TXT");
    Start();
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    Cursor("A.TXT");
    Key(KC_CHAR, '+', 0);
    EXPECT_TRUE(FileListRecord("A.TXT")->core.flRecordAttr & CRA_SELECTED);
    EXPECT_EQ(CursoredFileName(), "B.TXT");
    // B.TXT is under the cursor and not selected: minus leaves it so and, unlike plus, does not
    // move the cursor.
    Key(KC_CHAR, '-', 0);
    EXPECT_EQ(CursoredFileName(), "B.TXT");
    EXPECT_FALSE(FileListRecord("B.TXT")->core.flRecordAttr & CRA_SELECTED);
    // A.TXT is still selected from the first plus, so the second one has to take the selection
    // away again.
    Cursor("A.TXT");
    Key(KC_CHAR, '+', 0);
    EXPECT_FALSE(FileListRecord("A.TXT")->core.flRecordAttr & CRA_SELECTED) << "a selected one is deselected";
    Select("B.TXT");
    Cursor("B.TXT");
    Key(KC_CHAR, 'q', 0);
    EXPECT_FALSE(FileListRecord("B.TXT")->core.flRecordAttr & CRA_SELECTED) << "another character deselects";
}

TEST_F(Dovrel, TabMovesTheFocusBetweenThePanes) {
    Start();
    WinSetFocus(HWND_DESKTOP, AppState.treeContainer);
    VKey(VK_TAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), AppState.fileContainer);
    EXPECT_EQ(AppState.activePane, AppState.fileContainer);
    VKey(VK_TAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), AppState.treeContainer);
}

TEST_F(Dovrel, FlyOverTextsAreWrittenOncePerButtonAndRestoredOffTheBars) {
    Start();
    // Kept before the first fly-over text, since leaving the bars has to bring back exactly this
    // line.
    std::string source = Text(AppState.statusLine2);
    MessageRecorder rec;
    rec.Watch(AppState.statusLine2);
    auto over = [](USHORT id) { WinSendMsg(AppState.clientWindow, WM_CONTROLPOINTER, MPFROMSHORT(id), nullptr); };
    over(103);
    EXPECT_EQ(Text(AppState.statusLine2), " Copy File(s)");
    over(103);
    over(103);
    // Three pointer messages over button 103 give one write of the window text. Rewriting on each
    // pointer move would make the line flicker.
    EXPECT_EQ(rec.Only(WM_SETWINDOWPARAMS).size(), 1u) << "not rewritten on the same button";
    over(104);
    EXPECT_EQ(Text(AppState.statusLine2), " Move File(s)");
    // The bookmark button is the last of the drive bar and is included in the count: with C: and
    // D: the buttons are 401, 402 and 403, so its id is 400 + 3.
    over((USHORT)(400 + AppState.driveButtonCount));
    EXPECT_EQ(Text(AppState.statusLine2), " Directory Bookmarks");
    over(302);
    EXPECT_EQ(Text(AppState.statusLine2), source);
    EXPECT_FALSE(AppState.stateFlags & FlyOverShown);
}

// The client without the directory watch's notices, so that only the
// timer can bring a new file into the list.
PFNWP clientWithWatch = nullptr;
// Swallows only the change notice and hands everything else to the former procedure, the timer
// messages among them.
MRESULT EXPENTRY ClientWithoutWatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == DirectoryChanged) return nullptr;
    return clientWithWatch(hwnd, msg, mp1, mp2);
}

TEST_F(Dovrel, DirectoryTimerWaitsForNoSelectionAndNoScrolling) {
    // Started from a subdirectory: the profile the start writes is no entry
    // of the listed root, so no change held back by the watch can bring
    // NEW1.TXT in along with it.
    start.directory = "START";
    File('C', "A.TXT");
    Start();
    clientWithWatch = WinSubclassWindow(AppState.clientWindow, ClientWithoutWatch);
    // Sends the refresh timer's message directly, so the test does not depend on the timer's
    // interval.
    auto tick = [] { WinSendMsg(AppState.clientWindow, WM_TIMER, MPFROMSHORT(22222), nullptr); };
    File('C', "NEW1.TXT");
    Select("A.TXT");
    tick();
    PumpMessages();
    EXPECT_EQ(FileListRecord("NEW1.TXT"), nullptr) << "a selected record holds the refresh";
    // Each hold is lifted before the next is set, so that every tick is stopped by one condition
    // alone.
    Select("A.TXT", false);
    AppState.ScrollActive = 1;
    tick();
    PumpMessages();
    EXPECT_EQ(FileListRecord("NEW1.TXT"), nullptr) << "a sweep in progress holds the refresh";
    AppState.ScrollActive = 0;
    AppState.stateFlags &= ~FileListReady;
    tick();
    PumpMessages();
    EXPECT_EQ(FileListRecord("NEW1.TXT"), nullptr) << "a refill on a task thread holds the refresh";
    // Put back by hand because the test cleared it without starting a refill; otherwise no task
    // would set it and the last tick would be held too.
    AppState.stateFlags |= FileListReady;
    tick();
    // The visible container is part of the condition, since a refill keeps it hidden until its
    // end.
    ASSERT_TRUE(PumpUntil([] { return FileListRecord("NEW1.TXT") && WinIsWindowVisible(AppState.fileContainer); }));
}

TEST_F(Dovrel, ContextMenuCarriesTheCurrentMarks) {
    start.profileWords["View"] = 8;
    start.profileWords["Sort"] = 6;
    // 0x31 is 0x20 + 0x10 + 0x01 and lacks the hidden bit 0x02, so item 4211 must come up
    // unmarked; 0x33 would mark it.
    start.profileWords["Filters"] = 0x31;
    start.profileWords["ToolBarPos"] = 2;
    Start();
    // The menu handle is read only after this message, whose handling brings the marks up to date
    // with the state.
    WinSendMsg(AppState.clientWindow, WM_CONTROL, MPFROM2SHORT(302, CN_CONTEXTMENU), nullptr);
    HWND menu = AppState.popupMenu;
    EXPECT_TRUE(Marked(menu, 4203)) << "icons view";
    EXPECT_FALSE(Marked(menu, 4201));
    EXPECT_TRUE(Marked(menu, 4216)) << "age descending";
    EXPECT_FALSE(Marked(menu, 4206));
    EXPECT_FALSE(Marked(menu, 4211));
    EXPECT_FALSE(Marked(menu, 4210));
    EXPECT_FALSE(Marked(menu, 4402)) << "the toolbar is hidden";
}

ULONG TitleBackgroundOf(HWND title) {
    ULONG rgb = 0, found = 0;
    // Without inheritance only a colour set on the title itself is found. Three bytes are read
    // into a zeroed value, so a title without a colour of its own gives 0.
    WinQueryPresParam(title, PP_BACKGROUNDCOLOR, 0, &found, 3, &rgb, QPF_NOINHERIT);
    return rgb & 0xFFFFFF;
}

TEST_F(Dovrel, FocusGivesTheActiveColoursToItsPaneAndKeepsADroppedColour) {
    Start();
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    const ULONG active = TitleBackgroundOf(AppState.filesTitle);
    const ULONG passive = TitleBackgroundOf(AppState.treeTitle);
    // If both colours were equal, the checks below would pass without the focus changing anything.
    ASSERT_NE(active, passive);
    WinSetFocus(HWND_DESKTOP, AppState.treeContainer);
    EXPECT_EQ(AppState.activePane, AppState.treeContainer);
    EXPECT_EQ(TitleBackgroundOf(AppState.treeTitle), active);
    EXPECT_EQ(TitleBackgroundOf(AppState.filesTitle), passive);
    // A colour dropped on the active title goes along to the other pane.
    ULONG dropped = 0x123456;
    // The dropped colour replaces the active one as a whole: the next focus change gives it to the
    // other title, and this title falls back to the passive colour.
    WinSetPresParam(AppState.treeTitle, PP_BACKGROUNDCOLOR, sizeof dropped, &dropped);
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    EXPECT_EQ(AppState.activePane, AppState.fileContainer);
    EXPECT_EQ(TitleBackgroundOf(AppState.filesTitle), dropped);
    EXPECT_EQ(TitleBackgroundOf(AppState.treeTitle), passive);
    EXPECT_EQ(AppState.activeTitleBackground, dropped);
}

// A started program that wrote into the listed directory ended.
TEST_F(Dovrel, EndedProgramRefreshesTheBranchAndTheListAndKeepsTheCursor) {
    File('C', "SUB/B.TXT");
    File('C', "SUB/C.TXT");
    File('C', "OTHER/X.TXT");
    // Stored with a trailing backslash, which the start removes; the root alone keeps its own, as
    // in C:\.
    start.profileTexts["DSource"] = "C:\\SUB\\";
    start.profileTexts["DDestination"] = "C:\\SUB\\";
    Start();
    ASSERT_STREQ(AppState.sourcePath, "C:\\SUB");
    ASSERT_STREQ(AppState.destinationPath, "C:\\SUB");
    File('C', "SUB/NEW.TXT");
    box.MakeDir(box.Host('C', "SUB/DEEP"));
    // Selected but not given the cursor. The refresh must remember the name, put the cursor there
    // and leave the selection cleared.
    Select("C.TXT");
    // Puts the focus away from the file list, so that the check below shows the refresh moving it
    // there.
    WinSetFocus(HWND_DESKTOP, AppState.treeContainer);
    WinSendMsg(AppState.clientWindow, WM_APPTERMINATENOTIFY, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([] { return CursoredFileName() == "C.TXT"; })) << CursoredFileName();
    EXPECT_NE(FileListRecord("NEW.TXT"), nullptr);
    EXPECT_FALSE(FileListRecord("C.TXT")->core.flRecordAttr & CRA_SELECTED);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), AppState.fileContainer);
    // The branch of the source directory holds the new subdirectory.
    HWND tree = AppState.treeContainer;
    // Walks the top level of the tree and, below \SUB, its direct children. The new directory can
    // only be found if the branch was read again after the start.
    bool deep = false;
    for (auto* r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
         r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        if (PathOf(r) == "\\SUB")
            for (auto* c =
                     (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_FIRSTCHILD, CMA_ITEMORDER));
                 c; c = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, c, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
                deep |= PathOf(c) == "\\SUB\\DEEP";
    EXPECT_TRUE(deep);
    EXPECT_STREQ(AppState.sourcePath, "C:\\SUB");
}

TEST_F(Dovrel, EndedUnzipForAnotherCopyTellsItsObjectWindow) {
    Start();
    MessageRecorder rec;
    rec.Watch(AppState.statusLine1);
    // The status line serves as the other copy's object window; any window whose messages can be
    // recorded will do.
    AppState.dropRequest.notifyWindow = AppState.statusLine1;
    AppState.dropRequest.flags = 0;
    WinSendMsg(AppState.clientWindow, WM_APPTERMINATENOTIFY, nullptr, nullptr);
    PumpMessages();
    // A window handle alone is not enough: without the DropFromOtherInstance flag nothing is sent.
    EXPECT_TRUE(rec.Only(0x2001).empty());
    AppState.dropRequest.flags = DropFromOtherInstance;
    WinSendMsg(AppState.clientWindow, WM_APPTERMINATENOTIFY, nullptr, nullptr);
    PumpMessages();
    EXPECT_EQ(rec.Only(0x2001).size(), 1u);
    // Told once: a later program's end tells the other copy nothing.
    WinSendMsg(AppState.clientWindow, WM_APPTERMINATENOTIFY, nullptr, nullptr);
    PumpMessages();
    EXPECT_EQ(rec.Only(0x2001).size(), 1u);
    // The cleared handle is what keeps a later program's end from sending the message again.
    EXPECT_EQ(AppState.dropRequest.notifyWindow, 0u);
}

TEST_F(Dovrel, RefreshedVolumeLabelsRewriteTheShownDriveFlyOver) {
    Start();
    auto over = [](USHORT id) { WinSendMsg(AppState.clientWindow, WM_CONTROLPOINTER, MPFROMSHORT(id), nullptr); };
    over(402); // D:
    EXPECT_EQ(Text(AppState.statusLine2), "");
    // The first member is the length of the label without its terminator, 4 for DATA and 5 for
    // OTHER below.
    VOLUMELABEL label{4, "DATA"};
    // Drive 4 is D:, the drive whose button 402 is under the pointer, so the refresh has a shown
    // text to replace.
    ASSERT_EQ(DosSetFSInfo(4, FSIL_VOLSER, &label, sizeof label), 0u);
    VKey(VK_UP, KC_CTRL);
    EXPECT_EQ(Text(AppState.statusLine2), "DATA");
    over((USHORT)(400 + AppState.driveButtonCount));
    label = {5, "OTHER"};
    ASSERT_EQ(DosSetFSInfo(4, FSIL_VOLSER, &label, sizeof label), 0u);
    VKey(VK_UP, KC_CTRL);
    EXPECT_EQ(Text(AppState.statusLine2), " Directory Bookmarks") << "the bookmark button keeps its text";
}

TEST_F(Dovrel, DirectoryTimerDuringACopySaysPleaseWaitInstead) {
    File('C', "A.TXT");
    Start();
    File('C', "NEW1.TXT");
    {
        BusyCopy busy;
        WinSendMsg(AppState.clientWindow, WM_TIMER, MPFROMSHORT(22222), nullptr);
        PumpMessages();
    }
    EXPECT_EQ(PleaseWaits(), 1u);
    EXPECT_EQ(FileListRecord("NEW1.TXT"), nullptr);
    // A refused refresh must leave the list showing; hiding it before the check for a running copy
    // would leave the pane empty.
    EXPECT_TRUE(WinIsWindowVisible(AppState.fileContainer));
}

// The box runs a message loop of its own, in which the timer keeps ticking.
TEST_F(Dovrel, DirectoryTimerTicksDuringItsPleaseWaitBoxAddNoSecondBox) {
    Start();
    // Static because the hook is a plain function pointer and its lambda can capture nothing. They
    // are set to zero separately so that a repeated run in one process starts afresh.
    static int boxes, deepest, open;
    boxes = deepest = open = 0;
    PlatformSetMessageBoxHook([](const MSGBOXINFO*) -> ULONG {
        ++boxes;
        deepest = std::max(deepest, ++open);
        // Only the outermost box sends ticks. Without this limit, a nested box would send its own
        // and the recursion would have no end, instead of showing up as a depth of 2.
        if (open == 1)
            for (int tick = 0; tick < 3; ++tick)
                WinSendMsg(AppState.clientWindow, WM_TIMER, MPFROMSHORT(22222), nullptr);
        --open;
        return MBID_OK;
    });
    {
        BusyCopy busy;
        WinSendMsg(AppState.clientWindow, WM_TIMER, MPFROMSHORT(22222), nullptr);
        WinSendMsg(AppState.clientWindow, WM_TIMER, MPFROMSHORT(22222), nullptr);
    }
    EXPECT_EQ(deepest, 1) << "no box inside a box";
    // Two ticks come from the test and three from within each box: eight in all, of which only the
    // test's own two may show a box.
    EXPECT_EQ(boxes, 2) << "each tick after the box closed says it again";
}

TEST_F(Dovrel, ExpandingABranchByHandListsItButTheTreesOwnExpansionsDoNot) {
    File('C', "SUB/B.TXT");
    File('C', "SUB/INNER/C.TXT");
    Start();
    ASSERT_STREQ(AppState.sourcePath, "C:\\");
    HWND tree = AppState.treeContainer;
    FileRecord* sub = nullptr;
    for (auto* r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
         r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        if (PathOf(r) == "\\SUB") sub = r;
    ASSERT_NE(sub, nullptr);
    // Marks the next expansion as the tree's own. It holds for one expansion only: the handler
    // sets it back to 0, as checked below.
    AppState.programmaticExpand = 1;
    WinSendMsg(tree, CM_EXPANDTREE, sub, nullptr);
    EXPECT_STREQ(AppState.sourcePath, "C:\\");
    EXPECT_EQ(AppState.programmaticExpand, 0u);
    // An expanded branch has to be collapsed first, or the second CM_EXPANDTREE would have nothing
    // to expand and send no notice.
    WinSendMsg(tree, CM_COLLAPSETREE, sub, nullptr);
    WinSendMsg(tree, CM_EXPANDTREE, sub, nullptr);
    EXPECT_STREQ(AppState.sourcePath, "C:\\SUB");
    EXPECT_EQ(Text(AppState.filesTitle), "C:\\SUB");
    EXPECT_NE(FileListRecord("B.TXT"), nullptr);
}

TEST_F(Dovrel, TreeSizeWithTheFocusInTheTreeMeasuresItsSelectedDirectory) {
    // 1,234,000 and 567 bytes add up to 1,234,567, which shows both that the nested directory is
    // counted and that thousands are separated. SUB.TXT shares the beginning of the name but lies
    // outside, and its 2 bytes must not appear.
    File('C', "SUB/B.TXT", std::string(1234000, 'b'));
    File('C', "SUB/INNER/C.TXT", std::string(567, 'c'));
    File('C', "SUB.TXT", "12");
    Start();
    HWND tree = AppState.treeContainer;
    FileRecord* sub = nullptr;
    for (auto* r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
         r = (FileRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        if (PathOf(r) == "\\SUB") sub = r;
    ASSERT_NE(sub, nullptr);
    // With the focus here the command takes the tree's selected record, whatever the file list
    // shows.
    WinSetFocus(HWND_DESKTOP, tree);
    WinSendMsg(tree, CM_SETRECORDEMPHASIS, sub, MPFROM2SHORT(TRUE, CRA_SELECTED));
    size_t boxes = ShownMessageBoxes().size();
    Command(4604);
    ASSERT_EQ(ShownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(ShownMessageBoxes().back().text, "\"C:\\SUB\"\nThis Directory structure contains\n 1,234,567 bytes.");
}

} // namespace
