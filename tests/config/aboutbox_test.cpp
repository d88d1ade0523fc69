// The About box: its texts, F1 showing panel 3000 while it is up, and the
// main window's help back afterwards.
#include "app/AppState.h"
#include "platform/pmdlg.h"
#include "platform/pmhelp.h"
#include "platform/testhook.h"
#include "platform/win/window_p.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"

#include <QFontMetrics>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The hook leaves its findings in these two variables, because it closes the box itself before the
// test goes on to its comparisons.
std::string g_version;
ULONG g_panelInBox = 0;

void AnswerAbout(HWND dlg, ULONG id) {
    if (id != 1900) return;
    char text[64] = "";
    WinQueryDlgItemText(dlg, 1902, sizeof text, text);
    g_version = text;
    // The panel is queried while the box is still up; after the cancel, help belongs to the main
    // window again.
    WinSendMsg(dlg, WM_HELP, nullptr, MPFROM2SHORT(CMDSRC_OTHER, TRUE));
    PlatformHelpQueryShown(AppState.helpInstance, &g_panelInBox, 0, nullptr);
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), nullptr);
}

TEST(AboutBox, ShowsTheVersionAndItsOwnHelpThenGivesHelpBack) {
    Sandbox box("C");
    // Two steps up from the running program: /b/tests/prog gives /b. HELP must name that folder
    // before Dovrel starts, since the help instance is checked right after the start.
    std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    setenv("HELP", build.c_str(), 1);
    ASSERT_EQ(StartDovrelForTest(box), 0);
    ASSERT_NE(AppState.helpInstance, 0u);
    PlatformSetDialogHook(AnswerAbout);
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(4501), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    // Taken out before the next command, so that the hook does not act on later dialogs.
    PlatformSetDialogHook(nullptr);
    EXPECT_EQ(g_version, "Dovrel 2.01");
    EXPECT_EQ(g_panelInBox, 3000u);
    // General help afterwards is the main window's extended help again.
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(4502), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    ULONG panel = 0;
    ASSERT_TRUE(PlatformHelpQueryShown(AppState.helpInstance, &panel, 0, nullptr));
    EXPECT_EQ(panel, 1000u);
}

// Each line of the box fits its control at the control's font: none is cut
// at its edges.
std::vector<std::string> g_cutLines;

void MeasureAbout(HWND dlg, ULONG id) {
    if (id != DLG_ABOUT) return;
    for (ULONG item : {DID_ABOUTVERSION, DID_ABOUTRIGHTS, DID_ABOUTMAKER}) {
        CoreWindow* w = CoreFind(WinWindowFromID(dlg, item));
        if (!w || !w->widget) {
            // A control that is missing counts as a cut line, so it fails the test instead of
            // being passed over.
            g_cutLines.push_back("control " + std::to_string(item) + " missing");
            continue;
        }
        // Measures the text in pixels at the font the widget really uses. A text exactly as wide
        // as its control still fits.
        const int needed = QFontMetrics(w->widget->font()).horizontalAdvance(QString::fromStdString(w->text));
        if (needed > w->widget->width())
            g_cutLines.push_back(w->text + ": " + std::to_string(needed) + " pixels in " +
                                 std::to_string(w->widget->width()));
    }
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), nullptr);
}

TEST(AboutBox, EveryLineFitsItsControl) {
    Sandbox box("C");
    ASSERT_EQ(StartDovrelForTest(box), 0);
    PlatformSetDialogHook(MeasureAbout);
    WinSendMsg(AppState.clientWindow, WM_COMMAND, MPFROMSHORT(IDM_PRODUCTINFO), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    PlatformSetDialogHook(nullptr);
    // Joined into one string, so that a failure prints all the lines that do not fit, with their
    // widths.
    std::string cut;
    for (const std::string& line : g_cutLines) cut += line + "\n";
    EXPECT_EQ(cut, "");
}

} // namespace
