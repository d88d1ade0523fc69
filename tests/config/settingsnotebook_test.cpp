// The settings notebook on a started Dovrel, driven as its user does: pages,
// tabs and status texts, pages loaded when first shown, fields taken back
// when left (and when Escape closes the notebook right after typing), the
// user programs' menu items, help, and the settings reaching the profile.
#include "app/AppState.h"
#include "platform/pmdlg.h"
#include "platform/pmhelp.h"
#include "platform/pmnotebook.h"
#include "platform/testhook.h"
#include "platform/win/window_p.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/longpath.h"
#include "tests/support/settingsdriver.h"

#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Page numbers count from 0. The user programs fill pages 4 to 11, so FirstUserPage + 2 is the
// third program's page and belongs to AppState.userPrograms[2].
constexpr int PathsPage = 0, ViewersPage = 1, EditorPage = 2, ArchiverPage = 3, FirstUserPage = 4, RefreshPage = 12,
              SearchPage = 13;

// Dovrel is started by Start and not by the constructor, so that a test can first fill
// start.profileTexts or set the environment. The ASSERT macros also need a function that returns
// void, which a constructor is not.
class SettingsNotebook : public ::testing::Test {
protected:
    SettingsNotebook() : box("CD") {}
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    Sandbox box;
    DovrelStart start;
};

// Gives null for a handle that CoreFind does not know.
QWidget* WidgetOf(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    return w ? w->widget : nullptr;
}

// Sends the command of push button 1303 to end the notebook. FALSE says that the button was not
// pressed with the pointer.
void Done(HWND dlg) { WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(1303), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)); }

// Seven tabs serve fourteen pages, because the eight user pages share the tab "User" and are told
// apart by their status text. The Refresh page stands for those without one.
TEST_F(SettingsNotebook, HasItsFourteenPagesWithTheirTabsAndStatusTexts) {
    Start();
    std::vector<std::string> tabs, statuses;
    int pages = 0;
    OpenSettingsNotebook([&](HWND dlg) {
        HWND book = WinWindowFromID(dlg, 1301);
        pages = SHORT1FROMMR(WinSendMsg(book, BKM_QUERYPAGECOUNT, nullptr, nullptr));
        // The tabs are direct children of the notebook's widget. Tool buttons that show an arrow
        // are no tabs and are left out.
        for (auto* b : WidgetOf(book)->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->arrowType() == Qt::NoArrow) {
                tabs.push_back(b->text().toStdString());
                EXPECT_EQ(b->width(), 90) << b->text().toStdString();
                EXPECT_EQ(b->height(), 30) << b->text().toStdString();
            }
        for (int page : {FirstUserPage, FirstUserPage + 2, FirstUserPage + 7, RefreshPage}) {
            TurnToPage(dlg, page);
            statuses.push_back(WidgetOf(book)->findChild<QLabel*>()->text().toStdString());
        }
        Done(dlg);
    });
    EXPECT_EQ(pages, 14);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Paths", "Viewers", "Editor", "Archiver", "User", "Refresh", "Search"}));
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"User - Page 1 of 8", "User - Page 3 of 8", "User - Page 8 of 8", ""}));
}

TEST_F(SettingsNotebook, LoadsEachPageOnlyWhenItIsFirstShown) {
    Start();
    OpenSettingsNotebook([](HWND dlg) {
        // The first page is loaded by opening the notebook; the others have no window until they
        // are turned to.
        EXPECT_NE(PageWindow(dlg, PathsPage), 0u);
        for (int page = 1; page < 14; ++page) EXPECT_EQ(PageWindow(dlg, page), 0u) << "page " << page;
        HWND viewers = TurnToPage(dlg, ViewersPage);
        EXPECT_NE(viewers, 0u);
        // Turning to one page must not load another on the way.
        EXPECT_EQ(PageWindow(dlg, RefreshPage), 0u);
        TurnToPage(dlg, PathsPage);
        EXPECT_EQ(TurnToPage(dlg, ViewersPage), viewers) << "a page keeps its dialog";
        EXPECT_NE(TurnToPage(dlg, RefreshPage), 0u);
        Done(dlg);
    });
}

// Ties a field to the AppState buffer that its text must reach.
struct PlainField {
    int page;
    USHORT id;
    char* state;
};

TEST_F(SettingsNotebook, EveryFieldTakesItsTextWhenLeftAndShowsItWhenReopened) {
    Start();
    // User program 6 stands for all eight, hence index 5 both in the page number and in
    // userPrograms.
    const PlainField fields[] = {
        {PathsPage, 1401, AppState.defaultSourcePath},
        {PathsPage, 1402, AppState.defaultDestinationPath},
        {EditorPage, 1501, AppState.editorName},
        {EditorPage, 1502, AppState.editorParameters},
        {ArchiverPage, 1601, AppState.archiverName},
        {ArchiverPage, 1602, AppState.archiverParameters},
        {ArchiverPage, 1603, AppState.unarchiverName},
        {ArchiverPage, 1604, AppState.unarchiverParameters},
        {FirstUserPage + 5, 1720, AppState.userPrograms[5].program},
        {FirstUserPage + 5, 1721, AppState.userPrograms[5].parameters},
        {FirstUserPage + 5, 1722, AppState.userPrograms[5].directory},
        {SearchPage, 2701, AppState.searchToolName},
        {SearchPage, 2702, AppState.searchToolParameters},
    };
    OpenSettingsNotebook([&](HWND dlg) {
        for (const PlainField& f : fields) {
            HWND page = TurnToPage(dlg, f.page);
            // Each text carries its field's id, such as "value of 1501", so two fields that were
            // mixed up would show. The buffer is checked while the notebook is still open: the
            // text must be taken on leaving the field, not on closing.
            TypeInto(page, f.id, ("value of " + std::to_string(f.id)).c_str());
            EXPECT_EQ(f.state, "value of " + std::to_string(f.id)) << f.id;
        }
        Done(dlg);
    });
    // The second notebook has to fill its fields from AppState, which shows the way back from
    // state to screen.
    OpenSettingsNotebook([&](HWND dlg) {
        for (const PlainField& f : fields)
            EXPECT_EQ(FieldText(TurnToPage(dlg, f.page), f.id), "value of " + std::to_string(f.id)) << f.id;
        Done(dlg);
    });
}

// Texts that are too long are cut here, not refused: 5,000 letters leave 4,095, and the 16 letters
// of the menu name leave the 13 up to "M". Letters of one byte each make characters and bytes the
// same.
TEST_F(SettingsNotebook, AFieldKeepsAtMost4095CharactersAndAMenuName13) {
    Start();
    OpenSettingsNotebook([](HWND dlg) {
        HWND paths = TurnToPage(dlg, PathsPage);
        TypeInto(paths, 1401, std::string(5000, 'p').c_str());
        HWND user = TurnToPage(dlg, FirstUserPage);
        TypeInto(user, 1713, "ABCDEFGHIJKLMNOP");
        Done(dlg);
    });
    EXPECT_EQ(std::string(AppState.defaultSourcePath), std::string(4095, 'p'));
    EXPECT_STREQ(AppState.userPrograms[0].menuName, "ABCDEFGHIJKLM");
}

// The field counts characters, the path its bytes: 1,365 "€" are 4,095
// bytes and taken whole; 1,366 are 4,098, and the field gets back the text
// it had, with a beep, never a cut one.
TEST_F(SettingsNotebook, APathFieldRefusesATextOfMoreThan4095BytesAndKeepsItsValue) {
    // The trailing backslash is dropped when the profile is read, so the value that must survive
    // is "C:\KEPT", in the state and in the field alike.
    start.profileTexts["DSource"] = "C:\\KEPT\\";
    Start();
    // Static, so that the hook's lambda can reach it without a capture.
    static std::vector<std::pair<ULONG, ULONG>> beeps;
    PlatformSetBeepHook([](ULONG frequency, ULONG duration) { beeps.emplace_back(frequency, duration); });
    const std::string fits = Euros(1365), tooLong = Euros(1366);
    std::string shown;
    OpenSettingsNotebook([&](HWND dlg) {
        HWND paths = TurnToPage(dlg, PathsPage);
        // The text that fits goes in first. As just one beep is expected at the end, this also
        // shows that taking 4,095 bytes makes none.
        TypeInto(paths, 1402, fits.c_str());
        TypeInto(paths, 1401, tooLong.c_str());
        shown = FieldText(paths, 1401);
        Done(dlg);
    });
    PlatformSetBeepHook(nullptr);
    // Compared inside EXPECT_TRUE so that a failure prints the length and not two texts of some
    // 4,000 bytes.
    EXPECT_TRUE(AppState.defaultDestinationPath == fits) << strlen(AppState.defaultDestinationPath) << " bytes";
    EXPECT_STREQ(AppState.defaultSourcePath, "C:\\KEPT");
    EXPECT_TRUE(shown == "C:\\KEPT") << shown.size() << " bytes shown";
    EXPECT_EQ(beeps, (std::vector<std::pair<ULONG, ULONG>>{{200, 100}}));
}

// The seven letters take two bytes each in UTF-8. Counted as characters they need nine blanks to
// reach 16; counted as 14 bytes they would get only two, and the item would no longer line up with
// the others.
TEST_F(SettingsNotebook, AMenuNameOfUmlautsIsPaddedByCharacters) {
    Start();
    OpenSettingsNotebook([](HWND dlg) {
        HWND page = TurnToPage(dlg, FirstUserPage + 2);
        TypeInto(page, 1707, "tool.exe");
        TypeInto(page, 1715, "\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df");
        Done(dlg);
    });
    for (HWND menu : {AppState.menuBar, AppState.popupMenu})
        EXPECT_EQ(MenuItemText(menu, 4310), "\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df         ~3\tAlt+3");
}

// The menu bar and the popup menu must both follow while the notebook is still open. The item is
// enabled exactly while the program field has a text, whatever the menu name is; until a name is
// typed it reads "User Prog", padded to 16 characters.
TEST_F(SettingsNotebook, AUserProgramEmptiedAndTypedAgainSwitchesItsMenuItemsAtOnce) {
    Start();
    HWND menus[] = {AppState.menuBar, AppState.popupMenu};
    for (HWND menu : menus) EXPECT_FALSE(MenuItemEnabled(menu, 4310));
    OpenSettingsNotebook([&](HWND dlg) {
        HWND page = TurnToPage(dlg, FirstUserPage + 2);
        TypeInto(page, 1707, "tool.exe");
        for (HWND menu : menus) {
            EXPECT_TRUE(MenuItemEnabled(menu, 4310));
            EXPECT_EQ(MenuItemText(menu, 4310), "User Prog       ~3\tAlt+3");
        }
        // Emptying the program must disable the items again at once, and typing another must
        // enable them without the notebook being reopened.
        TypeInto(page, 1707, "");
        for (HWND menu : menus) EXPECT_FALSE(MenuItemEnabled(menu, 4310));
        TypeInto(page, 1707, "again.exe");
        TypeInto(page, 1715, "Tool");
        for (HWND menu : menus) {
            EXPECT_TRUE(MenuItemEnabled(menu, 4310));
            EXPECT_EQ(MenuItemText(menu, 4310), "Tool            ~3\tAlt+3");
        }
        Done(dlg);
    });
}

// "ThirteenChars" has the full 13 characters a name may have and gets three blanks. An emptied
// name gives 16 blanks and does not bring "User Prog" back.
TEST_F(SettingsNotebook, MenuNamesArePaddedWithBlanksTo16Characters) {
    Start();
    OpenSettingsNotebook([](HWND dlg) {
        HWND page = TurnToPage(dlg, FirstUserPage + 7);
        TypeInto(page, 1726, "prog");
        TypeInto(page, 1732, "ThirteenChars");
        EXPECT_EQ(MenuItemText(AppState.menuBar, 4317), "ThirteenChars   ~8\tAlt+8");
        TypeInto(page, 1732, "");
        EXPECT_EQ(MenuItemText(AppState.menuBar, 4317), std::string(16, ' ') + "~8\tAlt+8");
        Done(dlg);
    });
}

// The callback does not call Done, as Escape itself has to close the notebook. Each case opens it
// anew, and the texts typed in the first and last case are checked after the loop.
TEST_F(SettingsNotebook, EscapeRightAfterTypingClosesTheNotebookFromAnyPageAndKeepsTheText) {
    Start();
    struct Case {
        int page;
        USHORT field;
    } cases[] = {{EditorPage, 1501}, {ViewersPage, 1202}, {RefreshPage, 2604}, {FirstUserPage + 1, 1703}};
    for (const Case& c : cases) {
        bool closed = false;
        OpenSettingsNotebook([&](HWND dlg) {
            HWND page = TurnToPage(dlg, c.page);
            HWND field = WinWindowFromID(page, c.field);
            WinSetFocus(HWND_DESKTOP, field);
            // The fields tried on the Viewers and Refresh pages only get the focus; they show that
            // Escape closes from there too.
            if (c.page != ViewersPage && c.page != RefreshPage) WinSetWindowText(field, "typed.exe");
            // The focus has not left the field since the text was set, so closing must take the
            // text over by itself.
            PressKey(field, VK_ESC);
            closed = !WinIsWindowVisible(dlg);
        });
        EXPECT_TRUE(closed) << "page " << c.page;
    }
    EXPECT_STREQ(AppState.editorName, "typed.exe");
    EXPECT_STREQ(AppState.userPrograms[1].program, "typed.exe");
    EXPECT_TRUE(MenuItemEnabled(AppState.menuBar, 4308));
}

TEST_F(SettingsNotebook, HelpShowsItsPanelAndF1TheGeneralHelpThenTheMainWindowHasHelpBack) {
    // The help library is looked for through HELP, here in the folder above the one that holds the
    // test program. It has to be set before Start, which creates the help instance.
    std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    setenv("HELP", build.c_str(), 1);
    Start();
    ASSERT_NE(AppState.helpInstance, 0u);
    ULONG byButton = 0, byF1 = 0;
    OpenSettingsNotebook([&](HWND dlg) {
        // The Help button is pressed on the first page and F1 in a field of the Editor page. They
        // must show different panels, 2600 and 1000, so the second query cannot pass on what the
        // first one left.
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(1302), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        PlatformHelpQueryShown(AppState.helpInstance, &byButton, 0, nullptr);
        HWND page = TurnToPage(dlg, EditorPage);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(page, 1501));
        PressKey(WinWindowFromID(page, 1501), VK_F1);
        PlatformHelpQueryShown(AppState.helpInstance, &byF1, 0, nullptr);
        Done(dlg);
    });
    EXPECT_EQ(byButton, 2600u);
    EXPECT_EQ(byF1, 1000u);
    // Sent to the main window once the notebook is closed. Panel 1200 comes up only if the help
    // instance no longer belongs to the notebook.
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(4504), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    ULONG panel = 0;
    PlatformHelpQueryShown(AppState.helpInstance, &panel, 0, nullptr);
    EXPECT_EQ(panel, 1200u) << "the keys help asks the main window again";
}

TEST_F(SettingsNotebook, ChangesReachTheProfileWhenDovrelCloses) {
    Start();
    OpenSettingsNotebook([](HWND dlg) {
        TypeInto(TurnToPage(dlg, EditorPage), 1501, "vi");
        HWND user = TurnToPage(dlg, FirstUserPage);
        TypeInto(user, 1701, "C:\\TOOLS\\RUN.EXE");
        TypeInto(user, 1713, "Run");
        Done(dlg);
    });
    // The profile is read only after Dovrel has closed, which is when the settings must have been
    // written.
    CloseDovrelForTest();
    std::string value;
    ASSERT_TRUE(StoredValue(start, "EdName", &value));
    // The stored value includes the terminating zero, so the expected lengths are one more than
    // the text: 3 for "vi", 17 for the 16 characters of the path, 4 for "Run". The keys count user
    // programs from 1, so the first user page is stored under "User1".
    EXPECT_EQ(value, std::string("vi", 3));
    ASSERT_TRUE(StoredValue(start, "User1Prog", &value));
    EXPECT_EQ(value, std::string("C:\\TOOLS\\RUN.EXE", 17));
    ASSERT_TRUE(StoredValue(start, "User1Name", &value));
    EXPECT_EQ(value, std::string("Run", 4));
}

} // namespace
