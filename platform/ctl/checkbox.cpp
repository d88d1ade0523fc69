// Check boxes and radio buttons on QCheckBox and QRadioButton, with PM's
// automatic and owner-managed check states and radio groups.
#include "platform/ctl/checkbox_p.h"
#include "platform/ctl/ctlsupport_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

// The button's own messages (BM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"button", 0x0120, 0x013f};

// The primary style is a value within a masked field, not a set of flags, so it is compared for
// equality after masking.
ULONG Kind(ULONG style) { return style & BS_PRIMARYSTYLES; }
bool IsRadio(ULONG style) { return Kind(style) == BS_RADIOBUTTON || Kind(style) == BS_AUTORADIOBUTTON; }
bool IsAuto(ULONG style) {
    ULONG k = Kind(style);
    return k == BS_AUTOCHECKBOX || k == BS_AUTORADIOBUTTON || k == BS_AUTO3STATE;
}

// Qt changes a button's state on a click; PM only for the automatic styles.
// An automatic radio button never unchecks itself, and a 3-state box goes
// unchecked, checked, indeterminate (Qt puts indeterminate second).
template <class Base>
class PmCheckButton : public Base {
public:
    PmCheckButton(QWidget* parent, ULONG style) : Base(parent), style_(style) {}

protected:
    // Qt calls this in the course of a click, before it emits clicked, so Clicked already sees the
    // new state. For the owner-managed styles it returns at once and the state stays as it was.
    void nextCheckState() override {
        if (!IsAuto(style_)) return;
        if constexpr (std::is_same_v<Base, QCheckBox>) {
            if (this->isTristate()) {
                // Indexed by Qt's values 0 unchecked, 1 partially checked, 2 checked. From 0 the
                // box goes to checked, from 2 to partially checked, and from 1 back to unchecked.
                static const Qt::CheckState next[] = {Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked};
                this->setCheckState(next[this->checkState()]);
                return;
            }
        }
        if (IsRadio(style_))
            this->setChecked(true);
        else
            Base::nextCheckState();
    }

private:
    ULONG style_;
};

// button is set for both kinds and serves the common calls; check points to the same widget when
// the three-state calls are needed.
struct CheckBox {
    QAbstractButton* button = nullptr;
    QCheckBox* check = nullptr; // null for radio buttons
};

// The class is tested first because the low style bits mean something else in other classes of
// control.
bool IsRadioWindow(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    return w && w->cls && w->cls->name == WC_BUTTON && IsRadio(w->style);
}

// The siblings forming hwnd's group, in z-order (dialog template order).
std::vector<HWND> GroupOf(CoreWindow* w) {
    CoreWindow* parent = CoreFind(w->parent);
    // Without a parent the window is a group of its own.
    if (!parent) return {w->hwnd};
    const std::vector<HWND>& all = parent->children;
    auto self = std::find(all.begin(), all.end(), w->hwnd);
    CORE_CHECK(self != all.end());
    auto first = self;
    // Walks back to the nearest sibling with WS_GROUP, which may be the window itself, or to the
    // first child.
    while (first != all.begin()) {
        CoreWindow* c = CoreFind(*first);
        if (c && (c->style & WS_GROUP)) break;
        --first;
    }
    // Starts one past the window, so its own WS_GROUP does not end the group. With WS_GROUP on
    // children 0 and 3 of five, child 1 gives 0 to 2 and child 4 gives 3 to 4.
    auto last = self + 1;
    while (last != all.end()) {
        CoreWindow* c = CoreFind(*last);
        if (c && (c->style & WS_GROUP)) break;
        ++last;
    }
    // The result is a copy, so callers can send messages while they walk it even if the parent's
    // list changes.
    return std::vector<HWND>(first, last);
}

USHORT StateOf(const CheckBox* cb) {
    // The partial state is tested first because isChecked is also true for it; otherwise 2 would
    // be reported as 1.
    if (cb->check) return (USHORT)(cb->check->checkState() == Qt::PartiallyChecked ? 2 : cb->check->isChecked());
    return cb->button->isChecked() ? 1 : 0;
}

// State 2 on a button without a third state counts as checked. Setting a state does not emit
// clicked, so BM_SETCHECK sends no BN_CLICKED.
void SetState(CheckBox* cb, USHORT state) {
    if (cb->check && state == 2 && cb->check->isTristate())
        cb->check->setCheckState(Qt::PartiallyChecked);
    else
        cb->button->setChecked(state != 0);
}

// Goes through BM_SETCHECK, so each button's own window procedure makes the change. Plain
// BS_RADIOBUTTON members are unchecked as well.
void UncheckOthersInGroup(CoreWindow* w) {
    for (HWND other : GroupOf(w))
        if (other != w->hwnd && IsRadioWindow(other)) WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(0), nullptr);
}

// The rest of the group is unchecked before the owner is told, so an owner that asks for the
// checked index in BN_CLICKED gets the new one.
void Clicked(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    if (!w || !w->control) return;
    if (Kind(w->style) == BS_AUTORADIOBUTTON) UncheckOthersInGroup(w);
    CtlNotify(w, BN_CLICKED);
}

MRESULT Create(CoreWindow* w, const BTNCDATA* data) {
    auto* cb = new CheckBox;
    QWidget* parent = CoreParentWidget(CoreFind(w->parent));
    if (IsRadio(w->style)) {
        auto* radio = new PmCheckButton<QRadioButton>(parent, w->style);
        // Qt would otherwise make all radio buttons of one parent widget exclusive, across
        // WS_GROUP borders and for the owner-managed style too.
        radio->setAutoExclusive(false);
        cb->button = radio;
    } else {
        cb->check = new PmCheckButton<QCheckBox>(parent, w->style);
        ULONG k = Kind(w->style);
        cb->check->setTristate(k == BS_3STATE || k == BS_AUTO3STATE);
        cb->button = cb->check;
    }
    cb->button->setText(CtlMnemonicText(w->text.c_str()));
    if (w->style & BS_NOPOINTERFOCUS) cb->button->setFocusPolicy(Qt::TabFocus);
    // Done after setTristate, since SetState accepts 2 only on a three-state box.
    if (data) SetState(cb, data->fsCheckState);
    w->control = cb;
    HWND hwnd = w->hwnd;
    QObject::connect(cb->button, &QAbstractButton::clicked, [hwnd] { Clicked(hwnd); });
    CoreAttachWidget(w, cb->button);
    return nullptr;
}

// Counts only radio buttons: in a group of a static text and three radio buttons with the last one
// checked, the answer is 2.
MRESULT QueryCheckIndex(CoreWindow* w) {
    SHORT index = 0;
    for (HWND other : GroupOf(w)) {
        if (!IsRadioWindow(other)) continue;
        if (SHORT1FROMMR(WinSendMsg(other, BM_QUERYCHECK, nullptr, nullptr))) return MRFROMSHORT(index);
        ++index;
    }
    return MRFROMSHORT(-1);
}

// Only the first press of Space clicks. Repeats and the release are reported as handled without
// clicking, so holding the key does not toggle the box again and again. With Ctrl or Alt the key
// goes on.
MRESULT Char(CoreWindow* w, CheckBox* cb, MPARAM mp1, MPARAM mp2) {
    if (CtlVirtualKey(mp1, mp2) == VK_SPACE && !(SHORT1FROMMP(mp1) & (KC_CTRL | KC_ALT))) {
        if (CtlKeyDown(mp1) && !(SHORT1FROMMP(mp1) & KC_PREVDOWN)) cb->button->click();
        return (MRESULT)TRUE;
    }
    return WinDefWindowProc(w->hwnd, WM_CHAR, mp1, mp2);
}

} // namespace

bool IsCheckStyle(ULONG style) {
    switch (Kind(style)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: return true;
    }
    return false;
}

// WM_CREATE is handled before the null test because the record does not exist until Create has
// made it. After WM_DESTROY, messages fall to the default procedure.
MRESULT EXPENTRY CheckBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    auto* cb = CtlState<CheckBox>(hwnd);
    if (msg == WM_CREATE) return Create(w, static_cast<const BTNCDATA*>(mp1));
    if (!cb) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        // Cleared before the delete, so a later lookup through CtlState finds null, not a freed
        // record. The Qt widget is not deleted here.
        w->control = nullptr;
        delete cb;
        return nullptr;
    case WM_SETWINDOWPARAMS:
        // The button shows the new text at once; the message then goes on to the default handling
        // below.
        if (CtlSetsText(mp1)) cb->button->setText(CtlMnemonicText(CtlParamText(mp1)));
        break;
    case WM_CHAR: return Char(w, cb, mp1, mp2);
    case BM_QUERYCHECK: return MRFROMSHORT(StateOf(cb));
    case BM_SETCHECK: {
        USHORT was = StateOf(cb);
        SetState(cb, SHORT1FROMMP(mp1));
        return MRFROMSHORT(was);
    }
    // Takes the same path as a mouse click: nextCheckState first, then Clicked. Qt ignores click
    // on a disabled button.
    case BM_CLICK: cb->button->click(); return nullptr;
    case BM_QUERYCHECKINDEX: return QueryCheckIndex(w);
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}
