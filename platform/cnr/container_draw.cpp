// Painting of the container's items: emphasis from the record attribute
// word, owner drawing through WM_DRAWITEM in the views that ask for it, and
// one uniform item size in the list views so that 100,000 records lay out
// without measuring each.
#include "platform/cnr/container_p.h"
#include "platform/cnr/gpi_p.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// In the details view each column decides for itself; elsewhere, where field is null, one flag
// decides for the whole container.
bool OwnerDraws(const CnrState* s, const FIELDINFO* field) {
    if (field) return field->flData & CFA_OWNER;
    return s->info.flWindowAttr & CA_OWNERDRAW;
}

// PM counts y upwards from the bottom, Qt downwards from the top. On a device 100 high, a part at
// left 5, top 10, 30 wide and 20 high becomes left 5, bottom 70, right 35, top 90. Left plus width
// is used because QRect::right() is one less.
RECTL PmRect(const QRect& r, int height) {
    return RECTL{r.left(), height - (r.top() + r.height()), r.left() + r.width(), height - r.top()};
}

// Asks the owner to draw one part of an item; true when it did.
bool AskOwner(CnrState* s, QPainter* painter, const QStyleOptionViewItem& opt, const QRect& part, LONG kind,
              RECORDCORE* record, FIELDINFO* field) {
    HWND owner = WinQueryWindow(s->hwnd, QW_OWNER);
    // False makes the caller draw the part itself.
    if (!owner || part.isEmpty()) return false;
    // The flip needs the height of the whole paint device, not of the item.
    const int height = painter->device()->height();
    // Whatever the owner does to the painter is undone by the restore below. The clip is
    // intersected, so that the region being repainted still limits the drawing.
    painter->save();
    painter->setClipRect(part, Qt::IntersectClip);
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    HPS hps = GpiLendPainter(painter, height, opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text),
                             opt.palette.color(QPalette::Base));
    // Lives on the stack, like item: the owner may use both, and the presentation space, only
    // until WinSendMsg returns.
    CNRDRAWITEMINFO info{record, field};
    OWNERITEM item{};
    item.hwnd = s->hwnd;
    item.hps = hps;
    item.fsState = selected;
    // Old and new state are equal, so the owner sees no change of emphasis and draws the part in
    // full.
    item.fsStateOld = selected;
    item.fsAttribute = record->flRecordAttr;
    item.fsAttributeOld = record->flRecordAttr;
    item.rclItem = PmRect(part, height);
    item.idItem = kind;
    item.hItem = reinterpret_cast<uintptr_t>(&info);
    const bool drawn = WinSendMsg(owner, WM_DRAWITEM, MPFROMSHORT(s->id), MPFROMP(&item)) != nullptr;
    GpiReturnPainter(hps);
    painter->restore();
    return drawn;
}

class CnrDelegate : public QStyledItemDelegate {
public:
    CnrDelegate(CnrState* s, QObject* parent) : QStyledItemDelegate(parent), s_(s) {}

    // Order matters: item and text first, by the owner or by Qt, then the emphasis on top, so that
    // it shows on owner-drawn items too.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        CnrNode* node = CnrModel::NodeOf(index);
        RECORDCORE* r = node->Record();
        // Only the details view has columns; a null field means an item with icon and text in the
        // code below.
        FIELDINFO* field = CnrIsDetails(s_) ? s_->fields[size_t(index.column())] : nullptr;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The record's attribute decides, not the view's own selection, so the painted state
        // matches what the program reads in the record.
        if (r->flRecordAttr & CRA_SELECTED)
            opt.state |= QStyle::State_Selected;
        else
            opt.state &= ~QStyle::State_Selected;
        if (OwnerDraws(s_, field))
            PaintWithOwner(painter, opt, r, field);
        else
            QStyledItemDelegate::paint(painter, opt, index);
        PaintEmphasis(painter, opt, r, field);
    }

    // In the list view the item's own text width is exchanged for the common layoutWidth: a hint
    // of 120 with text 80 wide and a layoutWidth of 150 gives 190. A negative layoutWidth leaves
    // the hint alone.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (CnrCurrentView(s_) == static_cast<QAbstractItemView*>(s_->list) && s_->layoutWidth >= 0) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            size.setWidth(size.width() - opt.fontMetrics.horizontalAdvance(opt.text) + s_->layoutWidth);
        }
        return size;
    }

private:
    void PaintWithOwner(QPainter* painter, QStyleOptionViewItem& opt, RECORDCORE* r, FIELDINFO* field) const {
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        // The style's background, selection included, goes down first; the owner draws over it.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
        if (!field && !opt.icon.isNull()) {
            QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, w);
            // Icon and text are asked for separately, so an owner may draw one and leave the other
            // to the default.
            if (!AskOwner(s_, painter, opt, iconRect, CMA_ICON, r, field))
                opt.icon.paint(painter, iconRect, opt.decorationAlignment);
        }
        QRect textRect = field ? opt.rect : style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        if (!AskOwner(s_, painter, opt, textRect, CMA_TEXT, r, field)) {
            const bool selected = opt.state & QStyle::State_Selected;
            painter->save();
            painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter->setFont(opt.font);
            // The same margin Qt's common style puts beside item text, so default text lines up
            // with items Qt paints.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
            painter->drawText(textRect.adjusted(margin, 0, -margin, 0), int(opt.displayAlignment), opt.text);
            painter->restore();
        }
        // Qt's own paint is bypassed for these items, so the focus frame has to be drawn here.
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            focus.rect = opt.rect;
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, w);
        }
    }

    // In-use emphasis hatches the item, source emphasis outlines it; a
    // column separator is a line at the column's right edge.
    void PaintEmphasis(QPainter* painter, const QStyleOptionViewItem& opt, const RECORDCORE* r,
                       const FIELDINFO* field) const {
        painter->save();
        if (r->flRecordAttr & CRA_INUSE)
            painter->fillRect(opt.rect, QBrush(opt.palette.color(QPalette::Mid), Qt::Dense6Pattern));
        if (r->flRecordAttr & CRA_SOURCE) {
            painter->setPen(QPen(opt.palette.color(QPalette::Text), 1, Qt::DotLine));
            // A one-pixel outline extends one pixel past the rectangle's size; shrinking it keeps
            // the line inside the item.
            painter->drawRoundedRect(opt.rect.adjusted(0, 0, -1, -1), 3, 3);
        }
        if (field && (field->flData & CFA_SEPARATOR)) {
            painter->setPen(opt.palette.color(QPalette::Mid));
            painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
        }
        painter->restore();
    }

    // Borrowed, not owned; it must outlive all painting by the view.
    CnrState* s_;
};

} // namespace

// A view does not take ownership of its delegate, so the view is made its parent and deletes it.
void CnrInstallDelegate(CnrState* s, QAbstractItemView* view) { view->setItemDelegate(new CnrDelegate(s, view)); }
