// The help of the three file dialogs: each, opened from its toolbar
// button, shows its own panel for F1 (Append also for its Help button),
// and the main window has the help back once the dialog is gone.
#include "app/AppState.h"
#include "platform/pmhelp.h"
#include "resources/dvIDs.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

ULONG ShownPanel() {
    ULONG panel = 0;
    PlatformHelpQueryShown(AppState.helpInstance, &panel, 0, nullptr);
    return panel;
}

TEST(FileDialogHelp, EachDialogShowsItsPanelAndGivesTheHelpBack) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    setenv("HELP", build.c_str(), 1);
    ASSERT_EQ(StartDovrelForTest(box), 0);
    ASSERT_NE(AppState.helpInstance, 0u);
    struct Case {
        USHORT button;
        ULONG dialog;
        ULONG panel;
    } cases[] = {{IDT_DELETE, DLG_DELETE, PANEL_DELETE},
                 {IDT_ATTRIBUTES, DLG_ATTRIBUTES, PANEL_ATTRIBUTES},
                 {IDT_APPEND, DLG_APPEND, PANEL_APPEND}};
    for (const Case& c : cases) {
        ULONG shown = 0;
        ASSERT_TRUE(RunDialog(c.button, c.dialog, [&](HWND dialog) {
            WinSendMsg(dialog, WM_HELP, nullptr, MPFROM2SHORT(CMDSRC_OTHER, TRUE));
            shown = ShownPanel();
        }));
        EXPECT_EQ(shown, c.panel) << c.dialog;
        WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_GENERALHELP), nullptr);
        EXPECT_EQ(ShownPanel(), (ULONG)PANEL_GENERAL) << c.dialog;
    }
    ULONG shown = 0;
    ASSERT_TRUE(RunDialog(IDM_APPEND, DLG_APPEND, [&](HWND dialog) {
        WinSendMsg(AppState.helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(PANEL_GENERAL), MPFROMSHORT(HM_RESOURCEID));
        Click(dialog, DID_APPENDHELP);
        shown = ShownPanel();
    }));
    EXPECT_EQ(shown, (ULONG)PANEL_APPEND);
    CloseDovrelForTest();
}

} // namespace
