// The button control (WC_BUTTON): push buttons with text and font, icon
// buttons. A click posts WM_COMMAND to the owner.
#include "platform/ctl/checkbox_p.h"
#include "platform/ctl/controls_p.h"
#include "platform/pmbutton.h"
#include "platform/res/resource_p.h"
#include "platform/win/pointer_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QIcon>
#include <QPushButton>

namespace {

// The button's own messages (BM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"button", 0x0120, 0x013f};

// Record kept in w->control for push and icon buttons only; the check styles store a different
// type there. hilite is what BM_QUERYHILITE answers.
struct ButtonState {
    HPOINTER image = 0;
    bool hilite = false;
};

// PM's "~Save" becomes "&Save", which Qt shows with S as the mnemonic.
QString DisplayText(const std::string& text) { return QString::fromLocal8Bit(text.c_str()).replace('~', '&'); }

// Shared end of a Qt click, BM_CLICK and the Space key. The message is posted, so the owner
// handles it after the click has returned; a disabled or vanished window posts nothing.
void Click(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    if (!w || (w->style & WS_DISABLED)) return;
    HWND to = w->owner ? w->owner : w->parent;
    WinPostMsg(to, WM_COMMAND, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

// data may be null; an icon-style button then falls back to its text.
MRESULT Create(CoreWindow* w, const BTNCDATA* data) {
    auto* s = new ButtonState;
    w->control = s;
    auto* b = new QPushButton(CoreParentWidget(CoreFind(w->parent)));
    if ((w->style & BS_ICON) && data) {
        s->image = data->hImage;
        b->setIcon(CoreIconOf(s->image));
    } else {
        b->setText(DisplayText(w->text));
    }
    if (w->style & BS_NOPOINTERFOCUS) b->setFocusPolicy(Qt::TabFocus);
    if (w->style & BS_DEFAULT) b->setDefault(true);
    if (w->style & BS_NOBORDER) b->setFlat(true);
    // The lambda keeps the handle, not w, so a click that arrives after the window is gone finds
    // nothing in Click.
    HWND hwnd = w->hwnd;
    QObject::connect(b, &QPushButton::clicked, [hwnd] { Click(hwnd); });
    CoreAttachWidget(w, b);
    return nullptr;
}

// The icon is a square 8 less than the shorter side, and at least 8: a 40 by 30 button gets 22, a
// 12 by 12 one gets 8.
void FitIcon(CoreWindow* w) {
    auto* b = qobject_cast<QPushButton*>(w->widget);
    if (b && (w->style & BS_ICON)) {
        int side = std::max(8, (int)std::min(w->cx, w->cy) - 8);
        b->setIconSize(QSize(side, side));
    }
}

MRESULT ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    // Must come before any cast of w->control to ButtonState, since CheckBoxProc keeps its own
    // record there.
    if (w && IsCheckStyle(w->style)) return CheckBoxProc(hwnd, msg, mp1, mp2);
    // Until WM_CREATE attaches the push button the window holds a generic widget.
    auto* b = w ? qobject_cast<QPushButton*>(w->widget) : nullptr;
    switch (msg) {
    case WM_CREATE: return Create(w, (const BTNCDATA*)mp1);
    case WM_DESTROY:
        delete static_cast<ButtonState*>(w->control);
        w->control = nullptr;
        return nullptr;
    case WM_SIZE: FitIcon(w); return nullptr;
    // The label is taken from w->text after the default procedure has run, because nothing here
    // stores the new text. Icon buttons keep showing their icon.
    case WM_SETWINDOWPARAMS: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (b && !(w->style & BS_ICON)) b->setText(DisplayText(w->text));
        return r;
    }
    case BM_CLICK: Click(hwnd); return nullptr;
    // Answers the previous state. setDown changes only the look, so no WM_COMMAND follows.
    case BM_SETHILITE: {
        auto* s = static_cast<ButtonState*>(w->control);
        bool old = s->hilite;
        s->hilite = SHORT1FROMMP(mp1) != 0;
        if (b) b->setDown(s->hilite);
        return MRFROMSHORT(old);
    }
    case BM_QUERYHILITE: return MRFROMSHORT(static_cast<ButtonState*>(w->control)->hilite);
    case BM_SETDEFAULT:
        if (b) b->setDefault(SHORT1FROMMP(mp1) != 0);
        return MRFROMSHORT(TRUE);
    case WM_CHAR: {
        // Space and Enter press a focused push button; other keys go on.
        ULONG fs = SHORT1FROMMP(mp1);
        USHORT vk = SHORT2FROMMP(mp2);
        // Space counts when it goes down as a virtual key; its release goes on to the default
        // procedure.
        if ((fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && (vk == VK_SPACE)) {
            Click(hwnd);
            return (MRESULT)TRUE;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

} // namespace

// The check box and radio names are added here too, because those styles belong to the same window
// class.
void ButtonRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(BS_PUSHBUTTON),     RESOURCE_NAME(BS_CHECKBOX),        RESOURCE_NAME(BS_AUTOCHECKBOX),
        RESOURCE_NAME(BS_RADIOBUTTON),    RESOURCE_NAME(BS_AUTORADIOBUTTON), RESOURCE_NAME(BS_3STATE),
        RESOURCE_NAME(BS_AUTO3STATE),     RESOURCE_NAME(BS_BITMAP),          RESOURCE_NAME(BS_ICON),
        RESOURCE_NAME(BS_HELP),           RESOURCE_NAME(BS_SYSCOMMAND),      RESOURCE_NAME(BS_DEFAULT),
        RESOURCE_NAME(BS_NOPOINTERFOCUS), RESOURCE_NAME(BS_NOBORDER),        RESOURCE_NAME(BS_AUTOSIZE),
    };
    ResourceAddNames(names);
    WinRegisterClass(0, WC_BUTTON, ButtonProc, 0, 8);
}
