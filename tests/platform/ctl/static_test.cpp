// The static control: a click with button 1 tells the owner.
#include "platform/pmstatic.h"
#include "tests/support/controlfixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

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

} // namespace
