// What a user meets in the main window, driven by Qt's own input events on a
// started Dovrel: pointer moves over the bars, keys where Qt has the focus,
// the menus and the keys PM users expect.
#include "app/AppState.h"
#include "panels/DirectoryTree.h"
#include "panels/FileList.h"
#include "panels/StatusArea.h"
#include "platform/pmcnr.h"
#include "platform/win/widget_p.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cstring>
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

// A key pressed and released where Qt has the keyboard focus, as the
// keyboard types it.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget();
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

} // namespace
