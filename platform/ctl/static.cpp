// The static control (WC_STATIC): text, frame and filled rectangles, icon.
#include "platform/ctl/controls_p.h"
#include "platform/pmstatic.h"
#include "platform/res/resource_p.h"
#include "platform/win/pointer_p.h"
#include "platform/win/presparam_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The static's own messages (SM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"static", 0x0100, 0x011f};

// One per static control, kept in w->control: Create allocates it and StaticProc frees it on
// WM_DESTROY.
struct StaticState {
    HPOINTER image = 0; // SS_ICON / SS_BITMAP
};

// Holds no data of its own: both handlers look up the CoreWindow and work from its style, text and
// control state, so a repaint shows whatever these hold at that moment.
class StaticWidget : public QWidget {
public:
    explicit StaticWidget(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// Turns the DT_* bits into Qt flags. Where bits conflict, DT_RIGHT wins over DT_CENTER and
// DT_VCENTER over DT_BOTTOM; with none set the text goes top left. DT_CENTER with DT_BOTTOM gives
// AlignHCenter | AlignBottom.
int Alignment(ULONG style) {
    int a = Qt::AlignLeft;
    if (style & DT_CENTER) a = Qt::AlignHCenter;
    if (style & DT_RIGHT) a = Qt::AlignRight;
    if (style & DT_VCENTER)
        a |= Qt::AlignVCenter;
    else if (style & DT_BOTTOM)
        a |= Qt::AlignBottom;
    else
        a |= Qt::AlignTop;
    if (style & DT_WORDBREAK) a |= Qt::TextWordWrap;
    return a;
}

// "~" marks a mnemonic in a static text; it is drawn as an underline.
QString DisplayText(const std::string& text, ULONG style) {
    QString t = QString::fromLocal8Bit(text.c_str());
    // Qt underlines the character after "&" when TextShowMnemonic is set, so "~Name" becomes
    // "&Name" and shows an underlined N.
    if (style & DT_MNEMONIC) t.replace('~', '&');
    return t;
}

void StaticWidget::paintEvent(QPaintEvent*) {
    CoreWindow* w = CoreWindowOfWidget(this);
    if (!w) return;
    QPainter p(this);
    QColor fg = palette().color(QPalette::WindowText);
    QColor bg;
    bool hasBg = CoreColourOf(w->hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &bg);
    // SS_AUTOSIZE lies within the type bits and must come out, or an autosizing text would not
    // match SS_TEXT.
    ULONG kind = w->style & 0x7f & ~SS_AUTOSIZE;
    switch (kind) {
    case SS_TEXT:
        if (hasBg) p.fillRect(rect(), bg);
        p.setPen(fg);
        p.drawText(rect(), Alignment(w->style) | ((w->style & DT_MNEMONIC) ? Qt::TextShowMnemonic : 0),
                   DisplayText(w->text, w->style));
        break;
    case SS_FGNDRECT: p.fillRect(rect(), fg); break;
    case SS_BKGNDRECT: p.fillRect(rect(), hasBg ? bg : palette().color(QPalette::Window)); break;
    case SS_HALFTONERECT: p.fillRect(rect(), QBrush(fg, Qt::Dense4Pattern)); break;
    case SS_FGNDFRAME:
    case SS_BKGNDFRAME:
    case SS_HALFTONEFRAME:
        // The inside is filled first so that the outline drawn afterwards stays visible.
        if (hasBg && kind != SS_BKGNDFRAME) p.fillRect(rect(), bg);
        p.setPen(kind == SS_BKGNDFRAME ? (hasBg ? bg : palette().color(QPalette::Window)) : fg);
        // drawRect with a one-pixel pen reaches one pixel past the given size, so a 100 by 20
        // widget needs a 99 by 19 rectangle to keep its right and bottom edges.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        break;
    case SS_GROUPBOX:
        p.setPen(fg);
        // The top edge runs through the middle of the caption: with a font height of 16 it lies at
        // y = 8.
        p.drawRect(rect().adjusted(0, fontMetrics().height() / 2, -1, -1));
        // Clears the frame line behind the caption, so it belongs between drawRect and drawText. A
        // caption 50 wide is drawn from x = 8 and the gap covers 6 to 59, two pixels spare on each
        // side.
        p.fillRect(QRect(6, 0, fontMetrics().horizontalAdvance(DisplayText(w->text, 0)) + 4, fontMetrics().height()),
                   palette().color(QPalette::Window));
        p.drawText(QPoint(8, fontMetrics().ascent()), DisplayText(w->text, 0));
        break;
    case SS_ICON:
    case SS_BITMAP:
    case SS_SYSICON: {
        auto* s = static_cast<StaticState*>(w->control);
        // With no image nothing is painted. SS_SYSICON gets one only through SM_SETHANDLE, as
        // LoadImage passes it over.
        if (s && s->image) CoreIconOf(s->image).paint(&p, rect());
        break;
    }
    }
}

void StaticWidget::mousePressEvent(QMouseEvent* event) {
    CoreWindow* w = CoreWindowOfWidget(this);
    if (!w || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Posted, so the owner acts on the click after this handler has returned. It is told on the
    // press, not the release.
    WinPostMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, SN_CLICKED), MPFROMLONG(w->hwnd));
}

// An icon or bitmap static names its resource in the text as "#id".
void LoadImage(CoreWindow* w, StaticState* s) {
    ULONG kind = w->style & 0x7f;
    // At least one character must follow the "#"; "#12" loads resource 12. This runs only from
    // Create, so the text has to be set before WM_CREATE arrives.
    if ((kind == SS_ICON || kind == SS_BITMAP) && w->text.size() > 1 && w->text[0] == '#')
        s->image = WinLoadPointer(HWND_DESKTOP, 0, (ULONG)atol(w->text.c_str() + 1));
}

MRESULT Create(CoreWindow* w) {
    auto* s = new StaticState;
    w->control = s;
    LoadImage(w, s);
    auto* widget = new StaticWidget(CoreParentWidget(CoreFind(w->parent)));
    // A group box lies over the controls it frames (a template's earlier
    // controls are on top) and, as on the system it comes from, lets the
    // mouse through to them.
    if ((w->style & 0x7f & ~SS_AUTOSIZE) == SS_GROUPBOX) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    CoreAttachWidget(w, widget);
    return nullptr;
}

MRESULT StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    switch (msg) {
    case WM_CREATE: return Create(w);
    case WM_DESTROY:
        delete static_cast<StaticState*>(w->control);
        // paintEvent tests this pointer, so a paint that still comes after the state is freed
        // draws no image.
        w->control = nullptr;
        return nullptr;
    case SM_SETHANDLE:
        static_cast<StaticState*>(w->control)->image = LONGFROMMP(mp1);
        // Qt does not know that the state changed; without this the old image would stay on
        // screen.
        if (w->widget) w->widget->update();
        return nullptr;
    case SM_QUERYHANDLE: return MRFROMLONG(static_cast<StaticState*>(w->control)->image);
    case WM_QUERYDLGCODE: return MRFROMLONG(0x0100); // static: never takes the focus
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

} // namespace

// Must run before the first WC_STATIC window is created, since it ties that class to StaticProc.
void StaticRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(SS_TEXT),       RESOURCE_NAME(SS_GROUPBOX),  RESOURCE_NAME(SS_ICON),
        RESOURCE_NAME(SS_BITMAP),     RESOURCE_NAME(SS_FGNDRECT),  RESOURCE_NAME(SS_HALFTONERECT),
        RESOURCE_NAME(SS_BKGNDRECT),  RESOURCE_NAME(SS_FGNDFRAME), RESOURCE_NAME(SS_HALFTONEFRAME),
        RESOURCE_NAME(SS_BKGNDFRAME), RESOURCE_NAME(SS_SYSICON),   RESOURCE_NAME(SS_AUTOSIZE),
        RESOURCE_NAME(DT_LEFT),       RESOURCE_NAME(DT_CENTER),    RESOURCE_NAME(DT_RIGHT),
        RESOURCE_NAME(DT_TOP),        RESOURCE_NAME(DT_VCENTER),   RESOURCE_NAME(DT_BOTTOM),
        RESOURCE_NAME(DT_HALFTONE),   RESOURCE_NAME(DT_MNEMONIC),  RESOURCE_NAME(DT_WORDBREAK),
    };
    ResourceAddNames(names);
    WinRegisterClass(0, WC_STATIC, StaticProc, 0, 8);
}
