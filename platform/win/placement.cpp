// Window positions in PM coordinates, visibility, enabling and system values.
#include "platform/win/focus_p.h"
#include "platform/win/message_p.h"
#include "platform/win/widget_p.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

// Does nothing when the parent has no record, since sibling order is kept with the parent. The new
// order is recorded first, then CoreApplyZOrder carries it out.
void Reorder(CoreWindow* w, HWND behind) {
    CoreWindow* p = CoreFind(w->parent);
    if (!p) return;
    // A window to go behind that is not a sibling puts it at the bottom.
    CoreInsertInZOrder(p, w->hwnd, behind ? behind : HWND_BOTTOM);
    CoreApplyZOrder(w);
}

// Only a desktop child with a widget has these states; for other windows the flags are ignored and
// the style bits stay as they were.
void ShowState(CoreWindow* w, ULONG fl) {
    if (!w->widget || w->parent != HWND_DESKTOP) return;
    if (fl & SWP_MINIMIZE) w->widget->showMinimized();
    if (fl & SWP_MAXIMIZE) w->widget->showMaximized();
    if (fl & SWP_RESTORE) {
        w->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
        if (w->widget->isMinimized() || w->widget->isMaximized()) w->widget->showNormal();
    }
    // Set after the restore branch, which clears both bits. The two states exclude each other, so
    // setting one bit removes the other; with both flags given, WS_MAXIMIZED is what remains.
    if (fl & SWP_MINIMIZE) w->style = (w->style | WS_MINIMIZED) & ~WS_MAXIMIZED;
    if (fl & SWP_MAXIMIZE) w->style = (w->style | WS_MAXIMIZED) & ~WS_MINIMIZED;
}

// Must run on the window's own thread, which OnOwner sees to. Position, size and order are stored
// before the widget is placed, and state, visibility and activation follow.
BOOL SetPos(CoreWindow* w, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    LONG oldcx = w->cx, oldcy = w->cy;
    if (fl & SWP_MOVE) {
        w->x = x;
        w->y = y;
    }
    if (fl & SWP_SIZE) {
        // Negative sizes are stored as 0, so a cx of -5 becomes 0.
        w->cx = std::max<LONG>(cx, 0);
        w->cy = std::max<LONG>(cy, 0);
    }
    if (fl & SWP_ZORDER) Reorder(w, behind);
    // Compares the stored sizes, after clamping: SWP_SIZE with the size the window already has
    // re-places no children and sends no WM_SIZE.
    bool sized = w->cx != oldcx || w->cy != oldcy;
    if (fl & (SWP_MOVE | SWP_SIZE)) {
        CorePlaceWidget(w);
        // Children keep their PM y: a new height moves them in Qt's terms.
        if (sized)
            for (HWND c : w->children)
                if (CoreWindow* cw = CoreFind(c)) CorePlaceWidget(cw);
    }
    ShowState(w, fl);
    if (fl & SWP_SHOW) WinShowWindow(w->hwnd, TRUE);
    if (fl & SWP_HIDE) WinShowWindow(w->hwnd, FALSE);
    if ((fl & SWP_ACTIVATE) && w->widget && w->parent == HWND_DESKTOP) {
        w->widget->raise();
        w->widget->activateWindow();
    }
    // Sent last, so the handler sees the window in its final place and state. The record is not
    // touched afterwards, as the handler may destroy the window.
    if (sized) WinSendMsg(w->hwnd, WM_SIZE, MPFROM2SHORT(oldcx, oldcy), MPFROM2SHORT(w->cx, w->cy));
    return TRUE;
}

// Runs f on the record of hwnd on the window's own thread (the GUI thread
// for a window with a widget), where the record is looked up again: the
// window may be destroyed before that thread gets to it.
template <typename F>
BOOL OnOwner(HWND hwnd, F f) {
    CoreQueue* q = CoreQueueOf(hwnd);
    if (!q) return FALSE;
    BOOL r = FALSE;
    // The lambda captures locals by reference, which works because CoreRunOnQueue waits for it to
    // finish. If the window is gone by then, r stays FALSE.
    CoreRunOnQueue(q, [&] {
        if (CoreWindow* w = CoreFind(hwnd)) r = f(w);
    });
    return r;
}

} // namespace

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    return OnOwner(hwnd, [&](CoreWindow* w) { return SetPos(w, hwndInsertBehind, x, y, cx, cy, fl); });
}

// Entries are applied one by one in array order; one that fails neither stops the rest nor changes
// the result.
BOOL WinSetMultWindowPos(HAB, const SWP* pswp, ULONG cswp) {
    for (ULONG i = 0; i < cswp; ++i)
        WinSetWindowPos(pswp[i].hwnd, pswp[i].hwndInsertBehind, pswp[i].x, pswp[i].y, pswp[i].cx, pswp[i].cy,
                        pswp[i].fl);
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    if (!pswp) return FALSE;
    return CoreReadWindow(hwnd, [&](const CoreWindow& w) {
        *pswp = SWP{};
        pswp->x = w.x;
        pswp->y = w.y;
        pswp->cx = w.cx;
        pswp->cy = w.cy;
        pswp->hwnd = hwnd;
        // Reports the window's own visible bit, even if a parent is hidden. A visible, maximized
        // window gives SWP_SHOW | SWP_MAXIMIZE.
        pswp->fl = (w.style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
        if (w.style & WS_MINIMIZED) pswp->fl |= SWP_MINIMIZE;
        if (w.style & WS_MAXIMIZED) pswp->fl |= SWP_MAXIMIZE;
    });
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
    if (!prcl) return FALSE;
    return CoreReadWindow(hwnd, [&](const CoreWindow& w) { *prcl = RECTL{0, 0, w.cx, w.cy}; });
}

namespace {

// A window's origin in desktop coordinates.
POINTL DesktopOrigin(HWND hwnd) {
    POINTL o{0, 0};
    // Each position is relative to the parent, so the sum up the chain is the desktop position: a
    // child at (10, 20) in a frame at (100, 50) gives (110, 70).
    for (CoreWindow* w = CoreFind(hwnd); w; w = CoreFind(w->parent)) {
        o.x += w->x;
        o.y += w->y;
    }
    return o;
}

} // namespace

// Converts the points in place by the difference of the two origins. From a window at (110, 70) to
// the desktop, (5, 5) becomes (115, 75).
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, LONG cwpt) {
    POINTL from = hwndFrom == HWND_DESKTOP ? POINTL{0, 0} : DesktopOrigin(hwndFrom);
    POINTL to = hwndTo == HWND_DESKTOP ? POINTL{0, 0} : DesktopOrigin(hwndTo);
    for (LONG i = 0; i < cwpt; ++i) {
        pptl[i].x += from.x - to.x;
        pptl[i].y += from.y - to.y;
    }
    return TRUE;
}

BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
    QPoint p = QCursor::pos();
    QScreen* s = QGuiApplication::primaryScreen();
    LONG h = s ? s->geometry().height() : 768;
    pptl->x = p.x();
    // Qt counts y down from the top, PM up from the bottom: on a screen 768 high, Qt's 0 becomes
    // 767 and 767 becomes 0.
    pptl->y = h - 1 - p.y();
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    return OnOwner(hwnd, [&](CoreWindow* w) {
        if (fShow)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        CoreShowWidget(w, fShow);
        return TRUE;
    });
}

BOOL WinIsWindowVisible(HWND hwnd) {
    for (CoreWindow* w = CoreFind(hwnd); w; w = CoreFind(w->parent))
        if (!(w->style & WS_VISIBLE)) return FALSE;
    // An unknown handle also leaves the loop without finding a hidden window, so it is looked up
    // again to answer FALSE.
    return CoreFind(hwnd) != nullptr;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    return OnOwner(hwnd, [&](CoreWindow* w) {
        if (fEnable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        if (w->widget) w->widget->setEnabled(fEnable);
        // Sent on every call, even when the state does not change, and after the style and widget
        // are updated.
        WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable), nullptr);
        return TRUE;
    });
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    // Stays false when the window does not exist.
    bool enabled = false;
    CoreReadWindow(hwnd, [&](const CoreWindow& w) { enabled = !(w.style & WS_DISABLED); });
    return enabled;
}

// The rectangle is ignored: the whole widget is marked for a later paint, whereas WinUpdateWindow
// repaints before it returns.
BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL) {
    return OnOwner(hwnd, [&](CoreWindow* w) {
        if (w->widget) w->widget->update();
        return TRUE;
    });
}

BOOL WinUpdateWindow(HWND hwnd) {
    return OnOwner(hwnd, [&](CoreWindow* w) {
        if (w->widget) w->widget->repaint();
        return TRUE;
    });
}

LONG WinQuerySysValue(HWND, LONG iSysValue) {
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen the height is 768, the same fallback WinQueryPointerPos uses for its flip.
    QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
    switch (iSysValue) {
    case SV_CXSCREEN: return g.width();
    case SV_CYSCREEN: return g.height();
    case SV_CXPOINTER:
    case SV_CYPOINTER:
    case SV_CXICON:
    case SV_CYICON: return 32;
    case SV_CYTITLEBAR:
    case SV_CYMENU: return 24;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return 16;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK: return 4;
    case SV_DBLCLKTIME: return 400;
    }
    return 0;
}
