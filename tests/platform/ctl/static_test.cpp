// Static controls: a click with button 1 tells the owner, and a group box
// drawn over the fields it frames (a template's earlier controls lie on top)
// lets a click through to the field beneath, as it does on the system it
// comes from.
#include "platform/pmentry.h"
#include "platform/pmstatic.h"
#include "tests/support/controlfixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

class Static : public ControlFixture {
protected:
    void Press(HWND line, Qt::MouseButton button) {
        QWidget* w = WidgetOf(line);
        QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        Pump();
    }
    // A press and release of the left button on the middle of a window,
    // delivered to the top-level window as the window system delivers it.
    static void ClickOn(HWND hwnd) {
        QWidget* widget = WidgetOf(hwnd);
        QWidget* top = widget->window();
        top->activateWindow();
        QCoreApplication::processEvents();
        QPointF at = widget->mapTo(top, widget->rect().center());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, top->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(top->windowHandle(), &e);
        }
    }
    HWND Field(ULONG id, LONG y) {
        return WinCreateWindow(owner, WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN, 30, y, 200, 24, owner, HWND_BOTTOM, id,
                               nullptr, nullptr);
    }
};

TEST_F(Static, AClickWithButtonOneTellsTheOwner) {
    HWND line = WinCreateWindow(owner, WC_STATIC, "Copying", WS_VISIBLE | SS_TEXT, 0, 0, 200, 17, owner, HWND_TOP, 599,
                                nullptr, nullptr);
    ASSERT_NE(line, 0u);
    Press(line, Qt::RightButton);
    EXPECT_TRUE(Notices(599).empty());
    Press(line, Qt::LeftButton);
    EXPECT_EQ(Notices(599), (std::vector<USHORT>{SN_CLICKED}));
    auto controls = rec.Only(WM_CONTROL);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ((HWND)LONGFROMMP(controls[0].mp2), line);
}

TEST_F(Static, AClickInsideAGroupBoxReachesTheFieldItFrames) {
    HWND group = WinCreateWindow(owner, WC_STATIC, "Program", WS_VISIBLE | SS_GROUPBOX, 10, 10, 300, 100, owner,
                                 HWND_TOP, 100, nullptr, nullptr);
    HWND framed = Field(101, 40);
    HWND outside = Field(102, 200);
    ASSERT_TRUE(group && framed && outside);
    ClickOn(outside);
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), outside);
    ClickOn(framed);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), framed);
}

} // namespace
