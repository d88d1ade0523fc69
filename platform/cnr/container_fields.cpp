// Details-view columns: FIELDINFO chains allocated by the container,
// inserted and removed in order, and the texts and alignment of their data
// and titles. Column data sits in the record at the field's offset.
#include "platform/cnr/container_p.h"

#include <QHeaderView>
#include <QTreeView>
#include <algorithm>
#include <cstring>

namespace {

// Copies bytes instead of casting the pointer, because a field's offset need not be aligned for T.
// The offset counts from the start of the record, header included.
template <typename T>
T ReadAt(const RECORDCORE* record, ULONG offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(record) + offset, sizeof value);
    return value;
}

// Left and vertically centred unless flags say otherwise; right is tested before centre. CFA_RIGHT
// with CFA_TOP gives AlignRight and AlignTop.
QVariant Alignment(ULONG fl) {
    Qt::Alignment a = Qt::AlignLeft;
    if (fl & CFA_RIGHT)
        a = Qt::AlignRight;
    else if (fl & CFA_CENTER)
        a = Qt::AlignHCenter;
    if (fl & CFA_TOP)
        a |= Qt::AlignTop;
    else if (fl & CFA_BOTTOM)
        a |= Qt::AlignBottom;
    else
        a |= Qt::AlignVCenter;
    return QVariant::fromValue(a);
}

// The columns change the model's shape in the details view: the views start
// over and take the records' emphasis again.
template <typename F>
void Reshape(CnrState* s, F change) {
    // The change must happen inside the reset, or the views would hold indexes of columns that
    // moved. Widths and hidden columns are applied after it, when the views know the new column
    // count.
    s->model->BeginReset();
    change();
    s->info.cFields = ULONG(s->fields.size());
    s->model->EndReset();
    CnrApplyColumns(s);
    CnrSyncFromRecords(s);
    CnrScheduleLayout(s);
}

} // namespace

// The chain belongs to the caller until it is inserted. A count of 0 gives null, and a failed
// allocation frees the part already built, so the caller gets all or nothing.
FIELDINFO* CnrAllocFields(CnrState*, ULONG count) {
    FIELDINFO* first = nullptr;
    FIELDINFO* last = nullptr;
    for (ULONG i = 0; i < count; ++i) {
        auto* f = static_cast<FIELDINFO*>(std::calloc(1, sizeof(FIELDINFO)));
        if (!f) {
            while (first) {
                FIELDINFO* next = first->pNextFieldInfo;
                std::free(first);
                first = next;
            }
            return nullptr;
        }
        f->cb = sizeof(FIELDINFO);
        if (last)
            last->pNextFieldInfo = f;
        else
            first = f;
        last = f;
    }
    return first;
}

// Answers the number of columns afterwards, or 0 when nothing was inserted.
LONG CnrInsertFields(CnrState* s, FIELDINFO* first, const FIELDINFOINSERT* ins) {
    if (!first || !ins || ins->cFieldInfoInsert == 0) return 0;
    size_t pos;
    // The order field holds either a CMA_ constant or the column to insert after; null counts as
    // the end.
    uintptr_t order = reinterpret_cast<uintptr_t>(ins->pFieldInfoOrder);
    if (order == CMA_FIRST) {
        pos = 0;
    } else if (order == CMA_END || order == 0) {
        pos = s->fields.size();
    } else {
        auto it = std::find(s->fields.begin(), s->fields.end(), ins->pFieldInfoOrder);
        if (it == s->fields.end()) return 0;
        // After the named column: with A, B, C and order B the position is 2, so X gives A, B, X,
        // C and the answer is 4.
        pos = size_t(it - s->fields.begin()) + 1;
    }
    // The chain is checked in full before anything changes. One shorter than the count, or a field
    // already inserted, refuses the whole call.
    std::vector<FIELDINFO*> add;
    FIELDINFO* f = first;
    for (ULONG i = 0; i < ins->cFieldInfoInsert; ++i) {
        if (!f || std::find(s->fields.begin(), s->fields.end(), f) != s->fields.end()) return 0;
        add.push_back(f);
        f = f->pNextFieldInfo;
    }
    // From here the vector holds the column order; the chain's links are no longer followed.
    Reshape(s, [&] { s->fields.insert(s->fields.begin() + pos, add.begin(), add.end()); });
    return LONG(s->fields.size());
}

LONG CnrRemoveFields(CnrState* s, FIELDINFO** fields, ULONG count, ULONG flags) {
    std::vector<FIELDINFO*> gone;
    if (!fields || count == 0) {
        // No array or a count of 0 means every column. It is a copy, since the erasing below
        // changes the original.
        gone = s->fields;
    } else {
        for (ULONG i = 0; i < count; ++i) {
            // One unknown field refuses the call with -1 and leaves all columns in place.
            if (std::find(s->fields.begin(), s->fields.end(), fields[i]) == s->fields.end()) return -1;
            gone.push_back(fields[i]);
        }
    }
    Reshape(s, [&] {
        for (FIELDINFO* f : gone) s->fields.erase(std::find(s->fields.begin(), s->fields.end(), f));
    });
    // Only after Reshape, because the views read the fields until the reset is done. Without
    // CMA_FREE the memory stays with the caller.
    if (flags & CMA_FREE)
        for (FIELDINFO* f : gone) std::free(f);
    return LONG(s->fields.size());
}

// Tells the model nothing, so a caller with live views must enclose it in a reset. Clearing the
// list makes a second call harmless.
void CnrDestroyFields(CnrState* s) {
    for (FIELDINFO* f : s->fields) std::free(f);
    s->fields.clear();
}

QVariant CnrFieldData(const FIELDINFO* field, const RECORDCORE* record, int role) {
    if (role == Qt::TextAlignmentRole) return Alignment(field->flData);
    if (role != Qt::DisplayRole) return QVariant();
    if (field->flData & CFA_STRING) {
        // The record holds a pointer to the text, not the text itself; a null pointer shows as an
        // empty cell.
        const char* text = ReadAt<const char*>(record, field->offStruct);
        return text ? QString::fromLocal8Bit(text) : QString();
    }
    if (field->flData & CFA_ULONGLONG) return QString::number(ReadAt<uint64_t>(record, field->offStruct));
    if (field->flData & CFA_ULONG) return QString::number(ReadAt<ULONG>(record, field->offStruct));
    // Data of other types shows no text here; an owner-drawn column can still paint it.
    return QVariant();
}

QVariant CnrFieldTitle(const FIELDINFO* field, int role) {
    if (role == Qt::TextAlignmentRole) return Alignment(field->flTitle);
    if (role == Qt::DisplayRole && field->pTitleData)
        return QString::fromLocal8Bit(static_cast<const char*>(field->pTitleData));
    return QVariant();
}

void CnrApplyColumns(CnrState* s) {
    // Columns are set up only in the details view; in other views the call does nothing.
    if (!CnrIsDetails(s)) return;
    s->tree->header()->setVisible(s->info.flWindowAttr & CA_DETAILSVIEWTITLES);
    for (size_t i = 0; i < s->fields.size(); ++i) {
        const FIELDINFO* f = s->fields[i];
        // Set both ways, so a column whose CFA_INVISIBLE was cleared appears again.
        s->tree->setColumnHidden(int(i), f->flData & CFA_INVISIBLE);
        // A width of 0 leaves the column as wide as the view has it.
        if (f->cxWidth) s->tree->setColumnWidth(int(i), int(f->cxWidth));
    }
}
