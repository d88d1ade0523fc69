// Dialogs from templates: the controls a template builds, the modal loop and
// its result, the default dialog procedure's keys, WM_INITDLG, and dialogs
// run for another thread.
#include "platform/pmbutton.h"
#include "platform/pmcnr.h"
#include "platform/pmdlg.h"
#include "platform/pmentry.h"
#include "platform/pmframe.h"
#include "platform/pmmsgbox.h"
#include "platform/pmspin.h"
#include "platform/pmstatic.h"
#include "platform/testhook.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/sandbox.h"

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// Builds dialogs from the templates in this script and checks what comes of them: the controls,
// the positions, the keys, the focus and the result of the modal call. Most modal tests go through
// Run, which stores a lambda in g_drive; Hook hands it the dialog, and the lambda sends keys or
// commands to it. TestDlgProc records what it sees in g_seen, and the g_init variables choose what
// it does in WM_INITDLG. SetUp renews g_seen but not those variables, so a test that sets one has
// to put it back. Tests of the platform's own modal loop remove the hook first and let a posted
// message end the dialog.
const char kScript[] = R"(
#define DLG_TEST 100
#define DLG_PLAIN 200
DLGTEMPLATE DLG_TEST
{
  DIALOG "Test Dialog", DLG_TEST, 10, 10, 200, 100, WS_VISIBLE, FCF_TITLEBAR | FCF_SYSMENU
  {
    PRESPARAMS PP_FONTNAMESIZE, "8.Helv"
    LTEXT "Name:", 101, 5, 80, 40, 8
    CONTROL "Custom", 102, 50, 80, 80, 8, WC_STATIC, SS_TEXT | DT_CENTER | WS_VISIBLE
    AUTORADIOBUTTON "One", 103, 5, 60, 40, 10, WS_GROUP
    AUTORADIOBUTTON "Two", 104, 50, 60, 40, 10
    AUTOCHECKBOX "Check", 105, 5, 45, 60, 10, WS_GROUP
    PUSHBUTTON "Accept", 106, 5, 5, 40, 14, WS_GROUP
    DEFPUSHBUTTON "Default", 107, 50, 5, 40, 14
    PUSHBUTTON "Cancel", DID_CANCEL, 95, 5, 40, 14
  }
}
DLGTEMPLATE DLG_PLAIN
BEGIN
  DIALOG "Plain", DLG_PLAIN, 0, 0, 100, 40, WS_VISIBLE, FCF_TITLEBAR
  BEGIN
    LTEXT "Nothing to choose", 201, 5, 20, 90, 8
    AUTOCHECKBOX "Check", 202, 5, 5, 60, 10
  END
END
DLGTEMPLATE 300
{
  DIALOG "About", 300, 0, 0, 100, 40, WS_VISIBLE, FCF_TITLEBAR | FCF_SYSMENU
  {
    CTEXT "Dovrel", 301, 5, 20, 90, 8
  }
}
DLGTEMPLATE 500
{
  DIALOG "Copy Files", 500, 20, 20, 220, 130, WS_VISIBLE, FCF_TITLEBAR | FCF_SYSMENU
  {
    LTEXT "Destination Path", 509, 5, 115, 100, 8
    ENTRYFIELD "", 502, 7, 105, 200, 8, ES_MARGIN
    CONTROL "*", 503, 7, 90, 100, 8, WC_ENTRYFIELD, ES_MARGIN | WS_TABSTOP | WS_VISIBLE
    LISTBOX 504, 5, 50, 100, 35
    SPINBUTTON 505, 110, 70, 50, 12, SPBS_NUMERICONLY | SPBS_MASTER
    COMBOBOX "", 506, 110, 30, 80, 40, CBS_DROPDOWNLIST
    MLE "Notes", 507, 110, 50, 100, 15, MLS_BORDER
    NOTEBOOK 508, 5, 20, 60, 25, BKS_SOLIDBIND
    DEFPUSHBUTTON "Accept Path/Name", 510, 5, 2, 60, 14
    PUSHBUTTON "OK", 501, 70, 2, 40, 14
    CONTAINER 511, 170, 2, 45, 25, CCS_MULTIPLESEL
  }
}
)";

// Posted rather than sent, so it is handled only once a message loop runs; that makes it proof
// that the modal loop really turned.
constexpr ULONG kDismissLater = WM_USER + 1; // mp1: the result
constexpr USHORT kAccept = 106;              // the procedure answers it with 42

// Filled in by the dialog procedures and read by the tests after the dialog has closed, or after
// it has loaded.
struct Seen {
    USHORT focusArg = 0; // the id of WM_INITDLG's mp1
    PVOID data = nullptr;
    std::thread::id initThread;
    ULONG helpItem = 0;
    int activations = 0;
    // Starts as TRUE so that a test expecting FALSE also fails when kDismissLater never arrived.
    BOOL ownerEnabledInLoop = TRUE;
    // Set by SetUp to the frame, not the client: the tests pass the client as owner, and it is the
    // frame that must be disabled.
    HWND owner = 0;
};
Seen g_seen;
// Also decides the answer to WM_INITDLG: TRUE goes with a focus the procedure has set itself.
bool g_initSetsFocus = false;
// Zero posts nothing. WM_INITDLG is a special value here: nothing is posted, and the dialog is
// dismissed with 9 while it is still being initialised.
ULONG g_initPosts = 0; // WM_INITDLG posts this message to the dialog
std::function<void(HWND)> g_drive;
std::atomic<std::thread::id> g_hookThread;

// Handles the few messages the tests steer or record and passes the rest to WinDefDlgProc.
// WM_ACTIVATE is counted and still passed on, so the default handling of activation is not
// disturbed.
MRESULT TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        // mp1 carries the window that is to get the focus by default; its id is kept, since the
        // handle means nothing after the dialog is gone.
        g_seen.focusArg = WinQueryWindowUShort(HWNDFROMMP(mp1), QWS_ID);
        g_seen.data = mp2;
        g_seen.initThread = std::this_thread::get_id();
        if (g_initPosts == kDismissLater) WinPostMsg(hwnd, kDismissLater, MPFROMLONG(7), nullptr);
        if (g_initPosts == WM_SYSCOMMAND) WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), nullptr);
        // With no window the message goes to the thread's queue, as a program's real quit does,
        // and the modal loop has to find it there.
        if (g_initPosts == WM_QUIT) WinPostMsg(0, WM_QUIT, nullptr, nullptr);
        if (g_initPosts == WM_INITDLG) WinDismissDlg(hwnd, 9); // nothing to ask
        if (g_initSetsFocus) {
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, 105));
            // TRUE says that the focus is already set. With FALSE the dialog would move it to the
            // first tab stop and undo the line above.
            return MRFROMLONG(TRUE);
        }
        return MRFROMLONG(FALSE);
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == kAccept) {
            WinDismissDlg(hwnd, 42);
            // The default procedure must not see this command: it would dismiss the dialog with
            // the command's own id, 106, and the tests tell the two routes apart by 42 against
            // 106.
            return nullptr;
        }
        break;
    case WM_HELP: g_seen.helpItem = SHORT1FROMMP(mp1); return nullptr;
    case WM_ACTIVATE:
        // A nonzero first half means the window becomes active; losing the activation is not
        // counted.
        if (SHORT1FROMMP(mp1)) ++g_seen.activations;
        break;
    case kDismissLater:
        // Asked before the dismissal, because the owner is enabled again once the dialog is over.
        g_seen.ownerEnabledInLoop = WinIsWindowEnabled(g_seen.owner);
        WinDismissDlg(hwnd, LONGFROMMP(mp1));
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Installed by SetUp in place of a user. It notes the thread it is called on, which the task
// thread test compares with the GUI thread.
void Hook(HWND dlg, ULONG) {
    g_hookThread = std::this_thread::get_id();
    if (g_drive) g_drive(dlg);
}

// System classes come back in their numeric form, such as "#3" for a button and "#5" for a static
// control, and that is what the tests compare with.
std::string ClassOf(HWND hwnd) {
    char name[32] = "";
    WinQueryClassName(hwnd, sizeof name, name);
    return name;
}

// Text beyond 63 characters would be cut; the texts in the script are all shorter.
std::string TextOf(HWND dlg, ULONG id) {
    char text[64] = "";
    WinQueryDlgItemText(dlg, id, sizeof text, text);
    return text;
}

SWP PosOf(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

USHORT IdOf(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }

// A key as a control passes it on: to the focus window, which hands it to
// the dialog.
void Key(HWND dlg, USHORT vk, USHORT fs = 0) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // When no control inside the dialog has the focus, the key goes to the dialog itself, as it
    // must for a dialog without tab stops.
    HWND to = focus && WinIsChild(focus, dlg) ? focus : dlg;
    // The flags have no KC_KEYUP, so this is a press with a repeat count of 1. The virtual key
    // sits in the upper half of mp2; the lower half, the character, stays 0.
    WinSendMsg(to, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | fs, 1, 0), MPFROM2SHORT(0, vk));
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

// Gives each test a message queue, the loaded templates and a visible owner window. client is what
// the tests pass as the owner, or as the parent of a page; frame is the top-level window around
// it.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        // Zero means the script was taken. Without the templates every later step would fail for
        // the wrong reason, so the test stops here.
        ASSERT_EQ(PlatformLoadResources(kScript), 0u);
        WinRegisterClass(hab, "DialogOwner", ClientProc, 0, 0);
        ULONG fcf = FCF_TITLEBAR;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "DialogOwner", "Owner", 0, 0, 1000, &client);
        ASSERT_NE(frame, 0u);
        // Renewed for each test, since activations adds up and the other fields would keep their
        // last values.
        g_seen = Seen{};
        g_seen.owner = frame;
        PlatformSetDialogHook(Hook);
    }
    void TearDown() override {
        PlatformSetDialogHook(nullptr);
        // The stored lambda often refers to local variables of the test that has just ended, so it
        // must not outlive it.
        g_drive = nullptr;
    }
    // Runs dialog 100 modally; drive answers it through the test hook.
    ULONG Run(std::function<void(HWND)> drive, ULONG id = 100, PVOID data = nullptr) {
        // Stored before the call because WinDlgBox returns only after the dialog is over; the hook
        // runs inside it.
        g_drive = std::move(drive);
        return WinDlgBox(HWND_DESKTOP, client, TestDlgProc, 0, id, data);
    }
    HAB hab = 0;
    HWND frame = 0;
    HWND client = 0;
};

// Follows the chain of child windows from the top and expects it to match the script line by line,
// so order is checked as well as content.
TEST_F(Dialogs, TemplateBuildsItsControlsWithIdsClassesAndTextsInTemplateOrder) {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr);
    ASSERT_NE(dlg, 0u);
    char title[32] = "";
    WinQueryWindowText(dlg, sizeof title, title);
    EXPECT_STREQ(title, "Test Dialog");
    EXPECT_EQ(IdOf(dlg), 100);
    struct Item {
        USHORT id;
        std::string cls;
        std::string text;
    };
    // The last id, 2, is DID_CANCEL, which the script gives by name.
    const Item expected[] = {{101, "#5", "Name:"}, {102, "#5", "Custom"}, {103, "#3", "One"},     {104, "#3", "Two"},
                             {105, "#3", "Check"}, {106, "#3", "Accept"}, {107, "#3", "Default"}, {2, "#3", "Cancel"}};
    HWND c = WinQueryWindow(dlg, QW_TOP);
    for (const Item& item : expected) {
        ASSERT_NE(c, 0u) << item.id;
        EXPECT_EQ(IdOf(c), item.id);
        EXPECT_EQ(ClassOf(c), item.cls) << item.id;
        EXPECT_EQ(TextOf(dlg, item.id), item.text);
        EXPECT_EQ(WinWindowFromID(dlg, item.id), c);
        c = WinQueryWindow(c, QW_NEXT);
    }
    // The chain must end after the eighth control; a window the script does not list would show up
    // here.
    EXPECT_EQ(c, 0u);
    ULONG def = WinQueryWindowULong(WinWindowFromID(dlg, 107), QWL_STYLE);
    EXPECT_TRUE(def & BS_DEFAULT);
    // The kind of button is a number under the BS_PRIMARYSTYLES mask, while BS_DEFAULT is a
    // separate bit, so a default button must still be of the plain push button kind.
    EXPECT_EQ(def & BS_PRIMARYSTYLES, BS_PUSHBUTTON);
    EXPECT_FALSE(WinQueryWindowULong(WinWindowFromID(dlg, 106), QWL_STYLE) & BS_DEFAULT);
    EXPECT_EQ(WinQueryWindowULong(WinWindowFromID(dlg, 105), QWL_STYLE) & BS_PRIMARYSTYLES, BS_AUTOCHECKBOX);
    EXPECT_TRUE(WinQueryWindowULong(WinWindowFromID(dlg, 102), QWL_STYLE) & DT_CENTER);
    // The script asks for no tab stop on 106: the PUSHBUTTON keyword brings it along, and LTEXT
    // does not.
    EXPECT_TRUE(WinQueryWindowULong(WinWindowFromID(dlg, 106), QWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(WinQueryWindowULong(WinWindowFromID(dlg, 101), QWL_STYLE) & WS_TABSTOP);
    WinDestroyWindow(dlg);
}

// Covers the keyword for each control class and the general CONTROL form; 503 shows that CONTROL
// takes its class and style from the script.
TEST_F(Dialogs, TemplateBuildsEveryKindOfControl) {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, client, WinDefDlgProc, 0, 500, nullptr);
    ASSERT_NE(dlg, 0u);
    struct Item {
        USHORT id;
        PCSZ cls;
        const char* text;
    };
    const Item expected[] = {{509, WC_STATIC, "Destination Path"},
                             {502, WC_ENTRYFIELD, ""},
                             {503, WC_ENTRYFIELD, "*"},
                             {504, WC_LISTBOX, nullptr},
                             {505, WC_SPINBUTTON, nullptr},
                             {506, WC_COMBOBOX, nullptr},
                             {507, WC_MLE, "Notes"},
                             {508, WC_NOTEBOOK, nullptr},
                             {510, WC_BUTTON, "Accept Path/Name"},
                             {501, WC_BUTTON, "OK"},
                             {511, WC_CONTAINER, nullptr}};
    for (const Item& item : expected) {
        HWND c = WinWindowFromID(dlg, item.id);
        ASSERT_NE(c, 0u) << item.id;
        EXPECT_EQ(ClassOf(c), item.cls) << item.id;
        // A null text marks controls whose window text is not compared, such as lists and the
        // container.
        if (item.text) {
            EXPECT_EQ(TextOf(dlg, item.id), item.text) << item.id;
        }
    }
    // One style from each of three routes: the general CONTROL line, the spin button and the
    // container.
    EXPECT_TRUE(WinQueryWindowULong(WinWindowFromID(dlg, 503), QWL_STYLE) & ES_MARGIN);
    EXPECT_TRUE(WinQueryWindowULong(WinWindowFromID(dlg, 505), QWL_STYLE) & SPBS_NUMERICONLY);
    EXPECT_TRUE(WinQueryWindowULong(WinWindowFromID(dlg, 511), QWL_STYLE) & CCS_MULTIPLESEL);
    WinDestroyWindow(dlg);
}

// Lets the default button move the focus instead of closing the dialog; any other command, 501
// included, goes to the default procedure and ends it.
MRESULT CopyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 510) { // Accept Path/Name: on to OK
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, 501));
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The first Enter presses default button 510, and CopyProc moves the focus to 501. The second
// Enter then finds a push button with the focus and presses that, so the result is 501 and not
// another 510.
TEST_F(Dialogs, EnterInAnEntryFieldPressesTheDefaultButtonThenTheFocusedOne) {
    USHORT afterFirst = 0;
    g_drive = [&](HWND d) {
        HWND field = WinWindowFromID(d, 503);
        WinSetFocus(HWND_DESKTOP, field);
        // Sent straight to the entry field, which has to pass Enter on to the dialog for the
        // default button to be pressed at all.
        WinSendMsg(field, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_NEWLINE));
        afterFirst = IdOf(WinQueryFocus(HWND_DESKTOP));
        Key(d, VK_NEWLINE);
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, CopyProc, 0, 500, nullptr), 501u);
    EXPECT_EQ(afterFirst, 501);
}

// Compares sizes with each other instead of with fixed pixel counts, because the pixels in a
// dialog unit depend on the font. The tolerances leave room for rounding.
TEST_F(Dialogs, PositionsAndSizesAreDialogUnitsOfTheDialogFont) {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr);
    ASSERT_NE(dlg, 0u);
    SWP d = PosOf(dlg), accept = PosOf(WinWindowFromID(dlg, 106)), def = PosOf(WinWindowFromID(dlg, 107)),
        cancel = PosOf(WinWindowFromID(dlg, 2)), label = PosOf(WinWindowFromID(dlg, 101));
    // 200 x 100 units against 40 x 14 and 45-unit steps.
    EXPECT_NEAR(d.cx, 5 * accept.cx, 5);
    // The buttons start at 5, 50 and 95 units, which makes two equal steps of 45.
    EXPECT_NEAR(def.x - accept.x, cancel.x - def.x, 1);
    EXPECT_NEAR(def.x - accept.x, accept.cx * 45 / 40, 2);
    EXPECT_EQ(accept.y, def.y);
    EXPECT_GT(label.y, accept.y); // y runs upward
    // Height 100 against 14, multiplied crosswise to stay in whole numbers; the tolerance of 100
    // equals one pixel of the button's height.
    EXPECT_NEAR(d.cy * 14, accept.cy * 100, 100);
    EXPECT_GT(accept.cx, 40); // a quarter of an average character is more than a pixel
    WinDestroyWindow(dlg);
}

// The template places the dialog at 10, 10, which counts from the owner's corner even though the
// parent is the desktop.
TEST_F(Dialogs, DesktopDialogIsPlacedFromItsOwnerAndKeptOnTheScreen) {
    WinSetWindowPos(frame, 0, 100, 80, 400, 300, SWP_MOVE | SWP_SIZE);
    HWND dlg = WinLoadDlg(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr);
    ASSERT_NE(dlg, 0u);
    SWP d = PosOf(dlg), accept = PosOf(WinWindowFromID(dlg, 106));
    EXPECT_NEAR(d.x - 100, accept.cx / 4, 2); // 10 units from the owner, a quarter of 40
    // The button is 14 units high, so 10/14 of its height is the 10 units upward from the owner at
    // 80.
    EXPECT_NEAR(d.y - 80, accept.cy * 10 / 14, 2);
    WinDestroyWindow(dlg);

    LONG screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // Puts the owner 50 pixels from the right and upper edges, where a dialog of 200 by 100 units
    // placed from it would run off the screen and has to be moved back.
    WinSetWindowPos(frame, 0, screenX - 50, screenY - 50, 40, 40, SWP_MOVE | SWP_SIZE);
    dlg = WinLoadDlg(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr);
    ASSERT_NE(dlg, 0u);
    d = PosOf(dlg);
    EXPECT_LE(d.x + d.cx, screenX);
    EXPECT_LE(d.y + d.cy, screenY);
    WinDestroyWindow(dlg);
}

// Each case ends the dialog by another route. In the last one nobody dismisses it: with a hook
// installed the call does not wait for input but comes back with DID_CANCEL.
TEST_F(Dialogs, WinDlgBoxAnswersTheDismissalResult) {
    struct Case {
        const char* what;
        std::function<void(HWND)> drive;
        ULONG expected;
    };
    const Case cases[] = {
        {"procedure dismisses", [](HWND d) { WinSendMsg(d, WM_COMMAND, MPFROMSHORT(kAccept), nullptr); }, 42},
        {"command reaches the default", [](HWND d) { WinSendMsg(d, WM_COMMAND, MPFROMSHORT(107), nullptr); }, 107},
        {"dialog closed", [](HWND d) { WinSendMsg(d, WM_CLOSE, nullptr, nullptr); }, DID_CANCEL},
        {"hook leaves it up", [](HWND) {}, DID_CANCEL},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.drive), c.expected) << c.what;
}

// Without the hook only the message posted in WM_INITDLG can end the dialog. The procedure reads
// the owner's state while the loop runs, and afterwards the owner must be enabled and the focus
// back where it was.
TEST_F(Dialogs, ModalLoopRunsWithTheOwnerDisabledUntilDismissed) {
    PlatformSetDialogHook(nullptr);
    WinSetFocus(HWND_DESKTOP, client);
    g_initPosts = kDismissLater;
    ULONG r = WinDlgBox(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr);
    EXPECT_EQ(r, 7u);
    EXPECT_FALSE(g_seen.ownerEnabledInLoop);
    EXPECT_TRUE(WinIsWindowEnabled(frame));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);

    // Takes the route of the system command instead of sending WM_CLOSE, and must end with the
    // same result.
    g_initPosts = WM_SYSCOMMAND; // the desktop's close button
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr), (ULONG)DID_CANCEL);
    g_initPosts = 0;
}

// A dismissal during WM_INITDLG comes before the dialog is shown, so neither the hook nor an
// activation may follow, and the 9 must still reach the caller.
TEST_F(Dialogs, DialogDismissedInInitDlgReturnsAtOnceUnshown) {
    bool hooked = false;
    g_initPosts = WM_INITDLG;
    EXPECT_EQ(Run([&](HWND) { hooked = true; }), 9u);
    g_initPosts = 0;
    EXPECT_FALSE(hooked);
    EXPECT_EQ(g_seen.activations, 0);
}

// The modal loop takes WM_QUIT out of the queue to end itself, so it has to put it back, or the
// program's main loop would never hear of it.
TEST_F(Dialogs, QuitDuringTheModalLoopCancelsAndReachesTheOuterLoop) {
    PlatformSetDialogHook(nullptr);
    g_initPosts = WM_QUIT;
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr), (ULONG)DID_CANCEL);
    g_initPosts = 0;
    QMSG q;
    bool quit = false;
    // Empties the queue without dispatching, looking for the quit message that must still be
    // there.
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE))
        if (q.msg == WM_QUIT) quit = true;
    EXPECT_TRUE(quit);
}

// Records the default focus window and leaves everything else, dismissal included, to the default
// procedure.
MRESULT PageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) g_seen.focusArg = WinQueryWindowUShort(HWNDFROMMP(mp1), QWS_ID);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// With the client as parent the dialog is a child window. A command dismisses it, but since no
// modal call is waiting, its handle stays valid until the caller destroys it.
TEST_F(Dialogs, LoadedDialogInsideAWindowStaysUntilDestroyed) {
    HWND page = WinLoadDlg(client, client, PageProc, 0, 200, nullptr);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(WinQueryWindow(page, QW_PARENT), client);
    EXPECT_TRUE(WinIsWindowVisible(page));
    // 201 is plain text without a tab stop, so the first control that can take the focus is 202.
    EXPECT_EQ(g_seen.focusArg, 202);
    WinSendMsg(page, WM_COMMAND, MPFROMSHORT(DID_OK), nullptr);
    EXPECT_FALSE(WinIsWindowVisible(page)); // dismissed: hidden, not destroyed
    EXPECT_TRUE(WinIsWindow(hab, page));
    WinDestroyWindow(page);
    EXPECT_FALSE(WinIsWindow(hab, page));
}

// A page inside a window (as a notebook holds it) keeps itself up when Enter
// or Escape has no push button of its own to press; the key goes up to the
// window the page sits in.
TEST_F(Dialogs, EnterAndEscapeInAPageWithoutButtonsGoToItsOwner) {
    HWND page = WinLoadDlg(client, client, PageProc, 0, 200, nullptr);
    ASSERT_NE(page, 0u);
    MessageRecorder rec;
    rec.Watch(client);
    for (USHORT vk : {VK_NEWLINE, VK_ESC}) {
        // Set again for each key, so that both start from the check box whatever the first one
        // did.
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(page, 202));
        Key(page, vk);
        EXPECT_TRUE(WinIsWindowVisible(page)) << vk;
    }
    // One WM_CHAR for Enter and one for Escape must have reached the client.
    EXPECT_EQ(rec.Only(WM_CHAR).size(), 2u);
    WinDestroyWindow(page);
}

// The expected value names the button that was pressed: 107 is the default button's id, 42 is the
// procedure's answer to Accept, and DID_OK stands in when the dialog has no default button.
TEST_F(Dialogs, EnterPressesTheFocusedOrDefaultButtonAndEscapeCancels) {
    struct Case {
        ULONG dialog;
        USHORT focus;
        USHORT vk;
        ULONG expected;
    };
    const Case cases[] = {
        {100, 105, VK_NEWLINE, 107},                                    // the default push button
        {100, 105, VK_ENTER, 107},      {100, kAccept, VK_NEWLINE, 42}, // a push button with the focus presses itself
        {100, 105, VK_ESC, DID_CANCEL}, {200, 202, VK_NEWLINE, DID_OK}, // no default push button
    };
    for (const Case& c : cases) {
        ULONG r = Run(
            [&](HWND d) {
                WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, c.focus));
                Key(d, c.vk);
            },
            c.dialog);
        EXPECT_EQ(r, c.expected) << "dialog " << c.dialog << " focus " << c.focus << " key " << c.vk;
    }
}

// Dialog 300 holds only a line of text, so the dialog window itself must get the focus, or Escape
// would have nowhere to go.
TEST_F(Dialogs, DialogWithoutTabStopsTakesTheFocusAndEscapeCloses) {
    HWND focus = 0, dialog = 0;
    ULONG r = Run(
        [&](HWND d) {
            dialog = d;
            focus = WinQueryFocus(HWND_DESKTOP);
            Key(d, VK_ESC);
        },
        300);
    EXPECT_EQ(r, (ULONG)DID_CANCEL);
    EXPECT_EQ(focus, dialog);
}

// Six tabs from 103 pass 104, 105, 106, 107 and 2 and wrap around to 103. Two steps back from
// there wrap the other way, to 2 and then 107.
TEST_F(Dialogs, TabAndBacktabMoveThroughTheTabStopsInOrder) {
    std::vector<USHORT> forward, backward, skipping;
    Run([&](HWND d) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, 103));
        for (int i = 0; i < 6; ++i) {
            Key(d, VK_TAB);
            forward.push_back(IdOf(WinQueryFocus(HWND_DESKTOP)));
        }
        for (int i = 0; i < 2; ++i) {
            Key(d, VK_BACKTAB, KC_SHIFT);
            backward.push_back(IdOf(WinQueryFocus(HWND_DESKTOP)));
        }
        // With 106 disabled, the next stop after 105 is 107.
        WinEnableWindow(WinWindowFromID(d, kAccept), FALSE);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, 105));
        Key(d, VK_TAB);
        skipping.push_back(IdOf(WinQueryFocus(HWND_DESKTOP)));
    });
    EXPECT_EQ(forward, (std::vector<USHORT>{104, 105, 106, 107, 2, 103}));
    EXPECT_EQ(backward, (std::vector<USHORT>{2, 107}));
    EXPECT_EQ(skipping, (std::vector<USHORT>{107}));
}

// The group is 103 and 104, since 105 starts a new one with WS_GROUP. Down from 104 therefore
// wraps to 103, and Up from 103 wraps to 104.
TEST_F(Dialogs, ArrowsMoveWithinTheGroupAndSelectRadioButtons) {
    std::vector<USHORT> focus;
    // Both start at the opposite of what is expected, so the checks fail if the lambda never runs.
    ULONG checkedOne = 1, checkedTwo = 0;
    Run([&](HWND d) {
        WinSendDlgItemMsg(d, 103, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, 103));
        Key(d, VK_DOWN);
        focus.push_back(IdOf(WinQueryFocus(HWND_DESKTOP)));
        checkedOne = LONGFROMMR(WinSendDlgItemMsg(d, 103, BM_QUERYCHECK, nullptr, nullptr));
        checkedTwo = LONGFROMMR(WinSendDlgItemMsg(d, 104, BM_QUERYCHECK, nullptr, nullptr));
        Key(d, VK_DOWN);
        focus.push_back(IdOf(WinQueryFocus(HWND_DESKTOP)));
        Key(d, VK_UP);
        focus.push_back(IdOf(WinQueryFocus(HWND_DESKTOP)));
    });
    EXPECT_EQ(focus, (std::vector<USHORT>{104, 103, 104}));
    EXPECT_EQ(checkedOne, 0u);
    EXPECT_EQ(checkedTwo, 1u);
}

// Runs the dialog twice to see both answers to WM_INITDLG: the address of data must arrive
// unchanged as mp2, and the focus must follow the return value.
TEST_F(Dialogs, InitDlgGetsTheCreationDataAndTheFirstTabStop) {
    int data = 5;
    USHORT focus = 0;
    Run([&](HWND) { focus = IdOf(WinQueryFocus(HWND_DESKTOP)); }, 100, &data);
    EXPECT_EQ(g_seen.data, &data);
    EXPECT_EQ(g_seen.focusArg, 103);
    EXPECT_EQ(focus, 103); // FALSE from WM_INITDLG: the first tab stop
    EXPECT_EQ(g_seen.activations, 1);

    g_initSetsFocus = true;
    Run([&](HWND) { focus = IdOf(WinQueryFocus(HWND_DESKTOP)); });
    g_initSetsFocus = false;
    EXPECT_EQ(focus, 105); // TRUE: where the procedure put it
}

// The task calls WinDlgBox, but the procedure and the hook must both run on this thread, which
// owns the GUI.
TEST_F(Dialogs, DialogOfATaskThreadRunsOnTheGuiThreadWhileTheTaskWaits) {
    std::atomic<bool> done{false};
    std::atomic<ULONG> result{0};
    g_drive = [](HWND d) { WinSendMsg(d, WM_COMMAND, MPFROMSHORT(kAccept), nullptr); };
    std::thread task([&] {
        HAB h = WinInitialize(0);
        // The task needs a queue of its own before it makes window calls.
        WinCreateMsgQueue(h, 0);
        result = WinDlgBox(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr);
        // Set after the result, so the loop below cannot end before the result is stored.
        done = true;
    });
    QMSG q;
    // This thread has to keep dispatching: the dialog is carried out here while the task waits, so
    // joining at once would leave both waiting for each other.
    while (!done) {
        if (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &q);
        else
            std::this_thread::yield();
    }
    task.join();
    EXPECT_EQ(result.load(), 42u);
    EXPECT_EQ(g_seen.initThread, std::this_thread::get_id());
    EXPECT_EQ(g_hookThread.load(), std::this_thread::get_id());
}

// The same crossing of threads without the hook: the dismissal posted in WM_INITDLG has to be
// picked up by a modal loop that runs inside the dispatch below, and the owner must be disabled
// meanwhile.
TEST_F(Dialogs, DialogOfATaskThreadRunsItsLoopOnTheGuiThread) {
    PlatformSetDialogHook(nullptr);
    g_initPosts = kDismissLater; // answered by the GUI thread's nested loop
    std::atomic<bool> done{false};
    std::atomic<ULONG> result{0};
    std::thread task([&] {
        HAB h = WinInitialize(0);
        WinCreateMsgQueue(h, 0);
        result = WinDlgBox(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr);
        done = true;
    });
    QMSG q;
    while (!done) {
        if (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &q);
        else
            std::this_thread::yield();
    }
    task.join();
    g_initPosts = 0;
    EXPECT_EQ(result.load(), 7u);
    EXPECT_FALSE(g_seen.ownerEnabledInLoop);
    EXPECT_TRUE(WinIsWindowEnabled(frame));
}

// Reaches controls by dialog and id alone, and an id that no control has, 999, must give a length
// of 0.
TEST_F(Dialogs, DialogItemCallsReachControlsById) {
    std::string text;
    ULONG len = 0, hilite = 0;
    Run([&](HWND d) {
        EXPECT_TRUE(WinSetDlgItemText(d, 102, "Changed"));
        // Room for three characters and the NUL, so "Changed" comes back as "Cha" and the returned
        // length is that of the cut text, 3.
        char buf[4];
        len = WinQueryDlgItemText(d, 102, sizeof buf, buf);
        text = buf;
        WinSendDlgItemMsg(d, kAccept, BM_SETHILITE, MPFROMSHORT(TRUE), nullptr);
        hilite = LONGFROMMR(WinSendDlgItemMsg(d, kAccept, BM_QUERYHILITE, nullptr, nullptr));
        EXPECT_EQ(WinQueryDlgItemText(d, 999, sizeof buf, buf), 0u);
    });
    EXPECT_EQ(text, "Cha"); // cut to the buffer with its NUL
    EXPECT_EQ(len, 3u);
    EXPECT_EQ(hilite, 1u);
}

// The help message must name the control with the focus, 105, and not the dialog.
TEST_F(Dialogs, F1SendsWmHelpWithTheFocusControl) {
    Run([](HWND d) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, 105));
        Key(d, VK_F1);
    });
    EXPECT_EQ(g_seen.helpItem, 105u);
}

// Answers message boxes through the hook, so that none waits for a user.
ULONG AnswerOk(const MSGBOXINFO*) { return MBID_OK; }

// Every dialog, its controls and the boxes it shows give their window
// records and widgets back when it closes: a long session that opens and
// closes dialogs holds no more than one that has opened each once.
TEST_F(Dialogs, TenThousandDialogsOpenedAndClosedLeaveNoWindowRecordsBehind) {
    PlatformSetMessageBoxHook(AnswerOk);
    // The widgets of destroyed windows go when the message loop runs next,
    // as it does between one dialog and the next.
    auto runLoop = [this] {
        QMSG q;
        while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    };
    // One round is a modal dialog that shows a message box, then a loaded dialog that is destroyed
    // directly, then the message loop that lets their widgets go.
    auto round = [&] {
        EXPECT_EQ(Run(
                      [](HWND d) {
                          WinMessageBox(HWND_DESKTOP, d, "Replace it?", "Copy", 1, MB_OKCANCEL);
                          WinSendMsg(d, WM_COMMAND, MPFROMSHORT(kAccept), nullptr);
                      },
                      500),
                  42u);
        HWND modeless = WinLoadDlg(HWND_DESKTOP, client, TestDlgProc, 0, 100, nullptr);
        EXPECT_NE(modeless, 0u);
        EXPECT_TRUE(WinDestroyWindow(modeless));
        runLoop();
    };
    // The first round runs before anything is counted, so whatever is created once and kept
    // belongs to the baseline.
    round();
    ULONG records = PlatformWindowRecords();
    auto widgets = QApplication::allWidgets().size();
    // Stops at the first failure, since a leak would otherwise repeat the same message thousands
    // of times.
    for (int i = 1; i <= 10000 && !HasFailure(); ++i) {
        round();
        EXPECT_EQ(PlatformWindowRecords(), records) << "window records after " << i << " more dialogs";
        EXPECT_EQ(QApplication::allWidgets().size(), widgets) << "widgets after " << i << " more dialogs";
    }
    PlatformSetMessageBoxHook(nullptr);
}

// No template has the number 4242. The modal call reports that as DID_ERROR, which differs from a
// cancelled dialog, and loading gives a null handle.
TEST_F(Dialogs, MissingTemplateGivesErrorAndNoWindow) {
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, TestDlgProc, 0, 4242, nullptr), (ULONG)DID_ERROR);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, client, TestDlgProc, 0, 4242, nullptr), 0u);
}

} // namespace
