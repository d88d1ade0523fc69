// The items of a list on a QListWidget, as the LM_* messages see them:
// sorted insertion, item handles, texts, selection, searching and the
// cursor keys. The list box and the combination box's list share them.
#include "platform/ctl/ctlsupport_p.h"
#include "platform/ctl/listitems_p.h"
#include "platform/win/trace_p.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

namespace {

// The program's item handle is stored under this role as an integer. Insert sets it to 0, so a
// query answers null until LM_SETITEMHANDLE stores something.
const int kHandleRole = Qt::UserRole;
// Item indexes travel as signed 16-bit values.
const int kMaxItems = 32767;

int Count(QListWidget* list) { return list->count(); }

bool ValidIndex(QListWidget* list, int index) { return index >= 0 && index < Count(list); }

// Where a sorted insertion goes: after the last item that does not sort
// after the new text.
int SortedPosition(QListWidget* list, const QString& text, bool descending) {
    // A binary search, so the list must already be sorted in the requested direction. Inserting
    // "C" ascending into a, c, c, e: mid 2 is equal, lo becomes 3; mid 3 sorts after, hi becomes
    // 3; the answer 3 is behind both equals.
    int lo = 0, hi = Count(list);
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int c = QString::compare(list->item(mid)->text(), text, Qt::CaseInsensitive);
        // Equality counts as before in both directions, so equal texts keep their order of
        // insertion.
        bool before = descending ? c >= 0 : c <= 0;
        if (before)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

MRESULT Insert(QListWidget* list, SHORT where, const char* text) {
    QString t = CtlText(text);
    int index = where;
    // The LIT_* values are resolved before the range check. An index equal to the count is
    // accepted and appends: with 3 items, 3 is valid and 4 gives LIT_ERROR.
    if (where == LIT_END)
        index = Count(list);
    else if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING)
        index = SortedPosition(list, t, where == LIT_SORTDESCENDING);
    else if (where < 0 || where > Count(list))
        return MRFROMSHORT(LIT_ERROR);
    // Checked before inserting, so the count never passes 32767 and the highest index is 32766;
    // both fit a SHORT.
    if (Count(list) >= kMaxItems) return MRFROMSHORT(LIT_MEMERROR);
    // Blocks the widget's own signals until return, so a selection change caused by the insertion
    // is not reported to the owner. The model is a separate object, so the view still updates.
    QSignalBlocker quiet(list);
    auto* item = new QListWidgetItem(t);
    item->setData(kHandleRole, QVariant::fromValue<qulonglong>(0));
    list->insertItem(index, item);
    return MRFROMSHORT(index);
}

// The view selects a neighbour of a deleted current item; a PM list keeps
// exactly the other items' selection.
MRESULT Delete(QListWidget* list, int index) {
    // An invalid index removes nothing and answers the unchanged count, just as a deletion answers
    // the count that remains.
    if (!ValidIndex(list, index)) return MRFROMSHORT(Count(list));
    QSignalBlocker quiet(list);
    // The selection is recorded before the item is taken out, since the removal can change it. The
    // pointers stay valid because only the excluded item is deleted.
    std::vector<QListWidgetItem*> kept;
    for (QListWidgetItem* item : list->selectedItems())
        if (item != list->item(index)) kept.push_back(item);
    // takeItem hands ownership to the caller, hence the delete.
    delete list->takeItem(index);
    list->clearSelection();
    for (QListWidgetItem* item : kept) item->setSelected(true);
    return MRFROMSHORT(Count(list));
}

MRESULT DeleteAll(QListWidget* list) {
    QSignalBlocker quiet(list);
    list->clear();
    return (MRESULT)TRUE;
}

MRESULT Select(QListWidget* list, SHORT index, bool select) {
    // LIT_NONE clears the whole selection whatever select says, and must be handled before the
    // range check.
    if (index == LIT_NONE) {
        list->clearSelection();
        return (MRESULT)TRUE;
    }
    if (!ValidIndex(list, index)) return (MRESULT)FALSE;
    QListWidgetItem* item = list->item(index);
    if (!select) {
        item->setSelected(false);
        return (MRESULT)TRUE;
    }
    // In single mode the cursor moves with the selection, so the arrow keys go on from this item.
    // In the other modes the cursor and the other selected items stay as they are.
    if (list->selectionMode() == QAbstractItemView::SingleSelection)
        list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    else
        item->setSelected(true);
    list->scrollToItem(item);
    return (MRESULT)TRUE;
}

// Callers list a multiple selection by passing back the last answer: with items 1 and 4 selected,
// LIT_FIRST gives 1, then 1 gives 4, then 4 gives LIT_NONE. LIT_CURSOR answers the cursor's row
// whether selected or not.
MRESULT QuerySelection(QListWidget* list, SHORT after) {
    if (after == LIT_CURSOR) return MRFROMSHORT(list->currentRow() >= 0 ? list->currentRow() : LIT_NONE);
    for (int i = after == LIT_FIRST ? 0 : after + 1; i < Count(list); ++i)
        if (list->item(i)->isSelected()) return MRFROMSHORT(i);
    return MRFROMSHORT(LIT_NONE);
}

MRESULT QueryText(QListWidget* list, int index, ULONG cch, char* buffer) {
    if (!ValidIndex(list, index)) {
        // The buffer is terminated even on failure, so the caller reads an empty text instead of
        // old contents.
        if (buffer && cch) buffer[0] = 0;
        return MRFROMSHORT(0);
    }
    return MRFROMSHORT(CtlCopyOut(CtlBytes(list->item(index)->text()), buffer, cch));
}

MRESULT QueryTextLength(QListWidget* list, int index) {
    if (!ValidIndex(list, index)) return MRFROMSHORT(LIT_ERROR);
    // The length counts the bytes CtlBytes produces, the same form QueryText copies out, not
    // QString characters.
    return MRFROMSHORT(CtlBytes(list->item(index)->text()).size());
}

MRESULT SetText(QListWidget* list, int index, const char* text) {
    if (!ValidIndex(list, index)) return (MRESULT)FALSE;
    list->item(index)->setText(CtlText(text));
    return (MRESULT)TRUE;
}

MRESULT SetHandle(QListWidget* list, int index, MPARAM handle) {
    if (!ValidIndex(list, index)) return (MRESULT)FALSE;
    // Only the pointer's value is kept; nothing here dereferences it or frees it when the item
    // goes.
    list->item(index)->setData(kHandleRole, QVariant::fromValue<qulonglong>((uintptr_t)handle));
    return (MRESULT)TRUE;
}

MRESULT QueryHandle(QListWidget* list, int index) {
    if (!ValidIndex(list, index)) return nullptr;
    return (MRESULT)(uintptr_t)list->item(index)->data(kHandleRole).toULongLong();
}

bool Matches(const QString& item, const QString& text, USHORT flags) {
    Qt::CaseSensitivity cs = (flags & LSS_CASESENSITIVE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // LSS_SUBSTRING wins over LSS_PREFIX when both are set; with neither, the whole text must be
    // equal.
    if (flags & LSS_SUBSTRING) return item.contains(text, cs);
    if (flags & LSS_PREFIX) return item.startsWith(text, cs);
    return QString::compare(item, text, cs) == 0;
}

// Searches from the item after start, wrapping round once.
MRESULT Search(QListWidget* list, USHORT flags, SHORT start, const char* text) {
    int n = Count(list);
    // An empty list answers LIT_NONE for any start, and the modulo below never sees n = 0.
    if (n == 0) return MRFROMSHORT(LIT_NONE);
    if (start != LIT_FIRST && !ValidIndex(list, start)) return MRFROMSHORT(LIT_ERROR);
    QString t = CtlText(text);
    // The start item itself is tried last: with 5 items and start 3, the order is 4, 0, 1, 2, 3.
    int first = start == LIT_FIRST ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (Matches(list->item(i)->text(), t, flags)) return MRFROMSHORT(i);
    }
    return MRFROMSHORT(LIT_NONE);
}

// One row less than fits, so a row of the old page stays visible: a height of 200 with rows of 16
// gives 12 - 1 = 11. The result is at least 1, also for an empty list, where no row height is
// available.
int PageRows(QListWidget* list) {
    int rowHeight = list->sizeHintForRow(0);
    return rowHeight > 0 ? std::max(1, list->viewport()->height() / rowHeight - 1) : 1;
}

int NextStartingWith(QListWidget* list, QChar ch) {
    int n = Count(list);
    for (int k = 1; k <= n; ++k) {
        // With no current row (-1) the search begins at item 0. From row 2 of 4 it tries 3, 0, 1,
        // 2, so typing a letter repeatedly cycles through its matches.
        int i = (list->currentRow() + k + n) % n;
        if (list->item(i)->text().startsWith(ch, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

} // namespace

// Must name the same messages as the switch in ListItemsMessage: one listed only here would be
// answered with nullptr, one listed only there would fail its check.
bool IsListItemsMessage(ULONG msg) {
    switch (msg) {
    case LM_QUERYITEMCOUNT:
    case LM_INSERTITEM:
    case LM_DELETEITEM:
    case LM_SELECTITEM:
    case LM_QUERYSELECTION:
    case LM_SETITEMTEXT:
    case LM_QUERYITEMTEXTLENGTH:
    case LM_QUERYITEMTEXT:
    case LM_SETITEMHANDLE:
    case LM_QUERYITEMHANDLE:
    case LM_SEARCHSTRING:
    case LM_DELETEALL: return true;
    }
    return false;
}

MRESULT ListItemsMessage(QListWidget* list, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CORE_CHECK(IsListItemsMessage(msg));
    switch (msg) {
    case LM_QUERYITEMCOUNT: return MRFROMSHORT(Count(list));
    // The cast to SHORT restores the sign, so 0xFFFF becomes -1 and negative LIT_* values compare
    // correctly.
    case LM_INSERTITEM: return Insert(list, (SHORT)SHORT1FROMMP(mp1), (const char*)mp2);
    case LM_DELETEITEM: return Delete(list, (SHORT)SHORT1FROMMP(mp1));
    case LM_DELETEALL: return DeleteAll(list);
    case LM_SELECTITEM: return Select(list, (SHORT)SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
    case LM_QUERYSELECTION: return QuerySelection(list, (SHORT)SHORT1FROMMP(mp1));
    case LM_QUERYITEMTEXT: return QueryText(list, (SHORT)SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), (char*)mp2);
    case LM_QUERYITEMTEXTLENGTH: return QueryTextLength(list, (SHORT)SHORT1FROMMP(mp1));
    case LM_SETITEMTEXT: return SetText(list, (SHORT)SHORT1FROMMP(mp1), (const char*)mp2);
    case LM_SETITEMHANDLE: return SetHandle(list, (SHORT)SHORT1FROMMP(mp1), mp2);
    case LM_QUERYITEMHANDLE: return QueryHandle(list, (SHORT)SHORT1FROMMP(mp1));
    case LM_SEARCHSTRING: return Search(list, SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1), (const char*)mp2);
    }
    return nullptr;
}

bool ListItemsKey(QListWidget* list, USHORT vk, USHORT ch, bool single) {
    int n = Count(list);
    int row = list->currentRow();
    int to = -1;
    switch (vk) {
    case VK_UP: to = row - 1; break;
    case VK_DOWN: to = row + 1; break;
    case VK_PAGEUP: to = row - PageRows(list); break;
    case VK_PAGEDOWN: to = row + PageRows(list); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case 0:
        // Without a virtual key only a printable character is searched for; control characters are
        // left to the caller.
        if (!ch || ch < 0x20) return false;
        to = NextStartingWith(list, CtlText(std::string(1, (char)ch).c_str()).at(0));
        // A character that matches nothing is still consumed, and the cursor stays put.
        if (to < 0) return true;
        break;
    default: return false;
    }
    // Tested after the switch, so unknown keys still answer false in an empty list. It also keeps
    // the clamp's upper bound from falling below 0.
    if (n == 0) return true;
    // Moves past either end stop there: Up from row 0 gives -1 and stays at 0, and Down with no
    // current row goes to 0.
    to = std::clamp(to, 0, n - 1);
    // NoUpdate moves the cursor alone, so a multiple selection survives navigation.
    auto command = single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
    list->setCurrentRow(to, command);
    list->scrollToItem(list->item(to));
    return true;
}
