// The container's views: a QTreeView for the details and tree views and a
// QListView for the text, name, flowed and icon views, over the one model
// and sharing one selection model. The records' attribute words are the
// truth; the views' selection, cursor and expansion follow them.
#include "platform/cnr/container_p.h"
#include "platform/win/pointer_p.h"
#include "platform/win/window_p.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>

namespace {

// The views' own cursor movement, which knows their layout.
template <typename View>
class CnrView : public View {
public:
    using View::View;
    // Widens Qt's protected moveCursor, which works out the target from the view's layout. The
    // current index is not changed here; the caller gets the target and applies it.
    QModelIndex Move(CnrMove move) {
        using A = QAbstractItemView;
        // Indexed by the CnrMove value, so the order here must stay that of the enumerators.
        static constexpr typename A::CursorAction actions[] = {
            A::MoveHome, A::MoveEnd, A::MoveUp, A::MoveDown, A::MovePageUp, A::MovePageDown, A::MoveLeft, A::MoveRight};
        return this->moveCursor(actions[int(move)], Qt::NoModifier);
    }
};
using CnrListView = CnrView<QListView>;

// The tree view draws the tree lines (CA_TREELINE) and the expansion button
// from the record's tree item description or the container's tree icons.
class CnrTreeView : public CnrView<QTreeView> {
public:
    CnrTreeView(CnrState* s, QWidget* parent) : CnrView<QTreeView>(parent), s_(s) {}

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
        // The details view shares this widget, so it keeps Qt's own branch drawing.
        if (!CnrIsTreeView(s_)) return QTreeView::drawBranches(painter, rect, index);
        CnrNode* node = CnrModel::NodeOf(index);
        const int indent = indentation();
        // The record's own cell is the last indent-wide strip of the branch area; its ancestors'
        // cells lie to the left. With an indent of 20 and a rect spanning x 0 to 59, the cell
        // spans 40 to 59.
        QRect cell(rect.right() + 1 - indent, rect.top(), indent, rect.height());
        if (s_->info.flWindowAttr & CA_TREELINE) DrawLines(painter, node, cell);
        // A record without children gets its lines but no button.
        if (node->children.empty()) return;
        const bool open = isExpanded(index);
        const TREEITEMDESC* desc = node->Record()->pTreeItemDesc;
        // The record's own pointer for the current state comes first, then the container's. If
        // neither gives an icon that can be drawn, the style's branch indicator below is used.
        HPOINTER button = desc ? (open ? desc->hptrExpanded : desc->hptrCollapsed) : 0;
        if (!button) button = open ? s_->info.hptrExpanded : s_->info.hptrCollapsed;
        if (button && !CnrPointerIcon(s_, button).isNull()) {
            const SIZEL size = s_->info.slTreeBitmapOrIcon;
            // A side that is not set counts as 12 pixels, and each side is cut to the cell: 32 by
            // 32 in a cell of 20 by 18 becomes 20 by 18.
            QSize side(size.cx > 0 ? int(size.cx) : 12, size.cy > 0 ? int(size.cy) : 12);
            QRect target(QPoint(0, 0), side.boundedTo(cell.size()));
            target.moveCenter(cell.center());
            CnrPointerIcon(s_, button).paint(painter, target);
            return;
        }
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = cell;
        opt.state = QStyle::State_Item | QStyle::State_Children | (open ? QStyle::State_Open : QStyle::State_None);
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, painter, this);
    }

private:
    // Draws the record's connector, then walks up through its ancestors, one cell to the left for
    // each. It relies on each node's row being its position in its parent's children.
    void DrawLines(QPainter* painter, const CnrNode* node, QRect cell) const {
        painter->save();
        QPen pen(palette().color(QPalette::Mid));
        pen.setWidth(int(std::max<LONG>(1, s_->info.cxTreeLine)));
        painter->setPen(pen);
        const int midY = cell.center().y();
        const bool more = node->row + 1 < node->parent->children.size();
        // The vertical line reaches the cell's bottom only when a sibling follows; the last
        // child's stops halfway, where the horizontal line leaves it.
        painter->drawLine(cell.center().x(), cell.top(), cell.center().x(), more ? cell.bottom() : midY);
        painter->drawLine(cell.center().x(), midY, cell.right(), midY);
        // An ancestor with a later sibling needs its line carried past this row. The root itself
        // has no cell, so the walk ends there.
        for (const CnrNode* a = node->parent; a != &s_->root; a = a->parent) {
            cell.translate(-cell.width(), 0);
            if (a->row + 1 < a->parent->children.size())
                painter->drawLine(cell.center().x(), cell.top(), cell.center().x(), cell.bottom());
        }
        painter->restore();
    }

    CnrState* s_;
};

// The bits that choose a view. CnrSetInfo resets the model when one of them changes.
constexpr ULONG kViewBits = CV_TEXT | CV_NAME | CV_ICON | CV_DETAIL | CV_FLOW | CV_MINI | CV_TREE;

// With both style bits set, CCS_MULTIPLESEL wins; with neither, one record at a time can be
// selected.
QAbstractItemView::SelectionMode SelectionModeOf(ULONG style) {
    if (style & CCS_MULTIPLESEL) return QAbstractItemView::MultiSelection;
    if (style & CCS_EXTENDSEL) return QAbstractItemView::ExtendedSelection;
    return QAbstractItemView::SingleSelection;
}

// Settings common to both widgets. setModel gives each view a selection model of its own, which
// CnrCreateViews then replaces with the shared one.
void SetUp(CnrState* s, QAbstractItemView* v) {
    v->setModel(s->model);
    v->setSelectionMode(SelectionModeOf(s->style));
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Unlike NoContextMenu, this does not pass the request on to the parent widget, and right
    // button events still arrive as ordinary mouse events.
    v->setContextMenuPolicy(Qt::PreventContextMenu);
    v->setDragEnabled(false);
    // The owner scrolls a sweep that reaches an edge, from the moves it gets.
    v->setAutoScroll(false);
    CnrInstallDelegate(s, v);
}

// Selected runs of one level, as selection ranges.
void CollectSelection(CnrState* s, CnrNode* parent, int lastColumn, bool tree, QItemSelection* sel) {
    const auto& kids = parent->children;
    for (size_t i = 0; i < kids.size();) {
        if (!(kids[i]->Record()->flRecordAttr & CRA_SELECTED)) {
            ++i;
            continue;
        }
        // Extends the run over neighbouring selected records: with rows 1, 2 and 4 selected, the
        // ranges are 1 to 2 and 4 to 4. A fully selected level is thus one range, however many
        // records it has.
        size_t j = i;
        while (j + 1 < kids.size() && (kids[j + 1]->Record()->flRecordAttr & CRA_SELECTED)) ++j;
        sel->append(QItemSelectionRange(s->model->IndexOf(kids[i], 0), s->model->IndexOf(kids[j], lastColumn)));
        i = j + 1;
    }
    // Only the tree view shows children. A range has a single parent, so each level collects its
    // own runs.
    if (tree)
        for (CnrNode* child : kids)
            if (!child->children.empty()) CollectSelection(s, child, lastColumn, tree, sel);
}

// Sets the tree's expansion from CRA_EXPANDED, level by level. It goes below collapsed records
// too, so that their descendants have the right state once they are opened.
void SyncExpansion(CnrState* s, CnrNode* parent) {
    for (CnrNode* child : parent->children) {
        if (child->children.empty()) continue;
        s->tree->setExpanded(s->model->IndexOf(child), child->Record()->flRecordAttr & CRA_EXPANDED);
        SyncExpansion(s, child);
    }
}

// Measures every top-level record, the only level the list shows. This costs a pass over all the
// texts, so Layout calls it only when widthStale is set.
int WidestText(CnrState* s) {
    QFontMetrics fm(s->list->font());
    int widest = 0;
    for (CnrNode* node : s->root.children)
        widest = std::max(widest, fm.horizontalAdvance(QString::fromLocal8Bit(CnrRecordText(s, node->Record()))));
    return widest;
}

// Runs from the timer set in CnrScheduleLayout. The details view sizes its automatic columns, the
// list views renew their item width, and the tree view needs nothing here.
void Layout(CnrState* s) {
    // Cleared first, so that a request made during this pass can queue another.
    s->layoutPending = false;
    if (CnrIsDetails(s)) {
        // Only a column with a zero cxWidth is fitted to its contents.
        for (size_t i = 0; i < s->fields.size(); ++i)
            if (!s->fields[i]->cxWidth) s->tree->resizeColumnToContents(int(i));
    } else if (!CnrIsTreeView(s)) {
        // Without a stale mark, measuredWidth already holds the maximum that CnrNoteInserted kept
        // up to date.
        if (s->widthStale) {
            s->measuredWidth = WidestText(s);
            s->widthStale = false;
        }
        if (s->measuredWidth != s->layoutWidth) {
            s->layoutWidth = s->measuredWidth;
            s->list->reset(); // drops the cached uniform item size
            // The reset also clears the selection model that both views share, so selection and
            // cursor must be taken from the records again.
            CnrSyncFromRecords(s);
        }
    }
}

} // namespace

// CV_TREE wins when both bits are set, so CnrIsDetails and CnrIsTreeView are never true together.
bool CnrIsDetails(const CnrState* s) { return (s->info.flWindowAttr & CV_DETAIL) && !(s->info.flWindowAttr & CV_TREE); }

bool CnrIsTreeView(const CnrState* s) { return s->info.flWindowAttr & CV_TREE; }

// A tree view combined with CV_NAME or CV_ICON shows icons as well; the details view is left out
// even with those bits.
bool CnrShowsIcons(const CnrState* s) {
    ULONG a = s->info.flWindowAttr;
    return (a & (CV_NAME | CV_ICON)) && !CnrIsDetails(s);
}

QAbstractItemView* CnrCurrentView(const CnrState* s) {
    if (CnrIsDetails(s) || CnrIsTreeView(s)) return s->tree;
    return s->list;
}

// Returns where the key would lead and leaves the cursor alone. The casts rely on CnrCreateViews
// having made exactly these two types.
QModelIndex CnrMoveCursor(CnrState* s, CnrMove move) {
    QModelIndex to = CnrCurrentView(s) == s->tree ? static_cast<CnrTreeView*>(s->tree)->Move(move)
                                                  : static_cast<CnrListView*>(s->list)->Move(move);
    // An empty container has no record to fall back on, so the invalid index goes back to the
    // caller.
    if (to.isValid() || s->root.children.empty()) return to;
    // A details view without columns has no cells to move over: the keys
    // still walk the records' own order.
    const CnrNode* c = s->cursor;
    // Walks the cursor's own level, or the top level from row 0 when there is no cursor. The level
    // holds at least one record, so size() - 1 cannot wrap around.
    const auto& level = c ? c->parent->children : s->root.children;
    size_t row = c ? c->row : 0;
    switch (move) {
    case CnrMove::Home: row = 0; break;
    case CnrMove::End: row = level.size() - 1; break;
    case CnrMove::Up: row = row > 0 ? row - 1 : row; break;
    // Without a cursor, Down goes to the first record rather than past it.
    case CnrMove::Down: row = c && row + 1 < level.size() ? row + 1 : row; break;
    // Page and sideways moves stay on the current row.
    default: break;
    }
    return s->model->IndexOf(level[row]);
}

void CnrCreateViews(CnrState* s, QWidget* parent) {
    s->stack = new QStackedWidget(parent);
    s->model = new CnrModel(s);
    // The stack owns the model, as it does the views and the selection model.
    s->model->setParent(s->stack);
    s->tree = new CnrTreeView(s, s->stack);
    s->list = new CnrListView(s->stack);
    SetUp(s, s->tree);
    SetUp(s, s->list);
    // setSelectionModel does not delete the model it replaces, so the two made by setModel are
    // kept here and deleted once both views have let go of them.
    QItemSelectionModel* own[] = {s->tree->selectionModel(), s->list->selectionModel()};
    s->selection = new QItemSelectionModel(s->model, s->stack);
    s->tree->setSelectionModel(s->selection);
    s->list->setSelectionModel(s->selection);
    for (QItemSelectionModel* m : own) delete m;
    s->tree->setUniformRowHeights(true);
    s->tree->setExpandsOnDoubleClick(false);
    s->tree->setAllColumnsShowFocus(true);
    s->tree->header()->setSectionsMovable(false);
    // The list takes one item's size for all of them, which is why the widest text has to be known
    // and why Layout resets the list when it changes.
    s->list->setUniformItemSizes(true);
    s->list->setMovement(QListView::Static);
    s->list->setResizeMode(QListView::Adjust);
    s->stack->addWidget(s->tree);
    s->stack->addWidget(s->list);
    CnrApplyView(s);
}

// Configures the widget that flWindowAttr selects, brings it to the front and queues a layout. It
// can be called again after any change to the info.
void CnrApplyView(CnrState* s) {
    QAbstractItemView* old = static_cast<QAbstractItemView*>(s->stack->currentWidget());
    // Read before the switch, since a hidden widget loses the focus.
    const bool hadFocus = old && old->hasFocus();
    const ULONG a = s->info.flWindowAttr;
    if (CnrCurrentView(s) == s->tree) {
        const bool tree = CnrIsTreeView(s);
        s->tree->setRootIsDecorated(tree);
        s->tree->setItemsExpandable(tree);
        s->tree->setHeaderHidden(tree || !(a & CA_DETAILSVIEWTITLES));
        // The details view has no branch area, so its indentation is zero; a tree without a
        // positive indent gets 20 pixels.
        s->tree->setIndentation(tree ? (s->info.cxTreeIndent > 0 ? int(s->info.cxTreeIndent) : 20) : 0);
    } else {
        const bool icons = a & CV_ICON;
        s->list->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
        s->list->setFlow(icons ? QListView::LeftToRight : QListView::TopToBottom);
        s->list->setWrapping(icons || (a & CV_FLOW));
        s->list->setMovement(QListView::Static);
        s->list->setSpacing(int(std::max<LONG>(0, s->info.cyLineSpacing)));
    }
    QAbstractItemView* view = CnrCurrentView(s);
    const SIZEL icon = s->info.slBitmapOrIcon;
    // Unless both sides are positive, the view keeps the icon size it has.
    if (icon.cx > 0 && icon.cy > 0) view->setIconSize(QSize(int(icon.cx), int(icon.cy)));
    s->stack->setCurrentWidget(view);
    // Focus given to the stack then lands on the view being shown.
    s->stack->setFocusProxy(view);
    if (hadFocus && view != old) view->setFocus();
    CnrApplyColumns(s);
    CnrTextsChanged(s);
}

void CnrSetInfo(CnrState* s, const CNRINFO* info, ULONG mask) {
    // A change of view gives the model a new shape: the views start over and
    // take the records' emphasis again. Attribute changes only redraw.
    const ULONG attr = (mask & CMA_FLWINDOWATTR) ? info->flWindowAttr : s->info.flWindowAttr;
    // The XOR leaves just the bits that differ: going from CV_TEXT to CV_ICON resets the model,
    // while switching CA_DETAILSVIEWTITLES alone does not.
    const bool reshape = ((attr ^ s->info.flWindowAttr) & (kViewBits | CA_DRAWICON)) != 0;
    // The reset has to be announced before the attributes change and closed after, so that no view
    // asks the model for the new shape while still holding indexes of the old.
    if (reshape) s->model->BeginReset();
    s->info.flWindowAttr = attr;
    if (mask & CMA_LINESPACING) s->info.cyLineSpacing = info->cyLineSpacing;
    if (mask & CMA_CXTREEINDENT) s->info.cxTreeIndent = info->cxTreeIndent;
    if (mask & CMA_CXTREELINE) s->info.cxTreeLine = info->cxTreeLine;
    if (mask & CMA_SLBITMAPORICON) s->info.slBitmapOrIcon = info->slBitmapOrIcon;
    if (mask & CMA_SLTREEBITMAPORICON) s->info.slTreeBitmapOrIcon = info->slTreeBitmapOrIcon;
    if (mask & CMA_TREEICON) {
        s->info.hptrExpanded = info->hptrExpanded;
        s->info.hptrCollapsed = info->hptrCollapsed;
    }
    if (reshape) s->model->EndReset();
    // The views take the records' cursor before the new one gets the focus,
    // which would otherwise put a cursor of its own on the first record.
    ++s->syncing;
    CnrSyncFromRecords(s);
    CnrApplyView(s);
    --s->syncing;
    CnrRepaint(s);
}

// Copies expansion, selection and cursor from the records to the views. It goes one way and
// changes no record itself.
void CnrSyncFromRecords(CnrState* s) {
    ++s->syncing;
    const bool tree = CnrIsTreeView(s);
    if (tree) SyncExpansion(s, &s->root);
    QItemSelection sel;
    // A details view without columns would give -1 as its last column.
    CollectSelection(s, &s->root, std::max(0, s->model->columnCount() - 1), tree, &sel);
    if (sel.isEmpty())
        s->selection->clearSelection();
    else
        s->selection->select(sel, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current index without touching the selection just set.
    s->selection->setCurrentIndex(s->model->IndexOf(s->cursor), QItemSelectionModel::NoUpdate);
    // A count rather than a flag: CnrSetInfo calls this with the count already raised and needs it
    // to stay so afterwards.
    --s->syncing;
}

// New records can only widen the list, so comparing their texts with the known maximum is enough.
// With 80 pixels laid out, a text of 95 schedules a layout and one of 60 does not. When widthStale
// is set, the full measurement will cover them anyway.
void CnrNoteInserted(CnrState* s, const std::vector<CnrNode*>& nodes, bool invalidate) {
    if (CnrCurrentView(s) == static_cast<QAbstractItemView*>(s->list) && !s->widthStale) {
        QFontMetrics fm(s->list->font());
        for (const CnrNode* node : nodes)
            if (node->parent == &s->root)
                s->measuredWidth = std::max(s->measuredWidth, fm.horizontalAdvance(QString::fromLocal8Bit(CnrRecordText(
                                                                  s, const_cast<CnrNode*>(node)->Record()))));
        if (s->measuredWidth > s->layoutWidth) CnrScheduleLayout(s);
    }
    // Batches inserted without invalidation wait for the caller's sort or
    // invalidation: 1,000 batches are not laid out 1,000 times.
    if (invalidate) CnrScheduleLayout(s);
}

// A changed text may have been the widest, and a maximum cannot be lowered without measuring all
// the texts again.
void CnrTextsChanged(CnrState* s) {
    s->widthStale = true;
    CnrScheduleLayout(s);
}

void CnrScheduleLayout(CnrState* s) {
    // Requests made before the pending pass runs are merged into it; before the views exist there
    // is nothing to lay out.
    if (s->layoutPending || !s->stack) return;
    s->layoutPending = true;
    // A zero timer fires once control is back in the event loop. With the stack as its context,
    // the call is dropped if the stack is destroyed first.
    QTimer::singleShot(0, s->stack, [s] { Layout(s); });
}

void CnrScroll(CnrState* s, ULONG direction, LONG pixels) {
    QAbstractItemView* v = CnrCurrentView(s);
    QScrollBar* bar = (direction & CMA_VERTICAL) ? v->verticalScrollBar() : v->horizontalScrollBar();
    // Added in 64 bits and clamped before narrowing to int: at 90 of a maximum of 100, scrolling
    // by 50 stops at 100.
    bar->setValue(
        int(std::clamp<long long>(static_cast<long long>(bar->value()) + pixels, bar->minimum(), bar->maximum())));
}

void CnrEnsureVisible(CnrState* s, const QModelIndex& index) {
    QAbstractItemView* v = CnrCurrentView(s);
    v->scrollTo(index);
    // Qt's pixel scrolling stops one pixel short of a row below the
    // viewport, which leaves the row's last line cut off at the bottom edge.
    const QRect row = v->visualRect(index);
    const QRect area = v->viewport()->rect();
    // A row ending at 203 in an area ending at 199 scrolls 4 pixels further. A row taller than the
    // viewport is left alone, as this would push its top out of sight.
    if (row.bottom() > area.bottom() && row.height() <= area.height())
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + row.bottom() - area.bottom());
}

BOOL CnrViewportRect(CnrState* s, RECTL* rect) {
    if (!rect) return FALSE;
    // The rectangle spans the full height, so it is the same whether y runs up or down and needs
    // no flip.
    QWidget* vp = CnrCurrentView(s)->viewport();
    *rect = RECTL{0, 0, vp->width(), vp->height()};
    return TRUE;
}

BOOL CnrRecordRect(CnrState* s, RECTL* rect, const QUERYRECORDRECT* q) {
    if (!rect || !q) return FALSE;
    CnrNode* node = CnrNodeOf(s, q->pRecord);
    if (!node) return FALSE;
    QModelIndex index = s->model->IndexOf(node);
    if (!index.isValid()) return FALSE;
    QAbstractItemView* v = CnrCurrentView(s);
    QRect r = v->visualRect(index);
    // visualRect covers a single cell, so the details view joins the cells of all columns into the
    // record's row.
    if (CnrIsDetails(s))
        for (int c = 1; c < s->model->columnCount(); ++c) r = r.united(v->visualRect(s->model->IndexOf(node, c)));
    // A record that is not laid out, such as one under a collapsed parent, has no rectangle.
    if (r.isEmpty()) return FALSE;
    // Needed to turn Qt's downward y into PM's upward one: in a viewport 300 high, a row at 20
    // with height 18 gets yBottom 262 and yTop 280.
    const int h = v->viewport()->height();
    *rect = RECTL{r.left(), h - (r.top() + r.height()), r.left() + r.width(), h - r.top()};
    return TRUE;
}

void CnrRepaint(CnrState* s) { CnrCurrentView(s)->viewport()->update(); }

// Converts a pointer at its first use and keeps the icon for later paints. An empty result is kept
// too, so it is not looked up again on each paint.
QIcon CnrPointerIcon(const CnrState* s, HPOINTER hptr) {
    auto it = s->icons.find(hptr);
    if (it == s->icons.end()) it = s->icons.emplace(hptr, CoreIconOf(hptr)).first;
    return it->second;
}

QVariant CnrRecordIcon(const CnrState* s, const RECORDCORE* r) {
    // A record without a mini icon shows its normal one even under CV_MINI.
    HPOINTER hptr = (s->info.flWindowAttr & CV_MINI) && r->hptrMiniIcon ? r->hptrMiniIcon : r->hptrIcon;
    if (!hptr) return QVariant();
    return CnrPointerIcon(s, hptr);
}
