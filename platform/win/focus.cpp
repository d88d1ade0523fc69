// Focus and activation: the PM sequence of WM_FOCUSCHANGE and WM_SETFOCUS,
// whether the move starts in the program or in Qt.
#include "platform/win/focus_p.h"
#include "platform/win/message_p.h"
#include "platform/win/widget_p.h"

#include <atomic>

namespace {

// The focus moves on the GUI thread only, but task threads ask for it (a
// copy's boxes are owned by the active window): it is read whole, once per
// query.
std::atomic<HWND> g_focus = 0;
bool g_changingFocus = false;

// Sends the PM sequence for a focus move: the losing window hears of it
// first, then the receiving one.
void MoveFocus(HWND from, HWND to) {
    g_focus = to;
    if (CoreFind(from)) {
        WinSendMsg(from, WM_FOCUSCHANGE, MPFROMHWND(to), MPFROM2SHORT(FALSE, 0));
        WinSendMsg(from, WM_SETFOCUS, MPFROMHWND(to), MPFROMSHORT(FALSE));
    }
    if (CoreFind(to)) {
        WinSendMsg(to, WM_FOCUSCHANGE, MPFROMHWND(from), MPFROM2SHORT(TRUE, 0));
        WinSendMsg(to, WM_SETFOCUS, MPFROMHWND(from), MPFROMSHORT(TRUE));
    }
}

} // namespace

BOOL WinSetFocus(HWND, HWND hwndSetFocus) {
    bool shown = false;
    if (!CoreReadWindow(hwndSetFocus, [&](const CoreWindow& w) { shown = w.widget != nullptr; })) return FALSE;
    if (!CoreIsGuiThread() && shown) {
        BOOL r = FALSE;
        CoreRunOnGuiThread([&] { r = WinSetFocus(HWND_DESKTOP, hwndSetFocus); });
        return r;
    }
    CoreWindow* w = CoreFind(hwndSetFocus);
    if (!w) return FALSE;
    if (g_focus == hwndSetFocus) return TRUE;
    g_changingFocus = true;
    if (w->widget) {
        QWidget* top = w->widget->window();
        if (top && !top->isActiveWindow()) top->activateWindow();
        w->widget->setFocus(Qt::OtherFocusReason);
    }
    g_changingFocus = false;
    MoveFocus(g_focus, hwndSetFocus);
    return TRUE;
}

void CoreFocusFromQt(HWND hwnd) {
    if (g_changingFocus || hwnd == g_focus) return;
    MoveFocus(g_focus, hwnd);
}

HWND WinQueryFocus(HWND) {
    const HWND focus = g_focus;
    return CoreFind(focus) ? focus : 0;
}

namespace {

bool HoldsFocus(const CoreWindow* w) {
    for (CoreWindow* f = CoreFind(g_focus); f; f = CoreFind(f->parent))
        if (f == w) return true;
    return false;
}

} // namespace

void CoreShowWidget(CoreWindow* w, bool show) {
    if (!w->widget) return;
    // A top-level window hands the focus on as the desktop activates another.
    if (w->parent == HWND_DESKTOP || !HoldsFocus(w)) {
        w->widget->setVisible(show);
        return;
    }
    g_changingFocus = true;
    w->widget->setVisible(show);
    CoreWindow* focus = CoreFind(g_focus);
    if (!show)
        w->widget->window()->setFocus(Qt::OtherFocusReason);
    else if (focus && focus->widget && focus->widget->isVisible())
        focus->widget->setFocus(Qt::OtherFocusReason);
    g_changingFocus = false;
}

HWND CoreKeyTarget(const CoreWindow* w) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    return focus && WinIsChild(focus, w->hwnd) ? focus : w->hwnd;
}

HWND WinQueryActiveWindow(HWND) {
    for (HWND h = g_focus; WinIsWindow(0, h); h = WinQueryWindow(h, QW_PARENT))
        if (WinQueryWindow(h, QW_PARENT) == HWND_DESKTOP) return h;
    return 0;
}
