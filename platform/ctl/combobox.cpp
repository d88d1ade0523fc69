// Combination boxes: a QLineEdit over a QListWidget, the list either below
// the field (CBS_SIMPLE) or in a pop-up that drops down from it. The list
// messages are the list items' (listitems_p.h).
#include "platform/ctl/charlimit_p.h"
#include "platform/ctl/controls_p.h"
#include "platform/ctl/ctlsupport_p.h"
#include "platform/ctl/listitems_p.h"
#include "platform/pmcombo.h"
#include "platform/res/resource_p.h"
#include "platform/win/qtevents_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <algorithm>

namespace {

// The combination box's own messages (CBM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"combination box", 0x0170, 0x017f};

// Counted in characters; it holds from creation until EM_SETTEXTLIMIT sets another limit.
const int kDefaultLimit = 32;

// The state behind one window, stored in its control pointer from WM_CREATE to WM_DESTROY. Signal
// handlers keep only the window handle and look this up each time, so a signal arriving after
// destruction finds nothing and returns.
struct ComboBox {
    QWidget* box = nullptr;
    QLineEdit* edit = nullptr;
    QToolButton* arrow = nullptr; // drop-down styles only
    QListWidget* list = nullptr;  // a pop-up window for the drop-down styles
    // Set when neither drop-down style is given; then there is no arrow, and ShowList does
    // nothing.
    bool simple = false;
    // The field is read-only: a press on it toggles the list, and typed characters go to the
    // list's item search.
    bool listOnly = false; // CBS_DROPDOWNLIST
};

void ShowList(HWND hwnd, bool show);
void EditKey(HWND hwnd, QKeyEvent* e, bool* handled);

// The container: lays out the field and the list, lets only the field take
// input in the drop-down styles, and handles the field's list keys.
class ComboWidget : public QWidget {
public:
    ComboWidget(QWidget* parent, HWND hwnd) : QWidget(parent), hwnd_(hwnd) {}

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* cb = CtlState<ComboBox>(hwnd_);
        if (!cb) return false;
        // Escape closes the pop-up without Chosen, so the owner hears no CBN_ENTER.
        if (o == cb->list && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            ShowList(hwnd_, false);
            return true;
        }
        // A key EditKey does not claim goes on to the line edit as normal typing.
        if (o == cb->edit && e->type() == QEvent::KeyPress) {
            bool handled = false;
            EditKey(hwnd_, static_cast<QKeyEvent*>(e), &handled);
            return handled;
        }
        if (o == cb->edit && e->type() == QEvent::MouseButtonPress && cb->listOnly) {
            ShowList(hwnd_, !cb->list->isVisible());
            return true;
        }
        return false;
    }

private:
    HWND hwnd_;
};

// A box lower than the field's natural height limits it: 20 against a hint of 26 gives 20.
int FieldHeight(const ComboBox* cb) { return std::min(cb->box->height(), cb->edit->sizeHint().height()); }

void ComboWidget::resizeEvent(QResizeEvent*) {
    auto* cb = CtlState<ComboBox>(hwnd_);
    if (!cb) return;
    int h = FieldHeight(cb);
    if (cb->simple) {
        cb->edit->setGeometry(0, 0, width(), h);
        cb->list->setGeometry(0, h, width(), std::max(0, height() - h));
        return;
    }
    // The arrow is a square as wide as the field is high: a width of 120 and a height of 24 leave
    // 96 for the field.
    cb->edit->setGeometry(0, 0, std::max(0, width() - h), h);
    cb->arrow->setGeometry(width() - h, 0, h, h);
    // The box may be taller than the field, and ShowList uses that extra height for the list. The
    // mask keeps the unused part from being drawn or taking the mouse.
    setMask(QRegion(0, 0, width(), h));
}

void ShowList(HWND hwnd, bool show) {
    auto* cb = CtlState<ComboBox>(hwnd);
    // Asking for the present state does nothing, so focus does not move and CBN_SHOWLIST is not
    // sent twice.
    if (!cb || cb->simple || show == cb->list->isVisible()) return;
    if (!show) {
        cb->list->hide();
        cb->edit->setFocus();
        return;
    }
    int h = FieldHeight(cb);
    // Room for one row even when the list is empty, and for eight at most; longer lists scroll.
    int rows = std::clamp(cb->list->count(), 1, 8);
    // An empty list has no row to measure and hints -1, so the field's height less 4 serves as the
    // least row height.
    int rowHeight = std::max(cb->list->sizeHintForRow(0), h - 4);
    // The height the box was given wins if larger: a box of 120 with a field of 24 gives 96,
    // though three rows of 20 need only 64.
    int listHeight = std::max(cb->box->height() - h, rows * rowHeight + 4);
    cb->list->setFont(cb->box->font()); // a pop-up window does not inherit it
    // The pop-up is a window of its own, so its place is in screen coordinates, just under the
    // field.
    cb->list->setGeometry(QRect(cb->box->mapToGlobal(QPoint(0, h)), QSize(cb->box->width(), listHeight)));
    cb->list->show();
    cb->list->setFocus();
    if (cb->list->currentItem()) cb->list->scrollToItem(cb->list->currentItem());
    CtlNotify(CoreFind(hwnd), CBN_SHOWLIST);
}

void TextChanged(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    auto* cb = CtlState<ComboBox>(hwnd);
    if (!w || !cb) return;
    // The window's text is brought up to date before the owner is told, so an owner that reads it
    // in reply gets the new text.
    w->text = CtlBytes(cb->edit->text());
    CtlNotify(w, CBN_EFCHANGE);
}

void SelectionChanged(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    auto* cb = CtlState<ComboBox>(hwnd);
    if (!w || !cb) return;
    QList<QListWidgetItem*> selected = cb->list->selectedItems();
    // A cleared selection leaves the field's text alone and sends nothing.
    if (selected.isEmpty()) return;
    // When this alters the text, textChanged fires inside the call, so the owner hears
    // CBN_EFCHANGE before CBN_LBSELECT.
    cb->edit->setText(selected.front()->text());
    CtlNotify(w, CBN_LBSELECT);
}

// An item chosen in the list: the pop-up closes and the owner hears
// CBN_ENTER.
void Chosen(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    auto* cb = CtlState<ComboBox>(hwnd);
    // One click can raise both itemClicked and activated. The first hides the pop-up, and the
    // second then stops here.
    if (!w || !cb || (!cb->simple && !cb->list->isVisible())) return; // one choice per drop
    // The current item need not be selected. Selecting it runs SelectionChanged, so the field
    // holds the choice before CBN_ENTER goes out.
    if (cb->list->currentItem() && !cb->list->currentItem()->isSelected()) cb->list->currentItem()->setSelected(true);
    ShowList(hwnd, false);
    CtlNotify(w, CBN_ENTER);
}

// Writes to handled only for keys it considers, so the caller must set it to false first. The
// caller has also checked that the state exists.
void EditKey(HWND hwnd, QKeyEvent* e, bool* handled) {
    auto* cb = CtlState<ComboBox>(hwnd);
    int key = e->key();
    bool alt = e->modifiers() & Qt::AltModifier;
    if (!cb->simple && (key == Qt::Key_F4 || (alt && key == Qt::Key_Down))) {
        ShowList(hwnd, true);
        *handled = true;
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        *handled = ListItemsKey(cb->list, key == Qt::Key_Up ? VK_UP : VK_DOWN, 0, true);
    } else if (cb->listOnly && e->text().size() == 1 && e->text()[0].isPrint() &&
               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The item search takes one byte, so a character that needs several in the local encoding
        // is left unhandled.
        QByteArray local = e->text().toLocal8Bit();
        *handled = local.size() == 1 && ListItemsKey(cb->list, 0, (UCHAR)local[0], true);
    }
}

void BuildList(CoreWindow* w, ComboBox* cb) {
    cb->list = new QListWidget(cb->box);
    if (!cb->simple) {
        // The flag turns the child into a top-level window, so the list can reach beyond the box;
        // the box still owns it.
        cb->list->setWindowFlags(Qt::Popup);
        cb->list->installEventFilter(cb->box);
    }
    cb->list->setSelectionMode(QAbstractItemView::SingleSelection);
    cb->list->setUniformItemSizes(true);
    // The simple list never takes the focus: keys stay with the field, which passes Up and Down on
    // through EditKey.
    cb->list->setFocusPolicy(cb->simple ? Qt::NoFocus : Qt::StrongFocus);
    HWND hwnd = w->hwnd;
    QObject::connect(cb->list, &QListWidget::itemSelectionChanged, [hwnd] { SelectionChanged(hwnd); });
    QObject::connect(cb->list, &QListWidget::itemDoubleClicked, [hwnd] { Chosen(hwnd); });
    if (!cb->simple) {
        // One click chooses in a pop-up. In the simple style it only selects, and a double click
        // chooses.
        QObject::connect(cb->list, &QListWidget::itemClicked, [hwnd] { Chosen(hwnd); });
        QObject::connect(cb->list, &QListWidget::activated, [hwnd] { Chosen(hwnd); });
    }
}

MRESULT Create(CoreWindow* w) {
    auto* cb = new ComboBox;
    cb->simple = !(w->style & (CBS_DROPDOWN | CBS_DROPDOWNLIST));
    cb->listOnly = w->style & CBS_DROPDOWNLIST;
    // Stored before the widgets are made, because the box's event handlers find their state
    // through it.
    w->control = cb;
    w->qtKeys = true;
    cb->box = new ComboWidget(CoreParentWidget(CoreFind(w->parent)), w->hwnd);
    cb->edit = new QLineEdit(cb->box);
    CtlSetCharLimit(cb->edit, kDefaultLimit);
    cb->edit->setReadOnly(cb->listOnly);
    cb->edit->setText(CtlText(w->text.c_str()));
    // Read back from the field because the limit, set before the text, may have cut it.
    w->text = CtlBytes(cb->edit->text());
    // Focus given to the box lands in the field.
    cb->box->setFocusProxy(cb->edit);
    cb->edit->installEventFilter(cb->box);
    CoreInstallEventFilter(cb->edit);
    HWND hwnd = w->hwnd;
    if (!cb->simple) {
        cb->arrow = new QToolButton(cb->box);
        cb->arrow->setArrowType(Qt::DownArrow);
        cb->arrow->setFocusPolicy(Qt::NoFocus);
        QObject::connect(cb->arrow, &QToolButton::clicked, [hwnd] {
            if (auto* c = CtlState<ComboBox>(hwnd)) ShowList(hwnd, !c->list->isVisible());
        });
    }
    BuildList(w, cb);
    // Connected after the first text is set, so creation sends the owner no CBN_EFCHANGE.
    QObject::connect(cb->edit, &QLineEdit::textChanged, [hwnd] { TextChanged(hwnd); });
    // Comes last, since a resize of the box uses the field, the list and, for drop-down styles,
    // the arrow.
    CoreAttachWidget(w, cb->box);
    return nullptr;
}

MRESULT SetSelection(ComboBox* cb, int first, int last) {
    int len = (int)cb->edit->text().size();
    // Both ends are clamped to the text: 2 and 32767 in a text of five select from 2 to 5. A last
    // before first gives a negative length, which selects backwards.
    first = std::clamp(first, 0, len);
    last = std::clamp(last, 0, len);
    cb->edit->setSelection(first, last - first);
    return (MRESULT)TRUE;
}

MRESULT EXPENTRY ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    auto* cb = CtlState<ComboBox>(hwnd);
    // Must come before the state check, as the state does not exist until Create has run.
    if (msg == WM_CREATE) return Create(w);
    if (!cb) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (IsListItemsMessage(msg)) return ListItemsMessage(cb->list, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        cb->list->hide();
        // Cleared before the delete, so later signals and events find no state. Only the struct is
        // deleted here, not the widgets.
        w->control = nullptr;
        delete cb;
        return nullptr;
    case WM_SETWINDOWPARAMS:
        if (CtlSetsText(mp1)) {
            // If the text differs, TextChanged updates the window's copy and notifies the owner,
            // just as for typing.
            cb->edit->setText(CtlText(CtlParamText(mp1)));
            return (MRESULT)TRUE;
        }
        break;
    case EM_SETTEXTLIMIT:
        // Read as a signed number; CtlSetCharLimit raises a negative one to 0, which allows no
        // characters.
        CtlSetCharLimit(cb->edit, (SHORT)SHORT1FROMMP(mp1));
        w->text = CtlBytes(cb->edit->text());
        return (MRESULT)TRUE;
    case EM_SETSEL: return SetSelection(cb, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case EM_CLEAR: cb->edit->del(); return (MRESULT)TRUE;
    case CBM_SHOWLIST: ShowList(hwnd, SHORT1FROMMP(mp1)); return (MRESULT)TRUE;
    case CBM_ISLISTSHOWING: return (MRESULT)(uintptr_t)(cb->list->isVisible() ? TRUE : FALSE);
    }
    // Also takes WM_SETWINDOWPARAMS when it does not set the text.
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

} // namespace

void ComboBoxRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(CBS_SIMPLE),
        RESOURCE_NAME(CBS_DROPDOWN),
        RESOURCE_NAME(CBS_DROPDOWNLIST),
    };
    ResourceAddNames(names);
    WinRegisterClass(0, WC_COMBOBOX, ComboBoxProc, 0, 0);
}
