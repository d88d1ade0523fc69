// The help manager: finding and reading the help library, showing panels by
// id, the help table's extended and item help, keys help, and F1 in a dialog.
#include "platform/dosdrive.h"
#include "platform/help/help_p.h"
#include "platform/help/helpfile_p.h"
#include "platform/pmdlg.h"
#include "platform/pmframe.h"
#include "platform/pmhelp.h"
#include "platform/testhook.h"
#include "tests/support/sandbox.h"

#include <QApplication>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The tests rely on details of this text. The # line stands before the first panel without being
// an error. Panel 1000 links to 2110 before that panel is defined and gives no link text, so the
// title "Copy Files" is shown instead, while 2110's own link has text. The two lines of panel 2110
// are joined by a space when shown.
const char kLibrary[] = R"(# A small library for the tests.
:panel 1000 Main Window
The main window shows two panes.

:link 2110
:panel 1200 Keys
- Ctrl+C copies
- Ctrl+M moves
:panel 2110 Copy Files
Copies the selected files
to the destination.
:link 2120 Moving instead
:panel 2120 Move Files
Moves them.
)";

// Help table 250 ties a window id to a subtable and an extended help panel: 1000 to subtable 1000
// and panel 1000, 300 to subtable 300 and panel 2120. Items 4001 and 301 both lead to panel 2110.
// Button 302 is left out of its subtable, so asking for help on it has to fall back to panel 2120.
const char kScript[] = R"(
HELPTABLE 250
{
  HELPITEM 1000, 1000, 1000
  HELPITEM 300, 300, 2120
}
HELPSUBTABLE 1000
{
  HELPSUBITEM 4001, 2110
}
HELPSUBTABLE 300
{
  HELPSUBITEM 301, 2110
}
DLGTEMPLATE 300
{
  DIALOG "Help Dialog", 300, 0, 0, 120, 40, WS_VISIBLE, FCF_TITLEBAR
  {
    PUSHBUTTON "OK", 301, 5, 5, 40, 14
    PUSHBUTTON "Other", 302, 50, 5, 40, 14
  }
}
)";

// Set when the keys question reaches the client. It is not reset between tests, so a second test
// relying on it would have to clear it first.
bool g_askedForKeys = false;

// Answers the keys question with panel 1200 and leaves every other message to the default
// procedure.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == HM_QUERY_KEYS_HELP) {
        g_askedForKeys = true;
        return MRFROMSHORT(1200);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// What a test does inside a dialog. Hook is a plain function and can hold no state, so it passes
// the dialog on to this one, which a test has to set before it runs WinDlgBox. The lambdas put
// here refer to locals of their test, so they must not be called after that test ends; TearDown
// removes the hook.
std::function<void(HWND)> g_drive;
void Hook(HWND dlg, ULONG) { g_drive(dlg); }

// A copy of what the help window showed at the moment of the query. Panel 0 stands for a page that
// is not in the library, such as the contents.
struct Shown {
    bool visible = false;
    ULONG panel = 0;
    std::string text;
};

// Gives each test a main window, an empty C:\WORK as current directory and an empty C:\HELPDIR. No
// library is written here: a test writes the one it needs before it calls Create, since creating
// the instance is what reads it.
class Help : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        ASSERT_EQ(PlatformLoadResources(kScript), 0u);
        WinRegisterClass(hab, "HelpClient", ClientProc, 0, 0);
        ULONG fcf = FCF_TITLEBAR;
        // The frame's id 1000 is the number the help table lists for the main window; with another
        // id the extended and item help would find no entry.
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "HelpClient", "Main", 0, 0, 1000, &client);
        ASSERT_NE(frame, 0u);
        // Drives count from A as 1, so 3 is C:. The bare library name is then looked for in
        // C:\WORK, set below.
        ASSERT_EQ(DosSetDefaultDisk(3), 0u);
        box.MakeDir(box.Host('C', "WORK"));
        box.MakeDir(box.Host('C', "HELPDIR"));
        ASSERT_EQ(DosSetCurrentDir("C:\\WORK"), 0u);
    }
    void TearDown() override {
        // The hook and the HELP variable belong to the whole process, so leaving them would change
        // the tests that follow.
        PlatformSetDialogHook(nullptr);
        unsetenv("HELP");
    }
    HWND Create(const char* library = "Test.hlp") {
        HELPINIT hi{};
        hi.cb = sizeof hi;
        // A high word of 0xFFFF says that this is no pointer but a resource id in the low word:
        // 0x00FA is 250, the HELPTABLE in the script.
        hi.phtHelpTable = (PHELPTABLE)(uintptr_t)0xFFFF00FA;
        hi.pszHelpWindowTitle = (PSZ) "Test Help";
        hi.pszHelpLibraryName = (PSZ)library;
        HWND h = WinCreateHelpInstance(hab, &hi);
        // The call reports its reason in the structure, which is gone when this method returns. It
        // is kept in the fixture so that a test can tell why the handle is 0.
        returnCode = hi.ulReturnCode;
        return h;
    }
    Shown Query(HWND help) {
        Shown s;
        char text[1024] = "";
        s.visible = PlatformHelpQueryShown(help, &s.panel, sizeof text, text);
        s.text = text;
        return s;
    }
    Sandbox box{"C"};
    HAB hab = 0;
    HWND frame = 0, client = 0;
    ULONG returnCode = 0;
};

TEST_F(Help, MissingLibraryGivesNoInstance) {
    EXPECT_EQ(Create("Nowhere.hlp"), 0u);
    EXPECT_EQ(returnCode, HMERR_NO_LIBRARY);
}

TEST_F(Help, MalformedLibraryGivesNoInstance) {
    // The file exists but links to a panel 2 it does not have. One such fault rejects the whole
    // library, with a different code from that of a missing file.
    box.WriteFile(box.Host('C', "WORK/Test.hlp"), ":panel 1 One\n:link 2\n");
    EXPECT_EQ(Create(), 0u);
    EXPECT_EQ(returnCode, HMERR_LOAD_LIBRARY);
}

TEST_F(Help, LibraryFaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Text first\n:panel 1 One\n", "line 1: text before the first panel"},
        {":panel 1 One\n:panel 1 Again\n", "line 2: the panel number is used twice"},
        {":panel x One\n", "line 1: a panel needs a number"},
        {":panel 1 One\n\n:link 7\n", "line 3: the link names a panel that is not in the library"},
        {":panel 1 One\n:bold text\n", "line 2: unknown directive"},
    };
    for (const Case& c : cases) {
        HelpLibrary lib;
        std::string error;
        EXPECT_FALSE(HelpParseLibrary(c.text, &lib, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(Help, LibraryIsFoundInTheCurrentDirectoryThenTheHelpFoldersThenBesideTheProgram) {
    std::string cwdLib = box.Host('C', "WORK/Test.hlp");
    std::string helpLib = box.Host('C', "HELPDIR/Test.hlp");
    box.WriteFile(helpLib, ":panel 1 There\n");
    // Only the second folder exists, so the search has to go on past a folder it cannot find. Here
    // the folders are separated by a semicolon, and an OS/2 path and a host path stand side by
    // side.
    setenv("HELP", ("D:\\NOWHERE;" + box.Drive('C') + "/HELPDIR").c_str(), 1);
    EXPECT_EQ(HelpLocateLibrary("Test.hlp"), helpLib);
    box.WriteFile(cwdLib, ":panel 1 Here\n");
    // With a copy in both places the current directory wins.
    EXPECT_EQ(HelpLocateLibrary("Test.hlp"), cwdLib);
    // Removed so that the following lookups depend on HELP alone again.
    std::remove(cwdLib.c_str());
    setenv("HELP", ("/nowhere:" + box.Drive('C') + "/HELPDIR").c_str(), 1); // as the host joins folders
    EXPECT_EQ(HelpLocateLibrary("Test.hlp"), helpLib);
    // The colon after the drive letter must not be taken for the separator used in the case above,
    // or the folder would be split into "C" and "\HELPDIR".
    setenv("HELP", "C:\\HELPDIR", 1); // an OS/2 folder
    EXPECT_EQ(HelpLocateLibrary("Test.hlp"), helpLib);
    EXPECT_EQ(HelpLocateLibrary("C:\\HELPDIR\\Test.hlp"), helpLib);
    // The file was removed above. A full name is looked for only where it says, so the copy that
    // HELP still leads to is not used instead.
    EXPECT_EQ(HelpLocateLibrary("C:\\WORK\\Test.hlp"), "");

    char exe[4096] = "";
    // readlink writes no ending NUL. The buffer starts out zeroed and one byte is held back, so
    // the path ends properly even if it fills the rest.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string beside = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/HelpTestBeside.hlp";
    EXPECT_EQ(HelpLocateLibrary("HelpTestBeside.hlp"), "");
    box.WriteFile(beside, ":panel 1 Beside\n");
    EXPECT_EQ(HelpLocateLibrary("HelpTestBeside.hlp"), beside);
    // This file lies in the test program's own folder, so it is removed by hand; left there, it
    // would make the first lookup of the next run succeed.
    std::remove(beside.c_str());
}

TEST_F(Help, DisplayHelpShowsThePanelByIdWithItsLinks) {
    box.WriteFile(box.Host('C', "WORK/Test.hlp"), kLibrary);
    HWND help = Create();
    ASSERT_NE(help, 0u);
    // Creating the instance reads the library but shows nothing until help is asked for.
    EXPECT_FALSE(Query(help).visible);

    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(2110), MPFROMSHORT(HM_RESOURCEID))), 0u);
    Shown s = Query(help);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.panel, 2110u);
    EXPECT_NE(s.text.find("Copy Files"), std::string::npos) << s.text;
    EXPECT_NE(s.text.find("Copies the selected files to the destination."), std::string::npos) << s.text;
    EXPECT_NE(s.text.find("Moving instead"), std::string::npos) << s.text;

    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(1000), MPFROMSHORT(HM_RESOURCEID))), 0u);
    s = Query(help);
    EXPECT_NE(s.text.find("Copy Files"), std::string::npos) << "a link without text shows the title";

    // A panel that does not exist is reported and leaves the window as it was, which is why panel
    // 1000 is still there in the next check.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(9999), MPFROMSHORT(HM_RESOURCEID))),
              HMERR_NO_PANEL);
    EXPECT_EQ(Query(help).panel, 1000u);

    // Without an id and a type the message asks for help on help itself. That page is not from the
    // library, so its panel number is 0.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, nullptr, nullptr)), 0u);
    s = Query(help);
    EXPECT_EQ(s.panel, 0u);
    EXPECT_NE(s.text.find("Using Help"), std::string::npos) << s.text;
    EXPECT_TRUE(WinDestroyHelpInstance(help));
}

// The help window's parts, as a user reaches them.
QTextBrowser* Browser() {
    // Takes the first text browser found in any top-level window, so it suits tests that have a
    // single help window. The result is null when there is none.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = top->findChild<QTextBrowser*>()) return b;
    return nullptr;
}

// Finds a button by its exact text and gives null when there is none, so a renamed button has to
// be renamed in the tests as well.
QPushButton* Button(const char* text) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (auto* b : top->findChildren<QPushButton*>())
            if (b->text() == text) return b;
    return nullptr;
}

TEST_F(Help, LinksMoveBetweenPanelsAndBackReturns) {
    box.WriteFile(box.Host('C', "WORK/Test.hlp"), kLibrary);
    HWND help = Create();
    ASSERT_NE(help, 0u);
    WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(2110), MPFROMSHORT(HM_RESOURCEID));
    QTextBrowser* browser = Browser();
    ASSERT_NE(browser, nullptr);
    // The signal is emitted directly, as a click on the link would do. A link's address is
    // "panel:" followed by the panel's number.
    emit browser->anchorClicked(QUrl("panel:2120"));
    EXPECT_EQ(Query(help).panel, 2120u);
    ASSERT_NE(Button("Back"), nullptr);
    // The history now holds 2110 and 2120. Back returns to the first, and Forward is possible only
    // because Back keeps the second.
    Button("Back")->click();
    EXPECT_EQ(Query(help).panel, 2110u);
    Button("Forward")->click();
    EXPECT_EQ(Query(help).panel, 2120u);
    Button("Contents")->click();
    Shown s = Query(help);
    EXPECT_EQ(s.panel, 0u);
    // The contents page is panel 0 and lists the title of every panel in the library, whether or
    // not another panel links to it.
    for (const char* title : {"Main Window", "Keys", "Copy Files", "Move Files"})
        EXPECT_NE(s.text.find(title), std::string::npos) << title;
}

TEST_F(Help, ExtendedHelpAndKeysHelpFollowTheActiveWindow) {
    box.WriteFile(box.Host('C', "WORK/Test.hlp"), kLibrary);
    HWND help = Create();
    ASSERT_NE(help, 0u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_EXT_HELP, nullptr, nullptr)), HMERR_NO_PANEL); // no active window
    ASSERT_TRUE(WinAssociateHelpInstance(help, client));
    EXPECT_EQ(WinQueryHelpInstance(client), help);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_EXT_HELP, nullptr, nullptr)), 0u);
    EXPECT_EQ(Query(help).panel, 1000u); // the client counts as frame 1000

    ASSERT_TRUE(WinAssociateHelpInstance(help, frame));
    // The panel for keys help is not in the help table; the application is asked for it. The frame
    // is the associated window now, yet the question has to arrive at ClientProc, which answers
    // 1200.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_KEYS_HELP, nullptr, nullptr)), 0u);
    EXPECT_TRUE(g_askedForKeys);
    EXPECT_EQ(Query(help).panel, 1200u);

    // An instance of 0 takes the association away. Both windows were given one above, so both are
    // released before the query.
    ASSERT_TRUE(WinAssociateHelpInstance(0, frame));
    ASSERT_TRUE(WinAssociateHelpInstance(0, client));
    EXPECT_EQ(WinQueryHelpInstance(client), 0u);
}

TEST_F(Help, DialogClosedWithoutGivingTheInstanceBackLeavesTheMainWindowActive) {
    box.WriteFile(box.Host('C', "WORK/Test.hlp"), kLibrary);
    HWND help = Create();
    ASSERT_NE(help, 0u);
    WinAssociateHelpInstance(help, frame);
    PlatformSetDialogHook(Hook);
    ULONG inDialog = 0;
    g_drive = [&](HWND dlg) {
        // The dialog takes over as the active window, so extended help goes by its id 300 and
        // shows panel 2120. The association is deliberately not handed back before the dialog
        // closes.
        WinAssociateHelpInstance(help, dlg);
        WinSendMsg(help, HM_EXT_HELP, nullptr, nullptr);
        inDialog = Query(help).panel;
    };
    WinDlgBox(HWND_DESKTOP, client, WinDefDlgProc, 0, 300, nullptr);
    EXPECT_EQ(inDialog, 2120u);
    // The dialog no longer exists here. Help has to drop it and go back to the frame, giving panel
    // 1000; holding on to the closed dialog would give the wrong panel or none.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_EXT_HELP, nullptr, nullptr)), 0u);
    EXPECT_EQ(Query(help).panel, 1000u);
}

TEST_F(Help, WmHelpShowsTheItemPanelElseTheExtendedHelp) {
    box.WriteFile(box.Host('C', "WORK/Test.hlp"), kLibrary);
    HWND help = Create();
    ASSERT_NE(help, 0u);
    // Without an associated instance the message is reported as not handled and nothing is shown.
    // The same call succeeds once the client has an instance.
    EXPECT_FALSE(HelpDefaultProcessing(client, MPFROMSHORT(4001), MPFROM2SHORT(CMDSRC_MENU, FALSE)));
    WinAssociateHelpInstance(help, client);
    EXPECT_TRUE(HelpDefaultProcessing(client, MPFROMSHORT(4001), MPFROM2SHORT(CMDSRC_MENU, FALSE)));
    EXPECT_EQ(Query(help).panel, 2110u);
    // Item 4999 is not in subtable 1000, so the window's extended help, panel 1000, is shown in
    // place of the item's.
    EXPECT_TRUE(HelpDefaultProcessing(client, MPFROMSHORT(4999), MPFROM2SHORT(CMDSRC_MENU, FALSE)));
    EXPECT_EQ(Query(help).panel, 1000u);
}

TEST_F(Help, F1InADialogShowsThePanelOfTheFocusControl) {
    box.WriteFile(box.Host('C', "WORK/Test.hlp"), kLibrary);
    HWND help = Create();
    ASSERT_NE(help, 0u);
    WinAssociateHelpInstance(help, client);
    std::vector<ULONG> panels;
    PlatformSetDialogHook(Hook);
    g_drive = [&](HWND dlg) {
        WinAssociateHelpInstance(help, dlg);
        // Button 301 has an entry in subtable 300 and gives panel 2110. Button 302 has none and
        // gives the dialog's extended help, 2120. The panel is noted after each key because the
        // next one replaces it.
        for (USHORT id : {301, 302}) {
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, id));
            // F1 goes to the button as a key press, not to the dialog, so the test also covers the
            // way from a control up to the dialog's help.
            WinSendMsg(WinWindowFromID(dlg, id), WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_F1));
            panels.push_back(Query(help).panel);
        }
        // Hands the instance back before the dialog closes, the orderly counterpart of the test
        // above that leaves it with the dialog.
        WinAssociateHelpInstance(help, frame);
    };
    WinDlgBox(HWND_DESKTOP, client, WinDefDlgProc, 0, 300, nullptr);
    EXPECT_EQ(panels, (std::vector<ULONG>{2110, 2120}));
}

} // namespace
