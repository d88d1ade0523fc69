// Notebooks: a column (or row) of major tabs, the page area holding the top
// page's window, and a bottom line with the status text and the page
// buttons. The page windows are ordinary child windows of the notebook,
// placed in the page area by PM positions.
#include "platform/ctl/controls_p.h"
#include "platform/ctl/ctlsupport_p.h"
#include "platform/pmnotebook.h"
#include "platform/res/resource_p.h"
#include "platform/win/presparam_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace {

// The notebook's own messages (BKM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"notebook", 0x0355, 0x0384};

// Pixels kept free along the edges of the notebook; kGap below separates tabs, page area and
// bottom line from each other.
const int kMargin = 4;
const int kGap = 2;

// One page. Its place in the vector shifts when pages are inserted before it, so the program and
// the tab's click handler know it by id instead.
struct Page {
    ULONG id = 0;
    USHORT style = 0;
    // Kept whatever the style says, but shown only while the page is on top and has
    // BKA_STATUSTEXTON.
    QString statusText;
    // The program's window, 0 until BKM_SETPAGEWINDOWHWND. It may have been destroyed since, so it
    // is looked up with CoreFind before use.
    HWND window = 0;
    MPARAM data = nullptr;
    QToolButton* tab = nullptr; // BKA_MAJOR pages only
};

// State of one notebook. Changes of size, pages or dimensions go through Layout, which places
// everything; turning a page goes through TurnTo, which moves only the page windows and refreshes
// the tabs, buttons and status text.
struct Notebook {
    QWidget* widget = nullptr;
    QFrame* sheet = nullptr; // the frame round the page area
    QLabel* status = nullptr;
    QToolButton* back = nullptr;
    QToolButton* forward = nullptr;
    std::vector<Page> pages;
    // It is -1 only while there are no pages; the first insertion makes it 0.
    int top = -1; // index of the top page
    // Counting starts at 1, so an id of 0 can mean no page in replies and notices.
    ULONG nextId = 1;
    int tabCx = 90, tabCy = 30;
    int buttonCx = 25, buttonCy = 30;
    QColor pageColour; // invalid: the desktop's
    QColor tabColour;
};

// A background colour for a widget of the notebook; an invalid colour
// leaves it alone.
void Paint(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    // A null widget is allowed, because SetColours passes the tab of each page and pages without
    // BKA_MAJOR have none.
    if (!widget || !colour.isValid()) return;
    QPalette pal = widget->palette();
    pal.setColor(role, colour);
    widget->setPalette(pal);
    // Without this Qt leaves a plain child widget's background to its parent and the palette
    // colour would not show.
    widget->setAutoFillBackground(true);
}

void PaintPage(const Notebook* nb, HWND page) {
    if (CoreWindow* p = CoreFind(page)) Paint(p->widget, QPalette::Window, nb->pageColour);
}

// Returns -1 for an unknown id; TurnTo, PageOf and InsertPage treat that as no such page.
int IndexOf(const Notebook* nb, ULONG id) {
    for (size_t i = 0; i < nb->pages.size(); ++i)
        if (nb->pages[i].id == id) return (int)i;
    return -1;
}

ULONG TabSide(ULONG style) {
    // With none of these three bits set the tabs stand on the right, so that is the default side.
    ULONG side = style & (BKS_MAJORTABLEFT | BKS_MAJORTABTOP | BKS_MAJORTABBOTTOM);
    return side ? side : BKS_MAJORTABRIGHT;
}

// The page area in Qt coordinates of the notebook's widget.
QRect PageArea(const CoreWindow* w, const Notebook* nb) {
    // Starts from the window less its margins, then gives up a strip for the tabs and one for the
    // bottom line. At 400 by 300 with tabs on the right and the default sizes, this is 392 by 292
    // at (4, 4) and ends as 300 by 260. In a very small window the size can go negative, so
    // callers clamp it.
    QRect r(kMargin, kMargin, w->cx - 2 * kMargin, w->cy - 2 * kMargin);
    switch (TabSide(w->style)) {
    case BKS_MAJORTABRIGHT: r.setRight(r.right() - nb->tabCx - kGap); break;
    case BKS_MAJORTABLEFT: r.setLeft(r.left() + nb->tabCx + kGap); break;
    case BKS_MAJORTABTOP: r.setTop(r.top() + nb->tabCy + kGap); break;
    case BKS_MAJORTABBOTTOM: r.setBottom(r.bottom() - nb->tabCy - kGap); break;
    }
    // The bottom line lies below the page on every tab side; with tabs at the bottom it sits
    // between the page and the tabs.
    r.setBottom(r.bottom() - nb->buttonCy - kGap);
    return r;
}

void PlaceTabs(const CoreWindow* w, Notebook* nb) {
    ULONG side = TabSide(w->style);
    bool vertical = side == BKS_MAJORTABRIGHT || side == BKS_MAJORTABLEFT;
    int x = side == BKS_MAJORTABRIGHT ? w->cx - kMargin - nb->tabCx : kMargin;
    int y = side == BKS_MAJORTABBOTTOM ? w->cy - kMargin - nb->tabCy : kMargin;
    // Only pages with a tab take up a slot, so the tabs stay evenly spaced: in a column of default
    // size they start at y 4, 36 and 68.
    for (Page& p : nb->pages) {
        if (!p.tab) continue;
        p.tab->setGeometry(x, y, nb->tabCx, nb->tabCy);
        (vertical ? y : x) += (vertical ? nb->tabCy : nb->tabCx) + kGap;
    }
}

void PlaceBottomLine(const CoreWindow* w, Notebook* nb) {
    QRect page = PageArea(w, nb);
    // QRect::bottom() and right() name the last pixel inside, hence the added 1. For the 400 by
    // 300 example the page ends at 263 and the line starts at 266; the forward button then takes x
    // 279, the back button 254, and the status text is 248 wide from x 4.
    int y = page.bottom() + 1 + kGap;
    int right = page.right() + 1;
    nb->forward->setGeometry(right - nb->buttonCx, y, nb->buttonCx, nb->buttonCy);
    nb->back->setGeometry(right - 2 * nb->buttonCx, y, nb->buttonCx, nb->buttonCy);
    nb->status->setGeometry(page.left(), y, std::max(0, page.width() - 2 * nb->buttonCx - kGap), nb->buttonCy);
}

// Puts the top page's window into the page area (PM coordinates, y up) and
// hides the others.
void PlacePages(const CoreWindow* w, Notebook* nb) {
    QRect r = PageArea(w, nb);
    for (size_t i = 0; i < nb->pages.size(); ++i) {
        HWND page = nb->pages[i].window;
        // Pages without a live window are passed over; the area then shows just the frame.
        if (!CoreFind(page)) continue;
        bool shown = (int)i == nb->top;
        if (shown) {
            // PM measures from the bottom edge up to the window's lower edge: with height 300 and
            // an area 260 high at Qt y 4, the PM y is 36. Hidden pages are not moved, since they
            // are placed when they come to the top.
            WinSetWindowPos(page, HWND_TOP, r.x(), w->cy - (r.y() + r.height()), std::max(0, r.width()),
                            std::max(0, r.height()), SWP_MOVE | SWP_SIZE | SWP_ZORDER);
            // Above the frame of the page area too, which the PM z-order
            // does not know.
            if (CoreWindow* p = CoreFind(page); p && p->widget) p->widget->raise();
        }
        WinShowWindow(page, shown);
    }
}

// The page whose tab stands for the top page: the last tabbed page at or
// before it.
int SectionOf(const Notebook* nb, int index) {
    // With tabs on pages 0 and 2, page 1 belongs to tab 0. Pages before the first tab give -1, and
    // then no tab is checked.
    for (int i = index; i >= 0; --i)
        if (nb->pages[i].tab) return i;
    return -1;
}

// Brings tabs, status text and page buttons in line with the top page. setChecked does not emit
// clicked, so this cannot turn pages again through TabClicked.
void ShowState(Notebook* nb) {
    int section = nb->top >= 0 ? SectionOf(nb, nb->top) : -1;
    for (size_t i = 0; i < nb->pages.size(); ++i)
        if (nb->pages[i].tab) nb->pages[i].tab->setChecked((int)i == section);
    const Page* top = nb->top >= 0 ? &nb->pages[nb->top] : nullptr;
    nb->status->setText(top && (top->style & BKA_STATUSTEXTON) ? top->statusText : QString());
    nb->back->setEnabled(nb->top > 0);
    nb->forward->setEnabled(nb->top >= 0 && nb->top + 1 < (int)nb->pages.size());
}

void Layout(CoreWindow* w, Notebook* nb) {
    // The frame is larger than the page area by the gap on each side, so the page window does not
    // cover its border.
    nb->sheet->setGeometry(PageArea(w, nb).adjusted(-kGap, -kGap, kGap, kGap));
    PlaceTabs(w, nb);
    PlaceBottomLine(w, nb);
    PlacePages(w, nb);
    ShowState(nb);
}

// Makes the page at index the top one and tells the owner. An index outside the pages, such as the
// -1 of IndexOf, gives false; the page already on top gives true without a notice.
bool TurnTo(CoreWindow* w, Notebook* nb, int index) {
    if (index < 0 || index >= (int)nb->pages.size()) return false;
    if (index == nb->top) return true;
    ULONG previous = nb->top >= 0 ? nb->pages[nb->top].id : 0;
    nb->top = index;
    PlacePages(w, nb);
    ShowState(nb);
    // The notice is built after the switch, so an owner that queries the notebook while handling
    // it sees the new top page. It lives on the stack and is gone once TurnTo returns.
    PAGESELECTNOTIFY notice{w->hwnd, previous, nb->pages[index].id};
    CtlNotify(w, BKN_PAGESELECTED, &notice);
    return true;
}

void TurnBy(HWND hwnd, int delta) {
    CoreWindow* w = CoreFind(hwnd);
    auto* nb = CtlState<Notebook>(hwnd);
    // Stepping off either end needs no check here, as TurnTo refuses the index.
    if (nb && nb->top >= 0) TurnTo(w, nb, nb->top + delta);
}

void TabClicked(HWND hwnd, ULONG id) {
    CoreWindow* w = CoreFind(hwnd);
    auto* nb = CtlState<Notebook>(hwnd);
    if (!nb) return;
    TurnTo(w, nb, IndexOf(nb, id));
    ShowState(nb); // a click on the top page's own tab must not uncheck it
}

QToolButton* MakeButton(QWidget* parent, Qt::ArrowType arrow) {
    auto* b = new QToolButton(parent);
    // Keeps the keyboard focus where it is when a tab or page button is clicked.
    b->setFocusPolicy(Qt::NoFocus);
    if (arrow != Qt::NoArrow) b->setArrowType(arrow);
    return b;
}

Qt::Alignment StatusAlignment(ULONG style) {
    // Centre wins over right when both bits are set, and left is the default.
    if (style & BKS_STATUSTEXTCENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
    if (style & BKS_STATUSTEXTRIGHT) return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

MRESULT Create(CoreWindow* w) {
    auto* nb = new Notebook;
    nb->widget = new QWidget(CoreParentWidget(CoreFind(w->parent)));
    // The frame, label and buttons are children of the notebook's widget, so Qt destroys them with
    // it; WM_DESTROY frees only the Notebook struct.
    nb->sheet = new QFrame(nb->widget);
    nb->sheet->setFrameShape(QFrame::StyledPanel);
    nb->status = new QLabel(nb->widget);
    nb->status->setAlignment(StatusAlignment(w->style));
    nb->back = MakeButton(nb->widget, Qt::LeftArrow);
    nb->forward = MakeButton(nb->widget, Qt::RightArrow);
    HWND hwnd = w->hwnd;
    QObject::connect(nb->back, &QToolButton::clicked, [hwnd] { TurnBy(hwnd, -1); });
    QObject::connect(nb->forward, &QToolButton::clicked, [hwnd] { TurnBy(hwnd, 1); });
    w->control = nb;
    CoreAttachWidget(w, nb->widget);
    Layout(w, nb);
    return nullptr;
}

// Inserts a page and returns its id, or 0 when BKA_NEXT or BKA_PREV names an unknown page. The
// reference page matters only for those two orders; BKA_FIRST wins over them, and anything else
// appends.
MRESULT InsertPage(CoreWindow* w, Notebook* nb, ULONG ref, USHORT style, USHORT order) {
    int at;
    if (order & BKA_FIRST)
        at = 0;
    else if (order & (BKA_NEXT | BKA_PREV)) {
        int r = IndexOf(nb, ref);
        // Leaves before an id is used up or a tab is made, so a failed insertion changes nothing.
        if (r < 0) return nullptr;
        at = (order & BKA_NEXT) ? r + 1 : r;
    } else
        at = (int)nb->pages.size();
    Page p;
    p.id = nb->nextId++;
    p.style = style;
    if (style & BKA_MAJOR) {
        p.tab = MakeButton(nb->widget, Qt::NoArrow);
        p.tab->setCheckable(true);
        p.tab->setToolButtonStyle(Qt::ToolButtonTextOnly);
        Paint(p.tab, QPalette::Button, nb->tabColour);
        // A child widget added to a parent that is already visible stays hidden until it is shown.
        p.tab->show();
        HWND hwnd = w->hwnd;
        // The handler keeps the id, because the page's index may have changed by the time of a
        // click.
        ULONG id = p.id;
        QObject::connect(p.tab, &QToolButton::clicked, [hwnd, id] { TabClicked(hwnd, id); });
    }
    nb->pages.insert(nb->pages.begin() + at, p);
    // The first page becomes the top one without a notice. Later the index follows the page that
    // is on top: with top 2, inserting at 1 makes it 3, while inserting at 3 leaves it 2.
    if (nb->top < 0)
        nb->top = 0;
    else if (at <= nb->top)
        ++nb->top;
    Layout(w, nb);
    return (MRESULT)(uintptr_t)p.id;
}

// The result points into the vector, so it must not be kept across an insertion.
Page* PageOf(Notebook* nb, MPARAM mp1) {
    int i = IndexOf(nb, LONGFROMMP(mp1));
    return i < 0 ? nullptr : &nb->pages[i];
}

MRESULT SetTabText(Notebook* nb, MPARAM mp1, const char* text) {
    Page* p = PageOf(nb, mp1);
    // A page without BKA_MAJOR has no tab to carry the text, so the request fails.
    if (!p || !p->tab) return (MRESULT)FALSE;
    p->tab->setText(CtlMnemonicText(text));
    return (MRESULT)TRUE;
}

MRESULT SetStatusText(Notebook* nb, MPARAM mp1, const char* text) {
    Page* p = PageOf(nb, mp1);
    if (!p) return (MRESULT)FALSE;
    p->statusText = CtlText(text);
    ShowState(nb);
    return (MRESULT)TRUE;
}

MRESULT SetPageWindow(CoreWindow* w, Notebook* nb, MPARAM mp1, HWND page) {
    Page* p = PageOf(nb, mp1);
    if (!p) return (MRESULT)FALSE;
    // The replaced window is hidden, or it would stay visible in the page area. It is not
    // destroyed and remains a child of the notebook.
    if (CoreFind(p->window) && p->window != page) WinShowWindow(p->window, FALSE);
    p->window = page;
    // PlacePages uses positions relative to the notebook, so the window has to be its child first.
    if (CoreFind(page) && WinQueryWindow(page, QW_PARENT) != w->hwnd) WinSetParent(page, w->hwnd, FALSE);
    PaintPage(nb, page);
    PlacePages(w, nb);
    return (MRESULT)TRUE;
}

// Finds a page by its position relative to others. With BKA_MAJOR in style, pages without a tab
// are stepped over: from the first of three pages major, plain, major, BKA_NEXT gives the third,
// and without that bit the second. BKA_TOP ignores the style.
MRESULT QueryPageId(Notebook* nb, ULONG ref, USHORT order, USHORT style) {
    int n = (int)nb->pages.size();
    int from = IndexOf(nb, ref);
    auto fits = [&](int i) { return !(style & BKA_MAJOR) || (nb->pages[i].style & BKA_MAJOR); };
    auto scan = [&](int start, int step) -> MRESULT {
        for (int i = start; i >= 0 && i < n; i += step)
            if (fits(i)) return (MRESULT)(uintptr_t)nb->pages[i].id;
        return nullptr;
    };
    switch (order) {
    case BKA_FIRST: return scan(0, 1);
    case BKA_LAST: return scan(n - 1, -1);
    case BKA_TOP: return nb->top >= 0 ? (MRESULT)(uintptr_t)nb->pages[nb->top].id : nullptr;
    // Without this test an unknown page, index -1, would start the scan at 0 and give the first
    // page.
    case BKA_NEXT: return from < 0 ? nullptr : scan(from + 1, 1);
    case BKA_PREV: return from < 0 ? nullptr : scan(from - 1, -1);
    }
    return nullptr;
}

MRESULT SetDimensions(CoreWindow* w, Notebook* nb, USHORT cx, USHORT cy, USHORT which) {
    if (which == BKA_MAJORTAB) {
        nb->tabCx = cx;
        nb->tabCy = cy;
    } else if (which == BKA_PAGEBUTTON) {
        nb->buttonCx = cx;
        // The height also sets how much the bottom line takes from the page area, so Layout must
        // run afterwards.
        nb->buttonCy = cy;
    } else if (which != BKA_MINORTAB)
        return (MRESULT)FALSE;
    Layout(w, nb);
    return (MRESULT)TRUE;
}

QColor ColourOf(LONG value, bool index) {
    if (index) return CoreColourFromIndex(value);
    // Red is in the high byte of the three: 0xff8000 gives 255, 128, 0.
    return QColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

// Colours the existing pages or tabs and keeps the colour, so that InsertPage can give it to later
// tabs and SetPageWindow to later page windows.
MRESULT SetColours(Notebook* nb, LONG value, ULONG which) {
    switch (which) {
    case BKA_BACKGROUNDPAGECOLORINDEX:
    case BKA_BACKGROUNDPAGECOLOR:
        nb->pageColour = ColourOf(value, which == BKA_BACKGROUNDPAGECOLORINDEX);
        Paint(nb->sheet, QPalette::Window, nb->pageColour);
        for (const Page& p : nb->pages) PaintPage(nb, p.window);
        return (MRESULT)TRUE;
    case BKA_BACKGROUNDMAJORCOLORINDEX:
    case BKA_BACKGROUNDMAJORCOLOR:
        nb->tabColour = ColourOf(value, which == BKA_BACKGROUNDMAJORCOLORINDEX);
        for (const Page& p : nb->pages) Paint(p.tab, QPalette::Button, nb->tabColour);
        return (MRESULT)TRUE;
    }
    return (MRESULT)FALSE;
}

MRESULT Char(CoreWindow* w, Notebook* nb, MPARAM mp1, MPARAM mp2) {
    USHORT vk = CtlVirtualKey(mp1, mp2);
    bool alt = SHORT1FROMMP(mp1) & KC_ALT;
    if (alt && (vk == VK_PAGEUP || vk == VK_PAGEDOWN)) {
        // Both press and release are consumed, but only the press turns the page. At the first or
        // last page TurnTo refuses and nothing changes.
        if (CtlKeyDown(mp1) && nb->top >= 0) TurnTo(w, nb, nb->top + (vk == VK_PAGEDOWN ? 1 : -1));
        return (MRESULT)TRUE;
    }
    return WinDefWindowProc(w->hwnd, WM_CHAR, mp1, mp2);
}

MRESULT EXPENTRY NotebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    auto* nb = CtlState<Notebook>(hwnd);
    if (msg == WM_CREATE) return Create(w);
    // Messages can come before WM_CREATE has made the state or after WM_DESTROY has freed it.
    if (!nb) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        w->control = nullptr;
        delete nb;
        return nullptr;
    case WM_SIZE: Layout(w, nb); return nullptr;
    case WM_CHAR: return Char(w, nb, mp1, mp2);
    case BKM_INSERTPAGE: return InsertPage(w, nb, LONGFROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case BKM_SETTABTEXT: return SetTabText(nb, mp1, static_cast<const char*>(mp2));
    case BKM_SETSTATUSLINETEXT: return SetStatusText(nb, mp1, static_cast<const char*>(mp2));
    case BKM_SETPAGEWINDOWHWND: return SetPageWindow(w, nb, mp1, HWNDFROMMP(mp2));
    case BKM_QUERYPAGEWINDOWHWND: {
        Page* p = PageOf(nb, mp1);
        return p ? MPFROMHWND(p->window) : nullptr;
    }
    case BKM_SETPAGEDATA:
        // The value is stored as given and never looked into; what it may point at stays the
        // program's.
        if (Page* p = PageOf(nb, mp1)) p->data = mp2;
        return (MRESULT)TRUE;
    case BKM_QUERYPAGEDATA: {
        Page* p = PageOf(nb, mp1);
        return p ? p->data : nullptr;
    }
    case BKM_TURNTOPAGE: return (MRESULT)(uintptr_t)(TurnTo(w, nb, IndexOf(nb, LONGFROMMP(mp1))) ? TRUE : FALSE);
    case BKM_QUERYPAGEID: return QueryPageId(nb, LONGFROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case BKM_QUERYPAGECOUNT: return MRFROMSHORT(nb->pages.size());
    case BKM_SETDIMENSIONS: return SetDimensions(w, nb, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), SHORT1FROMMP(mp2));
    case BKM_SETNOTEBOOKCOLORS: return SetColours(nb, LONGFROMMP(mp1), LONGFROMMP(mp2));
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

} // namespace

// The names cover more styles than the control acts on: the back page, binding, tab shape and tab
// text styles are not read by the code above.
void NotebookRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(BKS_BACKPAGESBR),      RESOURCE_NAME(BKS_BACKPAGESBL),    RESOURCE_NAME(BKS_BACKPAGESTR),
        RESOURCE_NAME(BKS_BACKPAGESTL),      RESOURCE_NAME(BKS_MAJORTABRIGHT),  RESOURCE_NAME(BKS_MAJORTABLEFT),
        RESOURCE_NAME(BKS_MAJORTABTOP),      RESOURCE_NAME(BKS_MAJORTABBOTTOM), RESOURCE_NAME(BKS_SQUARETABS),
        RESOURCE_NAME(BKS_ROUNDEDTABS),      RESOURCE_NAME(BKS_POLYGONTABS),    RESOURCE_NAME(BKS_SOLIDBIND),
        RESOURCE_NAME(BKS_SPIRALBIND),       RESOURCE_NAME(BKS_STATUSTEXTLEFT), RESOURCE_NAME(BKS_STATUSTEXTRIGHT),
        RESOURCE_NAME(BKS_STATUSTEXTCENTER), RESOURCE_NAME(BKS_TABTEXTLEFT),    RESOURCE_NAME(BKS_TABTEXTRIGHT),
        RESOURCE_NAME(BKS_TABTEXTCENTER),
    };
    ResourceAddNames(names);
    WinRegisterClass(0, WC_NOTEBOOK, NotebookProc, 0, 0);
}
