// Turns Qt's input events on the program's widgets into messages: keys into
// WM_CHAR, the pointer over a control into WM_CONTROLPOINTER to its owner,
// focus changes into WM_FOCUSCHANGE, the desktop's close and resize of a
// frame into WM_SYSCOMMAND SC_CLOSE and WM_SIZE; drag events go to the drag
// handler.
#include "platform/pmaccel.h"
#include "platform/win/focus_p.h"
#include "platform/win/qtevents_p.h"
#include "platform/win/widget_p.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

USHORT VirtualKeyOf(int key) {
    switch (key) {
    case Qt::Key_Backspace: return VK_BACKSPACE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backtab: return VK_BACKTAB;
    case Qt::Key_Return: return VK_NEWLINE;
    case Qt::Key_Enter: return VK_ENTER;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CTRL;
    case Qt::Key_Alt: return VK_ALT;
    case Qt::Key_Escape: return VK_ESC;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PAGEUP;
    case Qt::Key_PageDown: return VK_PAGEDOWN;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return (USHORT)(VK_F1 + (key - Qt::Key_F1));
    return 0;
}

// The character PM reports: Ctrl and Alt keys keep their letter or digit,
// where Qt gives a control code or nothing.
USHORT CharOf(const QKeyEvent* e) {
    int key = e->key();
    bool shift = e->modifiers() & Qt::ShiftModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return (USHORT)((shift ? 'A' : 'a') + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return (USHORT)('0' + (key - Qt::Key_0));
    QString t = e->text();
    if (t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() != 0x7f) {
        QByteArray local = t.toLocal8Bit();
        return local.size() == 1 ? (UCHAR)local[0] : 0;
    }
    return 0;
}

QMSG CharMessage(HWND hwnd, const QKeyEvent* e) {
    USHORT vk = VirtualKeyOf(e->key());
    USHORT ch = CharOf(e);
    ULONG fs = KC_SCANCODE;
    if (vk) fs |= KC_VIRTUALKEY;
    if (ch) fs |= KC_CHAR;
    if (e->modifiers() & Qt::ShiftModifier) fs |= KC_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) fs |= KC_CTRL;
    if (e->modifiers() & Qt::AltModifier) fs |= KC_ALT;
    if (e->type() == QEvent::KeyRelease) fs |= KC_KEYUP | KC_PREVDOWN;
    if (e->isAutoRepeat()) fs |= KC_PREVDOWN;
    UCHAR scan = (UCHAR)(e->nativeScanCode() & 0xff);
    return QMSG{hwnd, WM_CHAR, MPFROMSH2CH(fs, 1, scan), MPFROM2SHORT(ch, vk), 0, {0, 0}, 0};
}

// Keys that a text-editing widget leaves to the dialog or the owner.
bool IsNavigationKey(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Escape || key == Qt::Key_F1;
}

HACCEL AccelOfFrame(HWND hwnd) {
    for (CoreWindow* w = CoreFind(hwnd); w; w = CoreFind(w->parent))
        if (w->accel) return w->accel;
    return 0;
}

HWND FrameWithAccel(HWND hwnd) {
    for (CoreWindow* w = CoreFind(hwnd); w; w = CoreFind(w->parent))
        if (w->accel) return w->hwnd;
    return 0;
}

bool HandleKey(CoreWindow* w, QKeyEvent* e) {
    // The keyboard's Menu key asks the focus window for its context menu,
    // as Shift+F10 does.
    if (e->key() == Qt::Key_Menu) {
        if (e->type() == QEvent::KeyPress)
            WinPostMsg(CoreKeyTarget(w), WM_CONTEXTMENU, nullptr, MPFROM2SHORT(0, FALSE));
        return true;
    }
    QMSG m = CharMessage(CoreKeyTarget(w), e);
    if (w->qtKeys && !IsNavigationKey(e->key())) {
        // Accelerators come first even in a text field.
        HACCEL a = AccelOfFrame(w->hwnd);
        if (e->type() == QEvent::KeyPress && a && WinTranslateAccel(0, FrameWithAccel(w->hwnd), a, &m)) {
            WinPostMsg(m.hwnd, m.msg, m.mp1, m.mp2);
            return true;
        }
        return false;
    }
    WinPostMsg(m.hwnd, m.msg, m.mp1, m.mp2);
    return true;
}

void PointerOver(CoreWindow* w) {
    if (!w->owner) return;
    HPOINTER current = WinQueryPointer(HWND_DESKTOP);
    WinSendMsg(w->owner, WM_CONTROLPOINTER, MPFROMSHORT(w->id), MPFROMLONG(current));
}

// Whether w is the window under the pointer at pos (in widget's
// coordinates). Qt hands a move that a widget ignores on to its parent, and
// enters the parents of a widget along with it; the pointer is over the
// innermost window only, which alone hears of it, as in PM.
bool UnderPointer(QWidget* widget, const CoreWindow* w, QPointF pos) {
    QWidget* inner = widget->childAt(pos.toPoint());
    return !inner || CoreWindowOfWidget(inner) == w;
}

CoreDragHandler g_dragHandler = nullptr;

class EventFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* widget = static_cast<QWidget*>(o);
        CoreWindow* w = CoreWindowOfWidget(widget);
        if (!w) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return HandleKey(w, static_cast<QKeyEvent*>(e));
        case QEvent::Enter:
            if (UnderPointer(widget, w, static_cast<QEnterEvent*>(e)->position())) PointerOver(w);
            return false;
        case QEvent::MouseMove:
            if (UnderPointer(widget, w, static_cast<QMouseEvent*>(e)->position())) PointerOver(w);
            return false;
        case QEvent::Leave:
            if (CoreWindow* p = CoreFind(w->parent)) PointerOver(p);
            return false;
        case QEvent::Close:
            if (w->parent == HWND_DESKTOP) {
                WinPostMsg(w->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
                e->ignore();
                return true;
            }
            return false;
        case QEvent::Resize:
        case QEvent::Move:
            if (w->parent == HWND_DESKTOP && widget == w->widget) CoreTopLevelGeometryChanged(w);
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop: return g_dragHandler && g_dragHandler(widget, e);
        default: return false;
        }
    }
};

EventFilter* Filter() {
    static EventFilter* f = [] {
        auto* filter = new EventFilter;
        QObject::connect(qApp, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
            CoreWindow* w = now ? CoreWindowOfWidget(now) : nullptr;
            if (w) CoreFocusFromQt(w->hwnd);
        });
        return filter;
    }();
    return f;
}

} // namespace

void CoreInstallEventFilter(QWidget* widget) { widget->installEventFilter(Filter()); }

void CoreSetDragHandler(CoreDragHandler handler) { g_dragHandler = handler; }
