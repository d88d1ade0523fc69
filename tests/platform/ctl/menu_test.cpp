// The menu control: item model, marks, texts, choices and Dovrel's menu 1000.
#include "platform/ctl/menu_p.h"
#include "platform/pmframe.h"
#include "platform/pmmenu.h"
#include "platform/win/window_p.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <set>
#include <vector>

// Loads menus from resource script text and checks that three things agree: what the menu messages
// answer, what the Qt menus show, and which commands reach the owner. MenuTest creates a queue and
// an owner window whose procedure stores commands in the fixture's received vector, found through
// g_received. Choices are posted rather than sent, so a test calls RunQueue before it looks at
// received. The last test does its own set-up and loads the script declared here in place of the
// small one below.
extern const char dvResourceScript[];

namespace {

// The tests count on its shape: three top-level items (10, 20 and 30), four entries under File
// with the separator, 12 marked and 21 disabled from the start.
const char kScript[] = R"(
#define IDM_FIRST 10
MENU 1
{
    SUBMENU "~File", IDM_FIRST
    {
        MENUITEM "~Copy\tCtrl+C", 11
        MENUITEM "Fish && Chips", 12, MIS_TEXT, MIA_CHECKED
        MENUITEM SEPARATOR
        MENUITEM "~Quit\tAlt+F4", SC_CLOSE, MIS_SYSCOMMAND
    }
    SUBMENU "~View", 20
    {
        MENUITEM "Grey", 21, MIS_TEXT, MIA_DISABLED
    }
    MENUITEM "~Top", 30
}
)";

// Keeps both parameters as they came, so a test can take them apart or compare them whole.
struct Posted {
    ULONG msg;
    MPARAM mp1, mp2;
};

// Points to the running fixture's vector, as a window procedure has no other way to reach it; null
// means nothing is recorded.
std::vector<Posted>* g_received = nullptr;

// Both command messages end here whether or not they are recorded, so WinDefWindowProc does not
// see them and SC_CLOSE does not act on the window.
MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if ((msg == WM_COMMAND || msg == WM_SYSCOMMAND) && g_received) g_received->push_back({msg, mp1, mp2});
    if (msg == WM_COMMAND || msg == WM_SYSCOMMAND) return 0;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received = &received;
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_EQ(PlatformLoadResources(kScript), 0u);
        ASSERT_TRUE(WinRegisterClass(hab, "MenuTestClient", RecordingProc, 0, 0));
        owner =
            WinCreateWindow(HWND_DESKTOP, "MenuTestClient", "", 0, 0, 0, 100, 100, 0, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(owner, 0u);
    }
    void TearDown() override {
        // Detached first, so that a message arriving while the queue is torn down is not recorded.
        g_received = nullptr;
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // Dispatches what is queued.
    void RunQueue() {
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    }

    // Answers only the attribute bits in mask. An item that is not found gives 0, the same as an
    // item with none of them set.
    static USHORT Attr(HWND menu, USHORT id, USHORT mask = 0xffff, bool sub = true) {
        return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, sub), MPFROMSHORT(mask)));
    }
    // The low half of mp2 names the bits to change and the high half their new values, so other
    // attributes keep theirs.
    static bool SetChecked(HWND menu, USHORT id, bool on) {
        return WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
                          MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0)) != 0;
    }
    static std::string Text(HWND menu, USHORT id) {
        // The result is built from the answered length, so a missing item gives an empty string.
        // If a length came back without any text, part of "unchanged" would show in the
        // comparison.
        char buf[128] = "unchanged";
        LONG n = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), buf));
        return std::string(buf, n);
    }
    // The action that shows item `text` (in Qt's form) anywhere under `root`.
    static QAction* FindAction(QWidget* root, const QString& text) {
        // Each action is compared before its submenu is searched, so the title of a submenu can be
        // found as well as the items in it.
        for (QAction* a : root->actions()) {
            if (a->text() == text) return a;
            if (a->menu())
                if (QAction* inner = FindAction(a->menu(), text)) return inner;
        }
        return nullptr;
    }

    // The pop-up's own QMenu (not one of its submenus) that shows `text`.
    static QMenu* PopupShowing(const QString& text) {
        // Submenus are top-level widgets too; the test for no parent leaves them out. Menus not
        // yet shown are in this list as well, so a menu can be examined without popping it up.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && !m->parentWidget() && FindAction(m, text)) return m;
        return nullptr;
    }

    HAB hab = 0;
    HMQ hmq = 0;
    HWND owner = 0;
    std::vector<Posted> received;
};

TEST_F(MenuTest, MarkOnBarAndPopupOfOneResourceAreIndependent) {
    ULONG flags = FCF_TITLEBAR | FCF_MENU;
    HWND client = 0;
    // The 1 before the client pointer is the resource id, from which FCF_MENU takes the frame's
    // bar; the pop-up below loads the same menu 1.
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "MenuTestClient", "t", 0, 0, 1, &client);
    ASSERT_NE(frame, 0u);
    HWND bar = WinWindowFromID(frame, FID_MENU);
    HWND popup = WinLoadMenu(client, 0, 1);
    ASSERT_NE(bar, 0u);
    ASSERT_NE(popup, 0u);

    // Item 11 starts unmarked and 12 marked. One is changed on the bar and the other on the
    // pop-up, so a state shared in either direction would show.
    EXPECT_TRUE(SetChecked(bar, 11, true));
    EXPECT_EQ(Attr(bar, 11, MIA_CHECKED), MIA_CHECKED);
    EXPECT_EQ(Attr(popup, 11, MIA_CHECKED), 0);

    EXPECT_TRUE(SetChecked(popup, 12, false));
    EXPECT_EQ(Attr(popup, 12, MIA_CHECKED), 0);
    EXPECT_EQ(Attr(bar, 12, MIA_CHECKED), MIA_CHECKED);
    EXPECT_GT(MenuBarHeight(bar, 400), 0);
}

TEST_F(MenuTest, QueryItemAttrSearchesSubmenusOnlyWhenAsked) {
    HWND menu = WinLoadMenu(owner, 0, 1);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(Attr(menu, 12, MIA_CHECKED, true), MIA_CHECKED);
    // Item 12 lies in the File submenu; without the search of submenus it is not found and the
    // answer is 0.
    EXPECT_EQ(Attr(menu, 12, MIA_CHECKED, false), 0);
    EXPECT_EQ(Attr(menu, 21, MIA_CHECKED | MIA_DISABLED), MIA_DISABLED);
    EXPECT_EQ(Attr(menu, 999), 0);
    // Setting follows the same rule as querying: at the top level alone there is no item 12, so
    // the call fails and the mark stays.
    EXPECT_FALSE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(12, FALSE), MPFROM2SHORT(MIA_CHECKED, 0)));
    EXPECT_EQ(Attr(menu, 12, MIA_CHECKED), MIA_CHECKED);
}

TEST_F(MenuTest, SetItemTextChangesModelAndWhatQtShows) {
    HWND menu = WinLoadMenu(owner, 0, 1);
    EXPECT_EQ(Text(menu, 11), "~Copy\tCtrl+C");
    EXPECT_EQ(Text(menu, 12), "Fish && Chips");
    ASSERT_TRUE(WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(11), MPFROMP("Copy ~Again\tF9")));
    EXPECT_EQ(Text(menu, 11), "Copy ~Again\tF9");
    // Counts the tilde and the tab too: "Copy " is 5, "~Again" 6, the tab 1 and "F9" 2, together
    // 14.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(11), 0)), 14);
    QMenu* qmenu = PopupShowing("Copy &Again\tF9");
    ASSERT_NE(qmenu, nullptr);
    // Qt reads a single & as a mnemonic, so each one in the resource text is doubled: two become
    // four.
    EXPECT_NE(FindAction(qmenu, "Fish &&&& Chips"), nullptr);
    EXPECT_FALSE(WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(999), MPFROMP("x")));
}

TEST_F(MenuTest, QueryItemTextTruncatesToBuffer) {
    HWND menu = WinLoadMenu(owner, 0, 1);
    char buf[4] = "abc";
    // Four bytes take "~Co" and the NUL; the answer leaves the NUL out.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(11, sizeof buf), buf)), 3);
    EXPECT_STREQ(buf, "~Co");
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(999, sizeof buf), buf)), 0);
}

TEST_F(MenuTest, ChoosingItemPostsCommandToOwnerAndKeepsMark) {
    ULONG flags = FCF_TITLEBAR | FCF_MENU;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "MenuTestClient", "t", 0, 0, 1, &client);
    HWND popup = WinLoadMenu(client, 0, 1);
    HWND bar = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(popup, 0u);
    // Gets from the window handle to the Qt widget, so that the test can act on the real menu bar.
    auto* qbar = qobject_cast<QMenuBar*>(CoreFind(bar)->widget);
    ASSERT_NE(qbar, nullptr);

    QAction* checked = FindAction(qbar, "Fish &&&& Chips");
    ASSERT_NE(checked, nullptr);
    // Qt flips a checkable action when it is triggered, yet a choice alone must not change the
    // mark; the checks below look at both the action and the item model.
    checked->trigger(); // as a click would
    FindAction(qbar, "&Quit\tAlt+F4")->trigger();
    RunQueue();
    ASSERT_EQ(received.size(), 1u); // the frame passes WM_COMMAND on; SC_CLOSE it handles itself
    EXPECT_EQ(received[0].msg, (ULONG)WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(received[0].mp1), 12);
    // The FALSE half says that the choice was not made with the pointer.
    EXPECT_EQ(received[0].mp2, MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_TRUE(checked->isChecked());
    EXPECT_EQ(Attr(bar, 12, MIA_CHECKED), MIA_CHECKED);

    // The pop-up's system command goes to its owner, the client, directly.
    received.clear();
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, client, popup, 10, 300, MIT_NONE, PU_HCONSTRAIN | PU_VCONSTRAIN));
    QMenu* shown = PopupShowing("&Top");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // WinPopupMenu has returned with the menu still showing, so items can be triggered here. The
    // two choices are posted and arrive in the order they were made.
    FindAction(shown, "&Quit\tAlt+F4")->trigger();
    FindAction(shown, "&Top")->trigger();
    RunQueue();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].msg, (ULONG)WM_SYSCOMMAND);
    EXPECT_EQ(SHORT1FROMMP(received[0].mp1), SC_CLOSE);
    EXPECT_EQ(received[1].msg, (ULONG)WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(received[1].mp1), 30);
}

TEST_F(MenuTest, AltWithAMnemonicOpensThatSubmenuOfTheBar) {
    ULONG flags = FCF_TITLEBAR | FCF_MENU;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "MenuTestClient", "t", 0, 0, 1, &client);
    auto* qbar = qobject_cast<QMenuBar*>(CoreFind(WinWindowFromID(frame, FID_MENU))->widget);
    ASSERT_NE(qbar, nullptr);
    // The client does not use the key; it goes up to the frame.
    WinPostMsg(client, WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_ALT | KC_SCANCODE, 1, 0x2f), MPFROM2SHORT('v', 0));
    RunQueue();
    ASSERT_NE(qbar->activeAction(), nullptr);
    // The key was a small 'v' and the mnemonic is the capital V of "~View", so case does not
    // matter.
    EXPECT_EQ(qbar->activeAction()->text(), "&View");
}

TEST_F(MenuTest, PopupHasItsLowerLeftCornerAtThePointAndStaysOnScreen) {
    HWND menu = WinLoadMenu(owner, 0, 1);
    LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, owner, menu, 100, 300, MIT_NONE, PU_HCONSTRAIN | PU_VCONSTRAIN));
    QMenu* shown = PopupShowing("&Top");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->geometry().left(), 100);
    // PM measures y upwards from the bottom of the screen, Qt downwards from the top. On a screen
    // 768 high, y 300 is 468 in Qt. Top plus height is used because QRect's bottom() is one less.
    EXPECT_EQ(shown->geometry().top() + shown->geometry().height(), cyScreen - 300);
    shown->hide();
    // 60 below the lower edge of the screen, as a pointer near the bottom gives.
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, owner, menu, 100, -60, MIT_NONE, PU_HCONSTRAIN | PU_VCONSTRAIN));
    // The second call shows the same QMenu again. Unconstrained, its lower edge would lie at
    // cyScreen + 60; PU_VCONSTRAIN moves it up.
    EXPECT_LE(shown->geometry().top() + shown->geometry().height(), cyScreen);
    EXPECT_FALSE(WinPopupMenu(HWND_DESKTOP, owner, owner, 0, 0, MIT_NONE, 0)); // not a menu
}

TEST_F(MenuTest, QtShowsMnemonicsKeyTextsAndStatesWithoutShortcuts) {
    HWND menu = WinLoadMenu(owner, 0, 1);
    QMenu* qmenu = PopupShowing("&Copy\tCtrl+C");
    ASSERT_NE(qmenu, nullptr);
    QAction* copy = FindAction(qmenu, "&Copy\tCtrl+C");
    // The key name after the tab is only text. With a real shortcut Qt would act on Ctrl+C itself.
    EXPECT_TRUE(copy->shortcut().isEmpty());
    // An unmarked item is not even checkable, so choosing it cannot give it a mark.
    EXPECT_FALSE(copy->isCheckable());
    EXPECT_TRUE(FindAction(qmenu, "Fish &&&& Chips")->isChecked());
    QAction* grey = FindAction(qmenu, "Grey");
    EXPECT_FALSE(grey->isEnabled());
    EXPECT_FALSE(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(21, TRUE), 0));
    EXPECT_TRUE(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(11, TRUE), 0));
    // Item 11 is enabled, but it lies in a submenu and is not found at the top level, which also
    // answers FALSE.
    EXPECT_FALSE(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(11, FALSE), 0));
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(21, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
    // The same action object is updated in place, so the pointer taken earlier still serves.
    EXPECT_TRUE(grey->isEnabled());
    // Disabling a submenu makes its items unselectable.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(20, FALSE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    // Item 21 itself was enabled just above; the FALSE comes from the disabled submenu 20 around
    // it.
    EXPECT_FALSE(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(21, TRUE), 0));
}

TEST_F(MenuTest, InsertAndDeleteItems) {
    HWND menu = WinLoadMenu(owner, 0, 1);
    // Counts the top level only, not the items inside the submenus.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0)), 3);
    MENUITEM mi{};
    mi.iPosition = 1;
    mi.afStyle = MIS_TEXT;
    mi.id = 40;
    // Position 1 is between File and View, and the answer is the index the item was given.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("~New"))), 1);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0)), 4);
    EXPECT_EQ(Text(menu, 40), "~New");
    // TRUE lets the deletion reach into File. The answer counts that submenu, not the whole menu:
    // four entries less one.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(11, TRUE), 0)), 3); // left in File
    EXPECT_EQ(Text(menu, 11), "");
    EXPECT_EQ(Attr(menu, 12, MIA_CHECKED), MIA_CHECKED);
}

TEST_F(MenuTest, MissingOrBadMenuResourceLoadsNothing) {
    EXPECT_EQ(WinLoadMenu(owner, 0, 77), 0u);
    // The second argument names a resource module; menu 1 exists, but not in a module 5.
    EXPECT_EQ(WinLoadMenu(owner, 5, 1), 0u);
    // A failed load answers the number of the script line at fault, and 0 means success. The
    // unknown name stands on the fourth line.
    EXPECT_EQ(PlatformLoadResources("MENU 2\n{\n MENUITEM \"a\", 1\n MENUITEM \"b\", NO_SUCH_ID\n}\n"), 4u);
    // The third line has a number where the item's text belongs.
    EXPECT_EQ(PlatformLoadResources("MENU 2\n{\n MENUITEM 7, 1\n}\n"), 3u);
    // BUTTON is not a statement a menu can contain, again on the third line.
    EXPECT_EQ(PlatformLoadResources("MENU 2\n{\n BUTTON \"a\", 1\n}\n"), 3u);
}

// ---- Dovrel's main menu ----

struct DovrelItem {
    USHORT id;
    const char* text;
};

// A selection of items, compared exactly: the leading blanks and the key names after the tab are
// part of the text.
const DovrelItem kDovrelItems[] = {
    {4000, "~File"},
    {4009, "Re~fresh Display\tShift+F12"},
    {4011, "A~ppend\tCtrl+P"},
    {32772, "~Quit\tAlt+F4"},
    {4600, "D~irectories"},
    {4604, "Sh~ow Directory Tree Size\tCtrl+S"},
    {4102, "~Next Drive\tCtrl+Left Arrow"},
    {4103, "~Previous Drive\tCtrl+Right Arrow"},
    {4202, " Display Detail ~Headings\tCtrl+Z"},
    {4214, " Sort by Na~me Decending\tCtrl+Shift+F5"},
    {4211, " Sh~ow Hidden Files"},
    {4210, " Sho~w System Files"},
    {4313, "Unzip to New ~Dir\tShift F3"},
    {4317, "User Option ~8\tAlt+8"},
    {4312, "~Create Desktop Object\tCtrl+F11"},
    {4402, "~ToolBar\tCtrl+F12"},
    {4505, "~Contact Information"},
};

// Stands outside the fixture, so it starts and ends the platform itself. g_received is null here
// and RecordingProc records nothing.
TEST(DovrelMenu, MainMenuHasItsTextsAndMarks) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
    ASSERT_TRUE(WinRegisterClass(hab, "MenuTestClient", RecordingProc, 0, 0));
    HWND owner = WinCreateWindow(HWND_DESKTOP, "MenuTestClient", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, 0, 0);
    HWND menu = WinLoadMenu(owner, 0, 1000);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0)), 7);
    for (const DovrelItem& item : kDovrelItems) {
        // Cleared for each item, so a missing one compares as empty and not as the text before it.
        char buf[80] = {};
        WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(item.id, sizeof buf), buf);
        EXPECT_STREQ(buf, item.text) << item.id;
    }
    std::set<USHORT> marked;
    // Goes through every id in the range. Unused ids answer 0, so the set holds just the marked
    // items, and one mark too many fails the comparison as surely as one too few.
    for (USHORT id = 4000; id <= 4605; ++id)
        if (SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_CHECKED))))
            marked.insert(id);
    EXPECT_EQ(marked, (std::set<USHORT>{4201, 4202, 4206, 4210, 4211, 4402}));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

} // namespace
