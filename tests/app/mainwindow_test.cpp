// What a user meets in the main window, driven by Qt's own input events on a
// started Dovrel: pointer moves over the bars, keys where Qt has the focus,
// the menus and the keys PM users expect.
#include "app/AppState.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"
#include "platform/pmcnr.h"
#include "platform/pmhelp.h"
#include "platform/win/widget_p.h"
#include "resources/dvIDs.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/msgrecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Text(HWND hwnd) {
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

QWidget* WidgetOf(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    return w ? w->widget : nullptr;
}

// The pointer moves to the middle of a window, as the mouse moves it: Qt
// delivers the move to the widget there.
void MovePointerOver(HWND hwnd) {
    QWidget* widget = WidgetOf(hwnd);
    ASSERT_NE(widget, nullptr);
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    PumpMessages();
}

// A key pressed and released where Qt has the keyboard focus (an open menu
// first), as the keyboard types it.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target =
        QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    PumpMessages();
}

// The window whose widget has Qt's keyboard focus.
HWND QtFocusWindow() {
    CoreWindow* w = CoreWindowOfWidget(QApplication::focusWidget());
    return w ? w->hwnd : 0;
}

bool FileListShown() { return WinIsWindowVisible(AppState.fileContainer) && !CursoredFileName().empty(); }

class MainWindow : public ::testing::Test {
protected:
    void Start() {
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    Sandbox box{"CD"};
    DovrelStart start;
};

TEST_F(MainWindow, FlyOverTextStaysWhileThePointerMovesOverAButton) {
    // Started from a subdirectory: the profile the start writes is no entry
    // of the listed root, whose totals would change whenever it appears.
    start.directory = "START";
    Start();
    const std::string source = Text(AppState.statusLine2);
    HWND copy = WinWindowFromID(AppState.toolbarWindow, 103);
    for (int i = 0; i < 3; ++i) MovePointerOver(copy);
    EXPECT_EQ(Text(AppState.statusLine2), " Copy File(s)");
    HWND bookmarks = WinWindowFromID(AppState.driveBarWindow, USHORT(400 + AppState.driveButtonCount));
    for (int i = 0; i < 3; ++i) MovePointerOver(bookmarks);
    EXPECT_EQ(Text(AppState.statusLine2), " Directory Bookmarks");
    MovePointerOver(AppState.driveBarWindow);
    EXPECT_EQ(Text(AppState.statusLine2), source) << "the bar between the buttons gives the source text back";
}

DirRecord* TreeRecord(const char* name) {
    HWND tree = AppState.treeContainer;
    for (auto* r = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r;
         r = (DirRecord*)WinSendMsg(tree, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
        if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
}

// Choosing the last folder of a long level rebuilds the tree with the
// chosen folder in sight.
TEST_F(MainWindow, TreeChoiceAtTheEndOfALongLevelStaysInView) {
    for (int i = 0; i < 250; ++i) box.MakeDir(box.Host('C', "F" + std::to_string(100 + i)));
    Start();
    WinSetFocus(HWND_DESKTOP, AppState.treeContainer);
    Press(Qt::Key_End);
    Press(Qt::Key_Return);
    ASSERT_STREQ(AppState.sourcePath, "C:\\F349");
    DirRecord* chosen = TreeRecord("F349");
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->core.flRecordAttr & CRA_CURSORED);
    RECTL viewport{}, rect{};
    WinSendMsg(AppState.treeContainer, CM_QUERYVIEWPORTRECT, &viewport, MPFROM2SHORT(CMA_WINDOW, FALSE));
    QUERYRECORDRECT query{sizeof query, &chosen->core, FALSE, CMA_TEXT};
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(AppState.treeContainer, CM_QUERYRECORDRECT, &rect, &query)));
    EXPECT_GE(rect.yBottom, viewport.yBottom);
    EXPECT_LE(rect.yTop, viewport.yTop);
}

// The file list is hidden while it is filled again, and the focus stays in
// it: the arrow keys still move its cursor afterwards.
struct Refill {
    const char* name;
    void (*run)();
};
void PrintTo(const Refill& r, std::ostream* os) { *os << r.name; }

class FileListRefill : public MainWindow, public ::testing::WithParamInterface<Refill> {};

TEST_P(FileListRefill, KeepsTheFocusInTheFileList) {
    for (const char* name : {"A", "B", "C"}) {
        box.MakeDir(box.Host('D', name));
        box.WriteFile(box.Host('C', std::string(name) + ".TXT"), "x");
    }
    Start();
    SetDestination(4, "D:\\");
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    GetParam().run();
    ASSERT_TRUE(PumpUntil(FileListShown));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), AppState.fileContainer);
    EXPECT_EQ(QtFocusWindow(), AppState.fileContainer);
    const std::string before = CursoredFileName();
    Press(Qt::Key_Down);
    EXPECT_NE(CursoredFileName(), before) << "Down moves the cursor";
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, FileListRefill,
    ::testing::Values(Refill{"SwapWithF8", [] { Press(Qt::Key_F8); }},
                      Refill{"TimedRefresh",
                             [] { WinSendMsg(AppState.clientWindow, WM_TIMER, MPFROMSHORT(22222), nullptr); }}),
    [](const ::testing::TestParamInfo<Refill>& info) { return std::string(info.param.name); });

// The menu Qt shows open, and the text of its first item.
std::string OpenMenuFirstItem() {
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!open || open->actions().isEmpty()) return "";
    return open->actions().first()->text().toStdString();
}

TEST_F(MainWindow, CtrlShiftLetterFiresTheUpperCaseAccelerator) {
    Start();
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(AppState.viewMode, 16u) << "names view";
}

TEST_F(MainWindow, F10OpensTheMenuBarAtItsFirstMenu) {
    Start();
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    Press(Qt::Key_F10);
    EXPECT_EQ(OpenMenuFirstItem(), "Re&fresh Display\tShift+F12");
}

// Shift+F10 and the keyboard's Menu key give the context menu of the
// cursored record.
class ContextMenuKey : public MainWindow, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ContextMenuKey, OpensTheContextMenuAtTheCursoredRecord) {
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.WriteFile(box.Host('C', "B.TXT"), "b");
    Start();
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    FileRecord* b = FileListRecord("B.TXT");
    ASSERT_NE(b, nullptr);
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, b, MPFROM2SHORT(TRUE, CRA_CURSORED));
    MessageRecorder rec;
    rec.Watch(AppState.clientWindow);
    Press(GetParam().first, Qt::KeyboardModifiers(GetParam().second));
    int notices = 0;
    for (const RecordedMsg& m : rec.Only(WM_CONTROL))
        if (m.mp1 == MPFROM2SHORT(ID_FILECONTAINER, CN_CONTEXTMENU)) {
            EXPECT_EQ(m.mp2, MPFROMP(&b->core)) << "at the cursored record";
            ++notices;
        }
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(OpenMenuFirstItem(), "&File") << "the main menu as pop-up";
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ContextMenuKey,
                         ::testing::Values(std::make_pair(int(Qt::Key_F10), int(Qt::ShiftModifier)),
                                           std::make_pair(int(Qt::Key_Menu), int(Qt::NoModifier))),
                         [](const auto& info) { return std::string(info.index == 0 ? "ShiftF10" : "MenuKey"); });

// F1 on a highlighted menu item shows the item's help panel.
TEST_F(MainWindow, F1OnAHighlightedMenuItemShowsItsPanel) {
    std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    setenv("HELP", build.c_str(), 1);
    Start();
    ASSERT_NE(AppState.helpInstance, 0u);
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    Press(Qt::Key_V, Qt::AltModifier, "v");
    auto* view = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(view, nullptr) << "Alt+V opens the View menu";
    QAction* item = nullptr;
    for (QAction* a : view->actions())
        if (a->text().startsWith(" Sort by &Extension Ascending")) item = a;
    ASSERT_NE(item, nullptr);
    view->setActiveAction(item);
    Press(Qt::Key_F1);
    ULONG panel = 0;
    ASSERT_TRUE(PlatformHelpQueryShown(AppState.helpInstance, &panel, 0, nullptr));
    EXPECT_EQ(panel, 2445u);
}

// Backspace and Alt+Up in the file list go to the parent directory.
class ParentKey : public MainWindow, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ParentKey, GoesFromTheListedDirectoryToItsParent) {
    box.MakeDir(box.Host('C', "TOP/SUB"));
    start.profileTexts["DSource"] = "C:\\TOP\\SUB";
    Start();
    ASSERT_STREQ(AppState.sourcePath, "C:\\TOP\\SUB");
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    // Each step waits for the parent's own listing, which a task fills.
    const struct {
        const char* path;
        const char* entry;
    } steps[] = {{"C:\\TOP", "SUB\\"}, {"C:\\", "TOP\\"}, {"C:\\", "TOP\\"}};
    for (const auto& step : steps) {
        Press(GetParam().first, Qt::KeyboardModifiers(GetParam().second));
        ASSERT_TRUE(PumpUntil([&step] {
            return std::string(AppState.sourcePath) == step.path && (AppState.stateFlags & FileListReady) &&
                   FileListRecord(step.entry);
        })) << AppState.sourcePath
            << " instead of " << step.path;
    }
    EXPECT_EQ(FileListRecord("..\\"), nullptr) << "the root has no parent to go to";
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ParentKey,
                         ::testing::Values(std::make_pair(int(Qt::Key_Backspace), int(Qt::NoModifier)),
                                           std::make_pair(int(Qt::Key_Up), int(Qt::AltModifier))),
                         [](const auto& info) { return std::string(info.index == 0 ? "Backspace" : "AltUp"); });

} // namespace
