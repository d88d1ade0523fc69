// The pointer over a container: button 1 gives it the capture until it
// comes up, and every move reaches its window procedure as WM_MOUSEMOVE in
// its own coordinates, also outside it while it holds the capture.
#include "tests/platform/cnr/container_fixture.h"

#include <QMouseEvent>

namespace {

std::vector<POINTL> moves;
PFNWP containerProc = nullptr;

MRESULT EXPENTRY Watching(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_MOUSEMOVE) moves.push_back(POINTL{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))});
    return containerProc(hwnd, msg, mp1, mp2);
}

class ContainerPointer : public ContainerFixture {};

TEST_F(ContainerPointer, ButtonOneHoldsTheCaptureAndMovesReachTheProcedure) {
    HWND cnr = MakeContainer();
    SetView(CV_TEXT);
    Insert({"one", "two"});
    containerProc = WinSubclassWindow(cnr, Watching);
    QWidget* viewport = View()->viewport();
    const QPoint inside(10, 10);
    const QPoint below(10, viewport->height() + 40);
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    send(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), cnr);
    send(QEvent::MouseMove, below, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, below, Qt::NoButton);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    ASSERT_EQ(moves.size(), 1u);
    QPoint inContainer = viewport->mapTo(Widget(), below);
    EXPECT_EQ(moves[0].x, inContainer.x());
    EXPECT_EQ(moves[0].y, Widget()->height() - 1 - inContainer.y());
    EXPECT_LT(moves[0].y, 0) << "a move below the container lies below its origin";
}

} // namespace
