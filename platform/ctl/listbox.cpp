// List boxes (WC_LISTBOX) on a QListWidget: the styles' selection modes,
// the keys and the LN_* notifications; the LM_* messages are the list
// items' (listitems_p.h).
#include "platform/ctl/controls_p.h"
#include "platform/ctl/ctlsupport_p.h"
#include "platform/ctl/listitems_p.h"
#include "platform/res/resource_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QListWidget>

namespace {

// The list box's own messages (LM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"list box", 0x0160, 0x016f};

// Create allocates this state and WM_DESTROY frees it. Only the struct is deleted there, not the
// QListWidget it points to.
struct ListBox {
    QListWidget* list = nullptr;
};

QAbstractItemView::SelectionMode ModeOf(ULONG style) {
    // LS_EXTENDEDSEL is tested first, so a style with both selection bits gives extended
    // selection.
    if (style & LS_EXTENDEDSEL) return QAbstractItemView::ExtendedSelection;
    if (style & LS_MULTIPLESEL) return QAbstractItemView::MultiSelection;
    return QAbstractItemView::SingleSelection;
}

bool Single(const ListBox* lb) { return lb->list->selectionMode() == QAbstractItemView::SingleSelection; }

MRESULT Create(CoreWindow* w) {
    auto* lb = new ListBox;
    lb->list = new QListWidget(CoreParentWidget(CoreFind(w->parent)));
    lb->list->setSelectionMode(ModeOf(w->style));
    lb->list->setUniformItemSizes(true);
    if (!(w->style & LS_HORZSCROLL)) lb->list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->control = lb;
    // The lambdas capture the handle and look the window up at each signal, so they hold no
    // pointer to state that WM_DESTROY has deleted.
    HWND hwnd = w->hwnd;
    QObject::connect(lb->list, &QListWidget::itemSelectionChanged, [hwnd] { CtlNotify(CoreFind(hwnd), LN_SELECT); });
    QObject::connect(lb->list, &QListWidget::itemDoubleClicked, [hwnd] { CtlNotify(CoreFind(hwnd), LN_ENTER); });
    CoreAttachWidget(w, lb->list);
    return nullptr;
}

MRESULT Char(CoreWindow* w, ListBox* lb, MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    USHORT vk = CtlVirtualKey(mp1, mp2);
    // The character is dropped when Ctrl or Alt is held, so such a combination never counts as
    // typed text.
    USHORT ch = (fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT)) ? SHORT1FROMMP(mp2) : 0;
    if (vk == VK_NEWLINE || vk == VK_ENTER) {
        if (CtlKeyDown(mp1)) CtlNotify(w, LN_ENTER);
        return (MRESULT)TRUE;
    }
    if (vk == VK_SPACE) {
        QListWidgetItem* item = lb->list->currentItem();
        // In a single-selection list Space can only select; in the other modes it toggles the item
        // under the cursor.
        if (CtlKeyDown(mp1) && item) item->setSelected(Single(lb) || !item->isSelected());
        return (MRESULT)TRUE;
    }
    // Enter and Space are handled above this test, so they are taken even with Ctrl or Alt; other
    // such combinations get default processing.
    if (fs & (KC_CTRL | KC_ALT)) return WinDefWindowProc(w->hwnd, WM_CHAR, mp1, mp2);
    // What is not a key press moves nothing: it is consumed if it carries a key or character, else
    // passed on.
    if (!CtlKeyDown(mp1)) return (vk || ch) ? (MRESULT)TRUE : WinDefWindowProc(w->hwnd, WM_CHAR, mp1, mp2);
    if (ListItemsKey(lb->list, vk, ch, Single(lb))) return (MRESULT)TRUE;
    return WinDefWindowProc(w->hwnd, WM_CHAR, mp1, mp2);
}

MRESULT EXPENTRY ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    auto* lb = CtlState<ListBox>(hwnd);
    // WM_CREATE must come before the null test, because the state exists only once Create has
    // stored it.
    if (msg == WM_CREATE) return Create(w);
    if (!lb) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (IsListItemsMessage(msg)) return ListItemsMessage(lb->list, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        // The pointer is cleared before the delete, so the window never refers to freed state.
        w->control = nullptr;
        delete lb;
        return nullptr;
    case WM_SETFOCUS: CtlNotify(w, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS); return nullptr;
    case WM_CHAR: return Char(w, lb, mp1, mp2);
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

} // namespace

void ListBoxRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(LS_MULTIPLESEL), RESOURCE_NAME(LS_OWNERDRAW),   RESOURCE_NAME(LS_NOADJUSTPOS),
        RESOURCE_NAME(LS_HORZSCROLL),  RESOURCE_NAME(LS_EXTENDEDSEL),
    };
    ResourceAddNames(names);
    WinRegisterClass(0, WC_LISTBOX, ListBoxProc, 0, 0);
}
