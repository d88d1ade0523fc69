// Spin buttons: a QLineEdit with two arrow buttons, stepping through
// numbers between limits or through an array of texts.
#include "platform/ctl/controls_p.h"
#include "platform/ctl/ctlsupport_p.h"
#include "platform/pmspin.h"
#include "platform/res/resource_p.h"
#include "platform/win/qtevents_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace {

// The spin button's own messages (SPBM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"spin button", 0x0200, 0x021f};

// State of one spin button. Numbers and texts share the same stepping: in array mode value is an
// index and the limits are 0 and the last index. lower never exceeds upper, which Step relies on
// for its range.
struct SpinButton {
    QLineEdit* edit = nullptr;
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    std::vector<QString> array; // empty: numeric
    // This flag decides the mode, not whether the array is empty: SetArray with no texts still
    // leaves an array, one that shows nothing.
    bool isArray = false;
    LONG lower = 0, upper = 0;
    // The last accepted value. What the user types is not taken over at once but read by
    // ParseField when a step or a query needs it.
    LONG value = 0; // the number, or the index into the array
    bool pad = false;
    int textLimit = 0; // characters, 0 for none
};

void Step(HWND hwnd, LONG steps, bool notifyArrow);

// The container: arrow keys in the field spin.
class SpinWidget : public QWidget {
public:
    SpinWidget(QWidget* parent, HWND hwnd) : QWidget(parent), hwnd_(hwnd) {}

protected:
    // Watches the line edit, on which BuildWidget installs it. Returning true keeps the arrow key
    // from the field; other keys and events pass on to it.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        Step(hwnd_, key == Qt::Key_Up ? 1 : -1, true);
        return true;
    }

private:
    HWND hwnd_;
};

// Counts digits without the sign. The value is widened before it is negated, because the lowest
// LONG has no positive counterpart in a LONG.
qsizetype Digits(LONG value) { return QString::number(value < 0 ? -(qint64)value : (qint64)value).size(); }

// Zero padding fills the text limit, or without one the width of the
// longer limit, so that 0 to 59 shows 05.
QString TextOf(const SpinButton* sb, LONG value) {
    // An index outside the array gives an empty text, which also covers an empty array at value 0.
    if (sb->isArray) return value >= 0 && value < (LONG)sb->array.size() ? sb->array[value] : QString();
    QString digits = QString::number(value < 0 ? -(qint64)value : (qint64)value);
    // The minus sign takes one place of the text limit: with limit 4, -7 is padded to three digits
    // and shows as -007. Digits beyond the width are not cut.
    qsizetype width =
        sb->textLimit ? sb->textLimit - (value < 0 ? 1 : 0) : std::max(Digits(sb->lower), Digits(sb->upper));
    if (sb->pad && digits.size() < width) digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// Setting a different text makes the line edit signal textChanged, so w->text follows and the
// owner gets SPBN_CHANGE from here too.
void Show(SpinButton* sb) { sb->edit->setText(TextOf(sb, sb->value)); }

// The value the field holds, when it is a valid one.
bool ParseField(const SpinButton* sb, LONG* out) {
    // On failure *out is left alone, so callers preset it with the value to fall back on. In an
    // array the first text that matches, ignoring case, gives the index.
    QString t = sb->edit->text().trimmed();
    if (sb->isArray) {
        for (size_t i = 0; i < sb->array.size(); ++i)
            if (QString::compare(sb->array[i], t, Qt::CaseInsensitive) == 0) {
                *out = (LONG)i;
                return true;
            }
        return false;
    }
    bool ok = false;
    // Read as 64 bits, so a number too large for a LONG fails the range check instead of wrapping
    // into it. Padding does no harm: 007 reads as 7.
    qlonglong v = t.toLongLong(&ok);
    if (!ok || v < sb->lower || v > sb->upper) return false;
    *out = (LONG)v;
    return true;
}

// Moves the value by steps, wrapping round at the limits, and shows it. The arrow notice goes out
// first, so the owner hears of it before the value changes.
void Step(HWND hwnd, LONG steps, bool notifyArrow) {
    CoreWindow* w = CoreFind(hwnd);
    auto* sb = CtlState<SpinButton>(hwnd);
    if (!sb) return;
    if (notifyArrow) CtlNotify(w, steps > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
    LONG base = sb->value;
    // Starts from what the field holds if that is valid, otherwise from the last accepted value.
    ParseField(sb, &base);
    // Computed in 64 bits, since the span of two LONG limits need not fit into a LONG. It is at
    // least 1, so the remainder below is defined.
    qint64 range = (qint64)sb->upper - sb->lower + 1;
    // With limits 0 to 59, a step up from 59 gives 60 % 60 = 0. A step down from 0 gives -1, as %
    // keeps the sign, and the next line turns that into 59.
    qint64 offset = ((qint64)base - sb->lower + steps) % range;
    if (offset < 0) offset += range;
    sb->value = (LONG)(sb->lower + offset);
    Show(sb);
}

// One step per click; a held arrow clicks repeatedly while it stays down,
// and the spin ends with the click that lets it go.
void ArrowClicked(HWND hwnd, QToolButton* arrow, LONG step) {
    Step(hwnd, step, true);
    if (!arrow->isDown()) CtlNotify(CoreFind(hwnd), SPBN_ENDSPIN);
}

void TextChanged(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    auto* sb = CtlState<SpinButton>(hwnd);
    if (!w || !sb) return;
    // Keeps the window text equal to the field, whether the user or the control changed it, and
    // does so before the owner is told.
    w->text = CtlBytes(sb->edit->text());
    CtlNotify(w, SPBN_CHANGE);
}

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType type, bool fast) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    // Clicking an arrow leaves the keyboard focus in the field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    // Milliseconds before a held arrow starts to repeat; the interval after it sets the pace of
    // the steps.
    b->setAutoRepeatDelay(fast ? 250 : 400);
    b->setAutoRepeatInterval(fast ? 30 : 100);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return b;
}

Qt::Alignment AlignmentOf(ULONG style) {
    // SPBS_JUSTCENTER serves as the mask as well as a value, so the field is compared as a whole;
    // testing single bits could take centred for right.
    switch (style & SPBS_JUSTCENTER) {
    case SPBS_JUSTRIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case SPBS_JUSTCENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void BuildWidget(CoreWindow* w, SpinButton* sb) {
    auto* box = new SpinWidget(CoreParentWidget(CoreFind(w->parent)), w->hwnd);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sb->edit = new QLineEdit(box);
    sb->edit->setFrame(!(w->style & SPBS_NOBORDER));
    sb->edit->setAlignment(AlignmentOf(w->style));
    sb->edit->setReadOnly(w->style & SPBS_READONLY);
    // The validator limits what is typed, not what setText puts in. It lets through an unfinished
    // entry such as a lone minus or a number outside the limits; ParseField turns those down
    // later.
    if (w->style & SPBS_NUMERICONLY)
        sb->edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), sb->edit));
    row->addWidget(sb->edit, 1);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    bool fast = w->style & SPBS_FASTSPIN;
    sb->up = MakeArrow(box, Qt::UpArrow, fast);
    sb->down = MakeArrow(box, Qt::DownArrow, fast);
    arrows->addWidget(sb->up);
    arrows->addWidget(sb->down);
    row->addLayout(arrows);
    // Focus given to the container lands in the line edit.
    box->setFocusProxy(sb->edit);
    sb->edit->installEventFilter(box);
    CoreInstallEventFilter(sb->edit);
    HWND hwnd = w->hwnd;
    // The button is passed along so that ArrowClicked can ask whether it is still held down.
    QObject::connect(sb->up, &QToolButton::clicked, [hwnd, b = sb->up] { ArrowClicked(hwnd, b, 1); });
    QObject::connect(sb->down, &QToolButton::clicked, [hwnd, b = sb->down] { ArrowClicked(hwnd, b, -1); });
    QObject::connect(sb->edit, &QLineEdit::textChanged, [hwnd] { TextChanged(hwnd); });
    CoreAttachWidget(w, box);
}

void SetTextLimit(SpinButton* sb, int limit) {
    // A limit of 0 means none for the control, but Qt needs a figure, so the line edit then gets
    // 32767. TextOf reads textLimit as the width for zero padding.
    sb->textLimit = std::clamp(limit, 0, 32767);
    sb->edit->setMaxLength(sb->textLimit ? sb->textLimit : 32767);
}

MRESULT Create(CoreWindow* w, const SPBCDATA* data) {
    auto* sb = new SpinButton;
    // Stored before the widget is built, so that the signals connected there find the state.
    w->control = sb;
    w->qtKeys = true;
    sb->pad = w->style & SPBS_PADWITHZEROS;
    BuildWidget(w, sb);
    if (data) {
        // Reduced before the cast, because a large ULONG could turn negative as an int and be
        // clamped to 0, no limit.
        if (data->ulTextLimit) SetTextLimit(sb, (int)std::min<ULONG>(data->ulTextLimit, 32767));
        // Limits given in the wrong order are swapped here, while SetLimits refuses them. Without
        // creation data the range stays 0 to 0.
        sb->lower = std::min(data->lLowerLimit, data->lUpperLimit);
        sb->upper = std::max(data->lLowerLimit, data->lUpperLimit);
        sb->value = sb->lower;
    }
    Show(sb);
    return nullptr;
}

// Also switches from an array back to numbers. The last accepted value is pulled into the new
// range, 80 becoming 59 for 0 to 59, and replaces whatever stood in the field.
MRESULT SetLimits(SpinButton* sb, LONG upper, LONG lower) {
    if (lower > upper) return (MRESULT)FALSE;
    sb->isArray = false;
    sb->array.clear();
    sb->lower = lower;
    sb->upper = upper;
    sb->value = std::clamp(sb->value, lower, upper);
    Show(sb);
    return (MRESULT)TRUE;
}

MRESULT SetArray(SpinButton* sb, const char* const* texts, ULONG count) {
    sb->array.clear();
    for (ULONG i = 0; texts && i < count; ++i) sb->array.push_back(CtlText(texts[i]));
    sb->isArray = true;
    sb->lower = 0;
    // An empty array keeps 0 to 0, so Step still has a range of 1 to divide by.
    sb->upper = sb->array.empty() ? 0 : (LONG)sb->array.size() - 1;
    sb->value = 0;
    Show(sb);
    return (MRESULT)TRUE;
}

MRESULT SetCurrentValue(SpinButton* sb, LONG value) {
    // For an empty array the limits alone would let 0 through, although there is no text for it,
    // hence the extra test.
    if (value < sb->lower || value > sb->upper || (sb->isArray && sb->array.empty())) return (MRESULT)FALSE;
    sb->value = value;
    Show(sb);
    return (MRESULT)TRUE;
}

// Reads the field and reports whether it is valid; storage gets the typed value, or the last
// accepted one if it is not. With limits 0 to 59, value 5 and 75 in the field, the result is FALSE
// and 5 is stored; SPBQ_ALWAYSUPDATE also puts 5 back into the field.
MRESULT QueryValue(SpinButton* sb, void* storage, USHORT cch, USHORT how) {
    LONG parsed = sb->value;
    bool valid = ParseField(sb, &parsed);
    if (valid && how != SPBQ_DONOTUPDATE) sb->value = parsed;
    if (!valid && how == SPBQ_ALWAYSUPDATE) Show(sb);
    LONG result = valid ? parsed : sb->value;
    // A length of 0 asks for a LONG, which for an array is the index; storage must then have room
    // for one. Otherwise the text is written, padded as TextOf shows it rather than as typed.
    if (storage && cch == 0) *static_cast<LONG*>(storage) = result;
    if (storage && cch > 0) CtlCopyOut(CtlBytes(TextOf(sb, result)), static_cast<char*>(storage), cch);
    return (MRESULT)(uintptr_t)(valid ? TRUE : FALSE);
}

MRESULT QueryLimits(const SpinButton* sb, LONG* upper, LONG* lower) {
    if (upper) *upper = sb->upper;
    if (lower) *lower = sb->lower;
    return (MRESULT)TRUE;
}

MRESULT Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    USHORT vk = CtlVirtualKey(mp1, mp2);
    if (vk == VK_UP || vk == VK_DOWN) {
        // The release of the key is consumed without a step.
        if (CtlKeyDown(mp1)) Step(hwnd, vk == VK_UP ? 1 : -1, true);
        return (MRESULT)TRUE;
    }
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

MRESULT EXPENTRY SpinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    auto* sb = CtlState<SpinButton>(hwnd);
    if (msg == WM_CREATE) return Create(w, static_cast<const SPBCDATA*>(mp1));
    if (!sb) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        w->control = nullptr;
        delete sb;
        return nullptr;
    case WM_SETWINDOWPARAMS:
        if (CtlSetsText(mp1)) {
            // Changes the field but not the stored value, which follows at the next step or at a
            // query that updates.
            sb->edit->setText(CtlText(CtlParamText(mp1)));
            return (MRESULT)TRUE;
        }
        break;
    case WM_SETFOCUS: CtlNotify(w, SHORT1FROMMP(mp2) ? SPBN_SETFOCUS : SPBN_KILLFOCUS); return nullptr;
    case WM_CHAR: return Char(hwnd, mp1, mp2);
    case SPBM_SETLIMITS:
    case SPBM_OVERRIDESETLIMITS: return SetLimits(sb, (LONG)LONGFROMMP(mp1), (LONG)LONGFROMMP(mp2));
    case SPBM_SETARRAY: return SetArray(sb, static_cast<const char* const*>(mp1), LONGFROMMP(mp2));
    case SPBM_SETCURRENTVALUE: return SetCurrentValue(sb, (LONG)LONGFROMMP(mp1));
    case SPBM_QUERYVALUE: return QueryValue(sb, mp1, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case SPBM_QUERYLIMITS: return QueryLimits(sb, static_cast<LONG*>(mp1), static_cast<LONG*>(mp2));
    case SPBM_SETTEXTLIMIT: SetTextLimit(sb, SHORT1FROMMP(mp1)); return (MRESULT)TRUE;
    // A count of 0 or less still makes one step. The program asked for this spin, so no arrow
    // notice is sent, though a changed text still brings SPBN_CHANGE.
    case SPBM_SPINUP: Step(hwnd, std::max<LONG>(1, (LONG)LONGFROMMP(mp1)), false); return (MRESULT)TRUE;
    case SPBM_SPINDOWN: Step(hwnd, -std::max<LONG>(1, (LONG)LONGFROMMP(mp1)), false); return (MRESULT)TRUE;
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

} // namespace

// SPBS_MASTER, SPBS_SERVANT and SPBS_ALLCHARACTERS are registered as names, but the code above
// does not act on them.
void SpinButtonRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(SPBS_ALLCHARACTERS), RESOURCE_NAME(SPBS_NUMERICONLY),  RESOURCE_NAME(SPBS_READONLY),
        RESOURCE_NAME(SPBS_MASTER),        RESOURCE_NAME(SPBS_SERVANT),      RESOURCE_NAME(SPBS_JUSTDEFAULT),
        RESOURCE_NAME(SPBS_JUSTLEFT),      RESOURCE_NAME(SPBS_JUSTRIGHT),    RESOURCE_NAME(SPBS_JUSTCENTER),
        RESOURCE_NAME(SPBS_NOBORDER),      RESOURCE_NAME(SPBS_PADWITHZEROS), RESOURCE_NAME(SPBS_FASTSPIN),
    };
    ResourceAddNames(names);
    WinRegisterClass(0, WC_SPINBUTTON, SpinButtonProc, 0, 0);
}
