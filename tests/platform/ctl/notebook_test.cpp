// Notebooks driven by messages: page insertion with major tabs and status
// texts, page windows, turning pages and the page-selected notice.
#include "platform/pmnotebook.h"
#include "tests/support/controlfixture.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QWidget>
#include <string>

namespace {

// The owner as the settings dialog behaves: on a page-selected notice it
// gives the new page a window if it has none, then turns to it.
HWND g_loadedFor[16];
ULONG g_notices = 0;

// Window procedure of the notebook's owner. The BKM_TURNTOPAGE it sends names the page that is
// already on top by then, so it raises no second notice; otherwise the two would call each other
// without end. Page ids index g_loadedFor and must stay below 16.
MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
        ++g_notices;
        auto* psn = static_cast<PAGESELECTNOTIFY*>(mp2);
        HWND book = psn->hwndBook;
        if (!WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(psn->ulPageIdNew), nullptr)) {
            // The page is made with style 0 and thus hidden, with the book as its owner window.
            // The notebook shows it once it is set as the page's window and the page is on top.
            HWND page = WinCreateWindow(hwnd, "Page", "", 0, 0, 0, 10, 10, book, HWND_TOP, 50 + psn->ulPageIdNew,
                                        nullptr, nullptr);
            g_loadedFor[psn->ulPageIdNew] = page;
            WinSendMsg(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(psn->ulPageIdNew), MPFROMHWND(page));
        }
        WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(psn->ulPageIdNew), nullptr);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Notebook : public ControlFixture {
protected:
    // OwnerProc must be the owner's procedure, or pages without a window would never get one.
    Notebook() : ControlFixture(OwnerProc, 500, 400) {}
    void SetUp() override {
        ControlFixture::SetUp();
        // Both the set-up and OwnerProc create windows of this class, so it is registered before
        // either can run.
        WinRegisterClass(hab, "Page", WinDefWindowProc, 0, 0);
        book = WinCreateWindow(owner, WC_NOTEBOOK, "", WS_VISIBLE | BKS_MAJORTABRIGHT | BKS_STATUSTEXTRIGHT, 0, 40, 500,
                               360, owner, HWND_TOP, 1301, nullptr, nullptr);
        ASSERT_NE(book, 0u);
        // The geometry test counts on these sizes: 90 wide for the tabs at the right, 30 high for
        // the page buttons below.
        WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(90, 30), MPFROMSHORT(BKA_MAJORTAB));
        WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(25, 30), MPFROMSHORT(BKA_PAGEBUTTON));
        // Paths (major), User 1 (major, status), User 2 (no tab, status), Refresh (major).
        paths = Insert(BKA_MAJOR | BKA_AUTOPAGESIZE, "~Paths", nullptr);
        user1 = Insert(BKA_MAJOR | BKA_STATUSTEXTON | BKA_AUTOPAGESIZE, "User", "User - Page 1 of 2");
        // Without BKA_MAJOR and without a tab text this page falls under the tab of user1.
        user2 = Insert(BKA_STATUSTEXTON | BKA_AUTOPAGESIZE, nullptr, "User - Page 2 of 2");
        refresh = Insert(BKA_MAJOR | BKA_AUTOPAGESIZE, "Refresh", nullptr);
        // Only the first page gets its window here. The others wait until a turn to them makes
        // OwnerProc create one.
        first = WinCreateWindow(owner, "Page", "", WS_VISIBLE, 0, 0, 10, 10, book, HWND_TOP, 60, nullptr, nullptr);
        WinSendMsg(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(paths), MPFROMHWND(first));
        rec.Clear(); // what the set-up sent is not the test's
    }
    // Appends a page behind the last one, so the order of the calls is the order of the pages. The
    // texts follow in messages of their own because they need the id that the insertion returns; a
    // null text sends nothing.
    ULONG Insert(USHORT style, const char* tab, const char* status) {
        ULONG id = LONGFROMMR(WinSendMsg(book, BKM_INSERTPAGE, nullptr, MPFROM2SHORT(style, BKA_LAST)));
        EXPECT_NE(id, 0u);
        if (tab) WinSendMsg(book, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(tab));
        if (status) WinSendMsg(book, BKM_SETSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(status));
        return id;
    }
    ULONG Top() { return LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_TOP, 0))); }
    // Finds a tab by its text or a page button by its arrow, the latter with an empty text. The
    // text must match as Qt holds it, so the tab set as \"~Paths\" is found as \"&Paths\". Returns
    // null if no direct child fits.
    QToolButton* Button(const QString& text, Qt::ArrowType arrow = Qt::NoArrow) {
        for (auto* b : WidgetOf(book)->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->text() == text && b->arrowType() == arrow) return b;
        return nullptr;
    }
    QString Status() { return WidgetOf(book)->findChild<QLabel*>()->text(); }
    HWND book = 0, first = 0;
    ULONG paths = 0, user1 = 0, user2 = 0, refresh = 0;
};

TEST_F(Notebook, TheFirstPageIsOnTopWithItsWindowInThePageArea) {
    EXPECT_EQ(Top(), paths);
    EXPECT_TRUE(WinIsWindowVisible(first));
    EXPECT_EQ(WinQueryWindow(first, QW_PARENT), book) << "the page window becomes the notebook's child";
    SWP swp;
    WinQueryWindowPos(first, &swp);
    EXPECT_GT(swp.cx, 300);
    EXPECT_GT(swp.cy, 250);
    // The book is 500 wide and the tabs take 90, so the page has to end at 410 or before.
    EXPECT_LE(swp.x + swp.cx, 500 - 90) << "the page leaves room for the tabs on the right";
    EXPECT_GE(swp.y, 30) << "and for the page buttons below";
    // Pages without a tab count too, hence four pages with three major tabs.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGECOUNT, nullptr, nullptr)), 4u);
    ASSERT_NE(Button("&Paths"), nullptr) << "a major tab with its mnemonic";
    EXPECT_TRUE(Button("&Paths")->isChecked());
}

TEST_F(Notebook, TurningToAPageSendsOnePageSelectedNotice) {
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(refresh), nullptr)));
    auto notices = rec.Only(WM_CONTROL);
    ASSERT_EQ(notices.size(), 1u) << "the owner's own turn to the top page sends nothing more";
    // The low half of mp1 holds the notebook's window id, the high half the notice code.
    EXPECT_EQ(notices[0].mp1, MPFROM2SHORT(1301, BKN_PAGESELECTED));
    EXPECT_EQ(Top(), refresh);
    EXPECT_FALSE(WinIsWindowVisible(first));
    EXPECT_TRUE(WinIsWindowVisible(g_loadedFor[refresh]));
    EXPECT_TRUE(Button("Refresh")->isChecked());
    EXPECT_FALSE(Button("&Paths")->isChecked());

    rec.Clear();
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(refresh), nullptr);
    EXPECT_TRUE(rec.Only(WM_CONTROL).empty()) << "turning to the top page notifies nothing";
}

TEST_F(Notebook, NoticeCarriesThePreviousAndTheNewPage) {
    // Static, because the window procedure below is a plain function pointer and its lambda can't
    // capture a local. The structure is copied during the message so that the test can read it
    // afterwards.
    static PAGESELECTNOTIFY seen;
    WinRegisterClass(
        hab, "Watcher",
        [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
            if (m == WM_CONTROL) seen = *static_cast<PAGESELECTNOTIFY*>(b);
            return WinDefWindowProc(h, m, a, b);
        },
        0, 0);
    HWND watcher = WinCreateWindow(HWND_OBJECT, "Watcher", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 2, nullptr, nullptr);
    // Notices go to the owner window, so from here on the watcher receives them in place of
    // OwnerProc.
    WinSetOwner(book, watcher);
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(user1), nullptr);
    EXPECT_EQ(seen.hwndBook, book);
    EXPECT_EQ(seen.ulPageIdCur, paths);
    EXPECT_EQ(seen.ulPageIdNew, user1);
}

TEST_F(Notebook, PagesWithoutTabsAreReachedWithThePageButtons) {
    Button("User")->click();
    EXPECT_EQ(Top(), user1);
    EXPECT_EQ(Status(), "User - Page 1 of 2");
    // The pointer is kept because the same button is checked again once the last page is on top.
    QToolButton* forward = Button("", Qt::RightArrow);
    ASSERT_NE(forward, nullptr);
    forward->click();
    EXPECT_EQ(Top(), user2);
    EXPECT_EQ(Status(), "User - Page 2 of 2");
    EXPECT_TRUE(Button("User")->isChecked()) << "a page without a tab belongs to the tab before it";
    EXPECT_TRUE(WinIsWindowVisible(g_loadedFor[user2]));
    Button("", Qt::LeftArrow)->click();
    EXPECT_EQ(Top(), user1);
    Button("Refresh")->click();
    EXPECT_EQ(Status(), "") << "a page without BKA_STATUSTEXTON shows no status text";
    EXPECT_FALSE(forward->isEnabled()) << "nothing after the last page";
    // One notice for each turn: the User tab, forward, back and the Refresh tab.
    EXPECT_EQ(rec.Only(WM_CONTROL).size(), 4u);
}

TEST_F(Notebook, PageIdsAnswerOrderQueries) {
    // The reference page goes in mp1, the order in the low half of mp2 and a style filter in the
    // high half. With BKA_MAJOR the search from user1 passes over user2 and stops at refresh.
    auto query = [&](ULONG ref, USHORT order, USHORT style = 0) {
        return LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, MPFROMLONG(ref), MPFROM2SHORT(order, style)));
    };
    EXPECT_EQ(query(0, BKA_FIRST), paths);
    EXPECT_EQ(query(0, BKA_LAST), refresh);
    EXPECT_EQ(query(user1, BKA_NEXT), user2);
    EXPECT_EQ(query(user1, BKA_NEXT, BKA_MAJOR), refresh);
    // No page lies before the first, and the answer for that is 0, which is why Insert can treat 0
    // as a failure.
    EXPECT_EQ(query(paths, BKA_PREV), 0u);
    // The new page goes directly in front of refresh, which puts it right behind user2. After the
    // next insertion the order is front, paths, user1, user2, before, refresh.
    ULONG before = LONGFROMMR(WinSendMsg(book, BKM_INSERTPAGE, MPFROMLONG(refresh), MPFROM2SHORT(0, BKA_PREV)));
    EXPECT_EQ(query(user2, BKA_NEXT), before);
    ULONG front = LONGFROMMR(WinSendMsg(book, BKM_INSERTPAGE, nullptr, MPFROM2SHORT(BKA_MAJOR, BKA_FIRST)));
    EXPECT_EQ(query(0, BKA_FIRST), front);
    EXPECT_EQ(Top(), paths) << "insertions keep the top page";
    // The fixture's own address serves as page data simply because it is a pointer the test can
    // recognise when it comes back.
    WinSendMsg(book, BKM_SETPAGEDATA, MPFROMLONG(front), MPFROMP(this));
    EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEDATA, MPFROMLONG(front), nullptr), this);
}

TEST_F(Notebook, ColoursGiveThePagesAndTheMajorTabsTheirBackground) {
    // This selector takes an RGB value, one byte each for red, green and blue, while the next call
    // passes a system colour index.
    EXPECT_TRUE(WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(0x102030), MPFROMLONG(BKA_BACKGROUNDPAGECOLOR)));
    EXPECT_TRUE(WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(SYSCLR_FIELDBACKGROUND),
                           MPFROMLONG(BKA_BACKGROUNDMAJORCOLORINDEX)));
    // A selector the notebook doesn't know is refused.
    EXPECT_FALSE(WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(0), MPFROMLONG(0x77)));
    EXPECT_EQ(WidgetOf(first)->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(WidgetOf(first)->autoFillBackground());
    // A coloured page area would hide a page stacked below it.
    QObjectList stack = WidgetOf(book)->children();
    // Qt lists child widgets from the bottom of the stack to the top, so the higher index is the
    // one drawn above.
    EXPECT_GT(stack.indexOf(WidgetOf(first)), stack.indexOf(WidgetOf(book)->findChild<QFrame*>()));
    QColor face = QPalette().color(QPalette::Window);
    EXPECT_EQ(Button("Refresh")->palette().color(QPalette::Button), face);
    // A page that gets its window later takes the colour too.
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(refresh), nullptr);
    EXPECT_EQ(WidgetOf(g_loadedFor[refresh])->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
}

TEST_F(Notebook, AltPageDownTurnsToTheNextPage) {
    // The key goes to the notebook itself while paths is on top, so the next page is user1.
    WinSendMsg(book, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_ALT, 1, 0), MPFROM2SHORT(0, VK_PAGEDOWN));
    EXPECT_EQ(Top(), user1);
}

} // namespace
