// Emphasis and expansion changes and what the user does: the Qt views'
// selection, cursor and expansion turned into record attribute bits and
// CN_* notices to the owner; keys that move the cursor, Enter, Space and F1;
// double clicks, the context-menu click and the drag gesture of button 2;
// the capture and the pointer's moves; the drag and drop notices.
#include "platform/cnr/container_p.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTreeView>

namespace {

// Keeps two views of selection, cursor and expansion in step: the attribute bits in the records
// and the state of the Qt selection model and tree. A user's action arrives as a Qt signal,
// changes the bits and is then told to the owner. A program's call changes the bits first, then Qt
// with syncing raised so that the resulting signals are ignored, and then tells the owner itself.
// CnrConnectInput joins the two sides and needs the views and the selection model to exist.
constexpr ULONG kEmphasisBits = CRA_SELECTED | CRA_CURSORED | CRA_INUSE | CRA_SOURCE | CRA_TARGET;

void NotifyEmphasis(CnrState* s, RECORDCORE* record, ULONG mask) {
    // The notice may live on the stack because CnrNotify sends it and returns only after the owner
    // has handled it.
    NOTIFYRECORDEMPHASIS n{s->hwnd, record, mask};
    CnrNotify(s, CN_EMPHASIS, &n);
}

void NotifyEnter(CnrState* s, RECORDCORE* record, bool key) {
    NOTIFYRECORDENTER n{s->hwnd, ULONG(key ? TRUE : FALSE), record};
    CnrNotify(s, CN_ENTER, &n);
}

// An invalid index, as for empty space, gives null, and the callers pass that on as "no record".
CnrNode* NodeAt(CnrState* s, const QModelIndex& index) { return index.isValid() ? CnrModel::NodeOf(index) : nullptr; }

// Records of selection ranges, in order.
std::vector<CnrNode*> NodesOf(CnrState* s, const QItemSelection& sel) {
    // Only rows are walked, not columns: a range over rows 2 to 4 and three columns gives three
    // records, not nine. A range without a valid parent belongs to the top level, whose records
    // hang on the root node.
    std::vector<CnrNode*> nodes;
    for (const QItemSelectionRange& range : sel) {
        const CnrNode* parent = range.parent().isValid() ? CnrModel::NodeOf(range.parent()) : &s->root;
        for (int row = range.top(); row <= range.bottom() && size_t(row) < parent->children.size(); ++row)
            nodes.push_back(parent->children[size_t(row)]);
    }
    return nodes;
}

// All bits are changed before the first notice goes out, so an owner that queries the selection
// while handling one sees the final state. A record whose bit already agrees gets no notice.
// Deselected records come first, so one found in both sets ends up selected.
void OnSelectionChanged(CnrState* s, const QItemSelection& selected, const QItemSelection& deselected) {
    if (s->syncing) return;
    std::vector<RECORDCORE*> changed;
    for (CnrNode* node : NodesOf(s, deselected)) {
        RECORDCORE* r = node->Record();
        if (r->flRecordAttr & CRA_SELECTED) {
            r->flRecordAttr &= ~CRA_SELECTED;
            changed.push_back(r);
        }
    }
    for (CnrNode* node : NodesOf(s, selected)) {
        RECORDCORE* r = node->Record();
        if (!(r->flRecordAttr & CRA_SELECTED)) {
            r->flRecordAttr |= CRA_SELECTED;
            changed.push_back(r);
        }
    }
    for (RECORDCORE* r : changed) NotifyEmphasis(s, r, CRA_SELECTED);
}

// Moves CRA_CURSORED; answers the record that lost it.
RECORDCORE* MoveCursorTo(CnrState* s, CnrNode* node) {
    // Keeps s->cursor and the CRA_CURSORED bit together, so that one record at most carries it. A
    // null node leaves the container without a cursor. Nothing is sent from here; the callers tell
    // the owner.
    CnrNode* old = s->cursor;
    if (old == node) return nullptr;
    if (old) old->Record()->flRecordAttr &= ~CRA_CURSORED;
    s->cursor = node;
    if (node) node->Record()->flRecordAttr |= CRA_CURSORED;
    return old ? old->Record() : nullptr;
}

void OnCurrentChanged(CnrState* s, const QModelIndex& current) {
    if (s->syncing) return;
    CnrNode* node = NodeAt(s, current);
    // Tested here because a null answer from MoveCursorTo does not tell an unchanged cursor from
    // one that had no record before.
    if (node == s->cursor) return;
    RECORDCORE* lost = MoveCursorTo(s, node);
    if (lost) NotifyEmphasis(s, lost, CRA_CURSORED);
    if (node) NotifyEmphasis(s, node->Record(), CRA_CURSORED);
}

void SetExpandedBits(RECORDCORE* r, bool expanded) {
    // Both bits are cleared first, so exactly one of the two is set afterwards, also on a record
    // that had neither.
    r->flRecordAttr &= ~(CRA_EXPANDED | CRA_COLLAPSED);
    r->flRecordAttr |= expanded ? CRA_EXPANDED : CRA_COLLAPSED;
}

// The owner hears of a user's expansion once the view has finished with the
// click or key: its answer usually inserts or removes the branch's records.
void OnUserExpansion(CnrState* s, const QModelIndex& index, bool expanded) {
    if (s->syncing || !index.isValid()) return;
    SetExpandedBits(CnrModel::NodeOf(index)->Record(), expanded);
    // The bits change at once but the notice waits in the event queue. The persistent index
    // follows the record if rows move meanwhile and turns invalid if its row is removed, in which
    // case no notice is sent. With s->stack as context, the call is dropped if that widget is
    // destroyed first.
    QPersistentModelIndex record(index);
    QMetaObject::invokeMethod(
        s->stack,
        [s, record, expanded] {
            if (record.isValid())
                CnrNotify(s, expanded ? CN_EXPANDTREE : CN_COLLAPSETREE, CnrModel::NodeOf(record)->Record());
        },
        Qt::QueuedConnection);
}

// Moves the cursor as the keyboard does; a single-selection container
// selects the record with it.
void MoveByKey(CnrState* s, CnrMove move) {
    QModelIndex to = CnrMoveCursor(s, move);
    if (!to.isValid()) return;
    // The cursor and the selection are kept by row, so the index is brought back to column 0.
    to = to.sibling(to.row(), 0);
    // With multiple selection the cursor moves alone and Space marks records; in the other modes
    // the selection follows the cursor.
    auto flags = s->list->selectionMode() == QAbstractItemView::MultiSelection
                     ? QItemSelectionModel::NoUpdate
                     : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    // syncing is not raised here: the signals this call sets off run OnSelectionChanged and
    // OnCurrentChanged, which update the records and tell the owner.
    s->selection->setCurrentIndex(to, flags);
    CnrEnsureVisible(s, to);
}

// Sets *move only when the answer is true.
bool MoveOf(USHORT vk, CnrMove* move) {
    switch (vk) {
    case VK_HOME: *move = CnrMove::Home; return true;
    case VK_END: *move = CnrMove::End; return true;
    case VK_UP: *move = CnrMove::Up; return true;
    case VK_DOWN: *move = CnrMove::Down; return true;
    case VK_PAGEUP: *move = CnrMove::PageUp; return true;
    case VK_PAGEDOWN: *move = CnrMove::PageDown; return true;
    case VK_LEFT: *move = CnrMove::Left; return true;
    case VK_RIGHT: *move = CnrMove::Right; return true;
    default: return false;
    }
}

// A point of the view's viewport in the container's own coordinates.
POINTL InContainer(CnrState* s, QAbstractItemView* view, QPoint p) {
    QPoint in = view->viewport()->mapTo(s->stack, p);
    // Qt counts y down from the top, the container up from the bottom: in a stack 200 high, y 0
    // becomes 199 and y 199 becomes 0.
    return POINTL{in.x(), s->stack->height() - 1 - in.y()};
}

// Button 1 takes the capture while it is down; every move is told to the
// container's procedure. Button 1 double click enters; button 2 gives the
// context menu when it is released where it was pressed and starts a drag
// when it moves.
class MouseFilter : public QObject {
public:
    MouseFilter(CnrState* s, QObject* parent) : QObject(parent), s_(s) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The viewport hears other events too, some while its view is being
        // taken apart and is no longer a QAbstractItemView: only a mouse
        // event may take the view.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease)
            return false;
        // The cast holds because the filter is installed on view viewports alone, and a viewport's
        // parent is its view.
        auto* view = static_cast<QAbstractItemView*>(watched->parent());
        switch (type) {
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) return false;
            CnrNode* node = NodeAt(s_, view->indexAt(me->position().toPoint()));
            // A double click on empty space is told too, with a null record. Answering true keeps
            // the event from the view, so a tree does not also expand the branch by itself.
            NotifyEnter(s_, node ? node->Record() : nullptr, false);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) WinSetCapture(HWND_DESKTOP, s_->hwnd);
            // Button 1 goes on to the view, which does the selecting. A button 2 press is kept
            // from it, so it changes neither selection nor cursor.
            if (me->button() != Qt::RightButton) return false;
            pressed_ = true;
            dragged_ = false;
            pressAt_ = me->position().toPoint();
            pressIndex_ = view->indexAt(pressAt_);
            return true;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            POINTL at = InContainer(s_, view, me->position().toPoint());
            WinSendMsg(s_->hwnd, WM_MOUSEMOVE, MPFROM2SHORT(SHORT(at.x), SHORT(at.y)), nullptr);
            // Moves go on to the view unless button 2 was pressed in this viewport and is still
            // down.
            if (!pressed_ || !(me->buttons() & Qt::RightButton)) return false;
            // The distance is the sum of both axes: with a start distance of 10, a move by 6 and 5
            // starts the drag. dragged_ is set before the notice, so a further move, even one
            // arriving while the owner handles it, starts no second drag.
            if (!dragged_ &&
                (me->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
                dragged_ = true;
                StartDrag(view, me);
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            // The capture is given up only while this container still holds it; a window that took
            // it meanwhile keeps it.
            if (me->button() == Qt::LeftButton && WinQueryCapture(HWND_DESKTOP) == s_->hwnd)
                WinSetCapture(HWND_DESKTOP, 0);
            if (me->button() != Qt::RightButton || !pressed_) return false;
            pressed_ = false;
            // Once a drag has started there is no menu, even if the pointer came back. The menu's
            // record is looked up where the button was released.
            if (!dragged_) {
                CnrNode* node = NodeAt(s_, view->indexAt(me->position().toPoint()));
                CnrNotifyContextMenu(s_, node ? node->Record() : nullptr);
            }
            return true;
        }
        default: return false;
        }
    }

private:
    void StartDrag(QAbstractItemView* view, QMouseEvent* me) {
        CnrNode* node = NodeAt(s_, pressIndex_);
        const QRect r = node ? view->visualRect(pressIndex_) : QRect();
        const QPoint global = me->globalPosition().toPoint();
        const LONG screen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        // The last two values place the press within the record, from its left and bottom edges:
        // for a record covering y 40 to 59 pressed at y 50, the second is 59 + 1 - 50 = 10. A drag
        // begun on empty space has a null record and zero offsets.
        CNRDRAGINIT init{s_->hwnd,
                         node ? node->Record() : nullptr,
                         global.x(),
                         screen - global.y(),
                         node ? pressAt_.x() - r.left() : 0,
                         node ? r.bottom() + 1 - pressAt_.y() : 0};
        CnrNotify(s_, CN_INITDRAG, &init);
    }

    CnrState* s_;
    // Both flags concern button 2 only: pressed_ lasts from press to release, and dragged_ is
    // reset by the next press.
    bool pressed_ = false;
    bool dragged_ = false;
    QPoint pressAt_;
    // Persistent, so that a drag names the record that was pressed even if rows shift before the
    // pointer has moved far enough.
    QPersistentModelIndex pressIndex_;
};

} // namespace

void CnrNotify(CnrState* s, USHORT code, PVOID data) {
    // The owner is asked for at each notice. Without one nothing is sent, and the owner's answer
    // is dropped here, which is why CnrDragNotice sends its own message.
    HWND owner = WinQueryWindow(s->hwnd, QW_OWNER);
    if (owner) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(s->id, code), MPFROMP(data));
}

RECORDCORE* CnrRecordAtDesktop(CnrState* s, POINTL desktop) {
    WinMapWindowPoints(HWND_DESKTOP, s->hwnd, &desktop, 1);
    QAbstractItemView* v = CnrCurrentView(s);
    // The reverse of InContainer: y is turned over within the stack, then mapped into the
    // viewport. Points over a header or scroll bar fall outside the viewport and give null.
    QPoint at = v->viewport()->mapFrom(s->stack, QPoint(desktop.x, s->stack->height() - 1 - desktop.y));
    if (!v->viewport()->rect().contains(at)) return nullptr;
    CnrNode* node = NodeAt(s, v->indexAt(at));
    return node ? node->Record() : nullptr;
}

MRESULT CnrDragNotice(CnrState* s, USHORT code, MPARAM mp1, MPARAM mp2) {
    POINTL at{SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)};
    // On leaving no record is looked up, since the pointer is no longer over one.
    CNRDRAGINFO info{static_cast<PDRAGINFO>(mp1), code == CN_DRAGLEAVE ? nullptr : CnrRecordAtDesktop(s, at)};
    HWND owner = WinQueryWindow(s->hwnd, QW_OWNER);
    return owner ? WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(s->id, code), &info) : nullptr;
}

void CnrNotifyHelp(CnrState* s) { CnrNotify(s, CN_HELP, s->cursor ? s->cursor->Record() : nullptr); }

void CnrNotifyContextMenu(CnrState* s, RECORDCORE* record) { CnrNotify(s, CN_CONTEXTMENU, record); }

BOOL CnrSetEmphasis(CnrState* s, RECORDCORE* record, BOOL on, ULONG bits) {
    CnrNode* node = CnrNodeOf(s, record);
    if (!node || !node->inserted) return FALSE;
    // Other attribute bits, such as the expansion bits, cannot be changed through this call.
    bits &= kEmphasisBits;
    // Only bits that really change count: turning on selected and cursored for a record already
    // selected leaves just cursored. When nothing is left, the call still answers TRUE but sends
    // no notice.
    const ULONG changed = on ? bits & ~record->flRecordAttr : bits & record->flRecordAttr;
    std::vector<std::pair<RECORDCORE*, ULONG>> notices;
    if (changed & CRA_SELECTED && on && s->list->selectionMode() == QAbstractItemView::SingleSelection) {
        // One selected record at most: the other gives its selection up.
        for (RECORDCORE* other = CnrQueryEmphasis(s, reinterpret_cast<RECORDCORE*>(CMA_FIRST), CRA_SELECTED); other;
             other = CnrQueryEmphasis(s, other, CRA_SELECTED)) {
            other->flRecordAttr &= ~CRA_SELECTED;
            notices.emplace_back(other, CRA_SELECTED);
        }
    }
    if (changed & CRA_CURSORED) {
        RECORDCORE* lost = MoveCursorTo(s, on ? node : nullptr);
        // When the cursor is turned off, the record that lost it is this one, and its own notice
        // below already covers that.
        if (lost && lost != record) notices.emplace_back(lost, CRA_CURSORED);
    }
    record->flRecordAttr = on ? record->flRecordAttr | changed : record->flRecordAttr & ~changed;
    if (changed & CRA_SELECTED) {
        // A counter rather than a flag, so nested updates keep the signal handlers quiet until the
        // outermost is done.
        ++s->syncing;
        QModelIndex index = s->model->IndexOf(node);
        const bool single = s->list->selectionMode() == QAbstractItemView::SingleSelection;
        // With single selection Qt must drop its old selection as well, to match the bits cleared
        // above.
        auto how = !on      ? QItemSelectionModel::Deselect
                   : single ? QItemSelectionModel::ClearAndSelect
                            : QItemSelectionModel::Select;
        if (index.isValid()) s->selection->select(index, how | QItemSelectionModel::Rows);
        --s->syncing;
    }
    if (changed & CRA_CURSORED) {
        ++s->syncing;
        // NoUpdate moves Qt's current index without touching the selection.
        s->selection->setCurrentIndex(s->model->IndexOf(s->cursor), QItemSelectionModel::NoUpdate);
        --s->syncing;
    }
    s->model->Changed(node);
    if (changed) notices.emplace_back(record, changed);
    // Notices go out last, when records and Qt agree again. Records that lost something come
    // first, then this record with all its changed bits in one mask.
    for (const auto& [r, mask] : notices) NotifyEmphasis(s, r, mask);
    return TRUE;
}

BOOL CnrExpand(CnrState* s, RECORDCORE* record, bool expand) {
    CnrNode* node = CnrNodeOf(s, record);
    if (!node || !node->inserted) return FALSE;
    SetExpandedBits(record, expand);
    QModelIndex index = s->model->IndexOf(node);
    // In the other views only the bits change. syncing keeps OnUserExpansion from queuing a second
    // notice for the same change.
    if (index.isValid() && CnrIsTreeView(s)) {
        ++s->syncing;
        s->tree->setExpanded(index, expand);
        --s->syncing;
    }
    // Sent at once, unlike a user's expansion, and also when the record was already in the wanted
    // state.
    CnrNotify(s, expand ? CN_EXPANDTREE : CN_COLLAPSETREE, record);
    return TRUE;
}

void CnrConnectInput(CnrState* s) {
    // To be run once per container, as a second run would double every notice. With s->stack as
    // context, the connections end when that widget goes.
    QObject::connect(
        s->selection, &QItemSelectionModel::selectionChanged, s->stack,
        [s](const QItemSelection& sel, const QItemSelection& desel) { OnSelectionChanged(s, sel, desel); });
    QObject::connect(s->selection, &QItemSelectionModel::currentChanged, s->stack,
                     [s](const QModelIndex& current, const QModelIndex&) { OnCurrentChanged(s, current); });
    QObject::connect(s->tree, &QTreeView::expanded, s->stack,
                     [s](const QModelIndex& index) { OnUserExpansion(s, index, true); });
    QObject::connect(s->tree, &QTreeView::collapsed, s->stack,
                     [s](const QModelIndex& index) { OnUserExpansion(s, index, false); });
    // Each view gets its own filter, so press state is not shared between them; the view owns the
    // filter and deletes it.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(s->tree), static_cast<QAbstractItemView*>(s->list)})
        view->viewport()->installEventFilter(new MouseFilter(s, view));
}

bool CnrKey(CnrState* s, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    const USHORT vk = SHORT2FROMMP(mp2);
    // Character keys and Alt combinations are left to the caller.
    if (!(fs & KC_VIRTUALKEY) || (fs & KC_ALT)) return false;
    const bool release = fs & KC_KEYUP;
    CnrMove move;
    if (MoveOf(vk, &move)) {
        // Releases do nothing but are still reported as used, so the caller never sees half of a
        // keystroke.
        if (!release) MoveByKey(s, move);
        return true;
    }
    switch (vk) {
    case VK_ENTER:
    case VK_NEWLINE:
        if (!release) NotifyEnter(s, s->cursor ? s->cursor->Record() : nullptr, true);
        return true;
    case VK_SPACE:
        // Space toggles only where several records can be selected and a cursor exists; otherwise
        // the key is left to the caller.
        if (s->list->selectionMode() == QAbstractItemView::SingleSelection || !s->cursor) return false;
        if (!release) {
            RECORDCORE* r = s->cursor->Record();
            CnrSetEmphasis(s, r, !(r->flRecordAttr & CRA_SELECTED), CRA_SELECTED);
        }
        return true;
    case VK_F1:
        if (!release) CnrNotifyHelp(s);
        return true;
    default: return false;
    }
}
