// The Qt side of windows: each window with a visible parent has one widget,
// placed from its PM position (origin lower left, y up; converted here and
// nowhere else).
#include "platform/win/presparam_p.h"
#include "platform/win/qtevents_p.h"
#include "platform/win/widget_p.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// Ties each window record to its Qt widget and keeps position, stacking, title and visibility in
// step. The property named here holds the window's handle on the widget, and CoreWindowOfWidget
// reads it to get from a Qt event back to the window. CoreAttachWidget makes the tie and
// CoreForgetWidget ends it. Geometry flows both ways: CorePlaceWidget pushes the record to Qt,
// CoreTopLevelGeometryChanged takes the desktop's changes back.
const char* kHwndProperty = "pmhwnd";

bool IsTopLevel(const CoreWindow* w) { return w->parent == HWND_DESKTOP; }

LONG ScreenHeight() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

// Keeps Qt's stacking in step with the PM z-order of the parent's children.
void ApplyZOrder(CoreWindow* w) {
    CoreWindow* p = CoreFind(w->parent);
    if (!p || !w->widget) return;
    QWidget* below = nullptr;
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
        CoreWindow* c = CoreFind(*it);
        if (!c || !c->widget) continue;
        // Children are listed top first, so the walk goes from the bottom up: for A, B, C it
        // lowers C, then raises B, then A, which ends on top.
        if (below)
            c->widget->raise();
        else
            c->widget->lower();
        below = c->widget;
    }
}

} // namespace

void CoreGenericWidget::paintEvent(QPaintEvent*) {
    CoreWindow* w = CoreWindowOfWidget(this);
    QColor bg;
    if (w && CoreColourOf(w->hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &bg)) {
        // The painter lives in this block so that it is closed before WM_PAINT; Qt allows one
        // active painter on a widget at a time.
        QPainter p(this);
        p.fillRect(rect(), bg);
    }
    if (w) WinSendMsg(w->hwnd, WM_PAINT, nullptr, nullptr);
}

CoreWindow* CoreWindowOfWidget(const QWidget* widget) {
    // Climbs to the nearest widget with a handle, so the inner parts of a composite control count
    // as the control's window.
    for (const QWidget* q = widget; q; q = q->parentWidget()) {
        QVariant v = q->property(kHwndProperty);
        if (v.isValid()) return CoreFind(v.toUInt());
    }
    return nullptr;
}

QWidget* CoreParentWidget(CoreWindow* w) { return w ? w->widget : nullptr; }

void CoreMakeGenericWidget(CoreWindow* w) {
    QWidget* parent = IsTopLevel(w) ? nullptr : CoreParentWidget(CoreFind(w->parent));
    auto* widget = new CoreGenericWidget(parent);
    if (IsTopLevel(w)) widget->setWindowFlag(Qt::Window);
    CoreAttachWidget(w, widget);
}

void CoreAttachWidget(CoreWindow* w, QWidget* widget) {
    QWidget* old = w->widget;
    if (old == widget) return;
    widget->setProperty(kHwndProperty, (uint)w->hwnd);
    widget->setMouseTracking(true);
    widget->setVisible(false);
    if (old) {
        // Children made before the control attached its own widget move over.
        for (QObject* o : old->children())
            if (auto* c = qobject_cast<QWidget*>(o)) c->setParent(widget);
        // Without the handle, late events on the old widget are no longer taken for this window's.
        old->setProperty(kHwndProperty, QVariant());
        old->hide();
        old->deleteLater();
    }
    // Set before the steps below, which reach the widget through the record.
    w->widget = widget;
    if (IsTopLevel(w)) widget->setAcceptDrops(true);
    CoreInstallEventFilter(widget);
    CoreApplyPresParams(w);
    CorePlaceWidget(w);
    ApplyZOrder(w);
    // Qt hides a widget when its parent changes, so visible children that moved over are shown
    // again.
    for (HWND c : w->children)
        if (CoreWindow* cw = CoreFind(c); cw && cw->widget && (cw->style & WS_VISIBLE)) cw->widget->show();
    if (w->style & WS_VISIBLE) widget->show();
}

void CoreForgetWidget(CoreWindow* w) {
    if (!w->widget) return;
    QWidget* widget = w->widget;
    w->widget = nullptr;
    widget->setProperty(kHwndProperty, QVariant());
    widget->hide();
    // The widget may be in the middle of one of its own events, so it is deleted later.
    widget->deleteLater();
}

void CorePlaceWidget(CoreWindow* w) {
    if (!w->widget) return;
    if (IsTopLevel(w)) {
        // setGeometry can deliver move and resize events at once; the mark keeps
        // CoreTopLevelGeometryChanged from taking them for the desktop's.
        w->widget->setProperty("pmplacing", true);
        // On a screen 1080 high, y 100 and height 300 give the Qt top 1080 - 400 = 680.
        w->widget->setGeometry(w->x, ScreenHeight() - (w->y + w->cy), w->cx, w->cy);
        w->widget->setProperty("pmplacing", false);
        return;
    }
    CoreWindow* p = CoreFind(w->parent);
    LONG ph = p ? p->cy : 0;
    w->widget->setGeometry(w->x, ph - (w->y + w->cy), w->cx, w->cy);
}

void CoreApplyZOrder(CoreWindow* w) { ApplyZOrder(w); }

void CoreTextChanged(CoreWindow* w) {
    if (w->widget && IsTopLevel(w)) w->widget->setWindowTitle(QString::fromLocal8Bit(w->text.c_str()));
    if (w->widget) w->widget->update();
}

void CoreTopLevelGeometryChanged(CoreWindow* w) {
    if (!w->widget || w->widget->property("pmplacing").toBool()) return;
    QRect g = w->widget->geometry();
    LONG y = ScreenHeight() - (g.y() + g.height());
    bool sized = g.width() != w->cx || g.height() != w->cy;
    w->x = g.x();
    w->y = y;
    if (!sized) return;
    LONG oldcx = w->cx, oldcy = w->cy;
    w->cx = g.width();
    w->cy = g.height();
    // Children are measured from the parent's lower edge, so a new height shifts their Qt position
    // though their own y stays.
    for (HWND c : w->children)
        if (CoreWindow* cw = CoreFind(c)) CorePlaceWidget(cw);
    WinSendMsg(w->hwnd, WM_SIZE, MPFROM2SHORT(oldcx, oldcy), MPFROM2SHORT(w->cx, w->cy));
}
