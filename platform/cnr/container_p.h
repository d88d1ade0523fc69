// Inside the container control: the record tree, the one Qt item model over
// it, and the state record shared by the container's source files (records,
// model, columns, views, drawing, input). Not for the program.
//
// Every record the container allocates is a CnrNode, then the RECORDCORE
// (or MINIRECORDCORE) and the caller's bytes. The records of one
// CM_ALLOCRECORD lie side by side in one block, a CnrRun, which is returned
// when its last record is freed: a listing of 100,000 records costs a few
// allocations, and the records of a listing lie together in memory. The node
// links the record into the tree; the Qt model hands the node out as its
// index's internal pointer, so the views ask only for the rows they show and
// no Qt object exists per record.
#pragma once

#include "platform/pmcnr.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <map>
#include <unordered_map>
#include <vector>

// Registers the container's window class and the names of its styles; once,
// when the layer starts.
void ContainerRegister();

struct CnrState;
class QWidget;
class QStackedWidget;
class QTreeView;
class QListView;
class QAbstractItemView;
class QItemSelectionModel;
class CnrModel;

struct CnrRun;

struct CnrNode {
    CnrRun* run = nullptr;     // the block holding the record; none for the root node
    CnrNode* parent = nullptr; // the tree parent; the root node at the top level
    std::vector<CnrNode*> children;
    uint32_t row = 0; // index in parent->children
    bool inserted = false;
    bool allocated = false; // false once freed: the slot is never used again

    RECORDCORE* Record();
    static CnrNode* Of(const RECORDCORE* record);
};

// Aligns the record behind the node like a malloc block.
constexpr size_t kCnrNodeSize = (sizeof(CnrNode) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

inline RECORDCORE* CnrNode::Record() {
    return reinterpret_cast<RECORDCORE*>(reinterpret_cast<char*>(this) + kCnrNodeSize);
}
inline CnrNode* CnrNode::Of(const RECORDCORE* record) {
    return reinterpret_cast<CnrNode*>(reinterpret_cast<char*>(const_cast<RECORDCORE*>(record)) - kCnrNodeSize);
}

// The model: column 0 is the record's text in the text, name, flowed, icon
// and tree views; in the details view the columns are the FIELDINFOs.
class CnrModel : public QAbstractItemModel {
public:
    explicit CnrModel(CnrState* state);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QModelIndex IndexOf(CnrNode* node, int column = 0) const;
    static CnrNode* NodeOf(const QModelIndex& index);

    // The record code announces its changes through these. Meanwhile the
    // views' own reactions (a selection dropped with its rows, a cursor
    // moved off a removed row) are not the user's and notify nobody.
    void BeginInsert(CnrNode* parent, int first, int last);
    void EndInsert();
    void BeginRemove(CnrNode* parent, int first, int last);
    void EndRemove();
    void BeginReset();
    void EndReset();
    // Around a reordering: persistent indexes (the views' cursor and
    // expanded records) follow their records to their new rows; the caller
    // takes the selection from the records afterwards (CnrSyncFromRecords).
    void BeginLayout();
    void EndLayout();
    void Changed(CnrNode* node);

private:
    CnrState* state_;
    QModelIndexList saved_;
    std::vector<std::pair<CnrNode*, int>> savedNodes_;
};

struct CnrState {
    HWND hwnd = 0;
    USHORT id = 0;
    ULONG style = 0;
    CNRINFO info{};
    CnrNode root; // holds the top-level records
    // The blocks of records this container allocated, by their first byte:
    // a record pointer from a message is checked against them before it is
    // used, so a task that still holds a record of an earlier listing gets
    // an error answer.
    std::map<uintptr_t, CnrRun*> runs;
    ULONG recordHeader = sizeof(RECORDCORE);
    std::vector<FIELDINFO*> fields; // inserted columns, in order
    CnrModel* model = nullptr;
    QStackedWidget* stack = nullptr;
    QTreeView* tree = nullptr; // details and tree views
    QListView* list = nullptr; // text, name, flowed and icon views
    QItemSelectionModel* selection = nullptr;
    CnrNode* cursor = nullptr; // the record with CRA_CURSORED
    int syncing = 0;           // >0 while Qt state is set from the records
    // The list views' items share one width: the widest record text.
    int layoutWidth = -1;   // the width the list view uses; -1: none yet
    int measuredWidth = 0;  // the widest text known
    bool widthStale = true; // texts may have changed: measure them all
    bool layoutPending = false;
    mutable std::unordered_map<HPOINTER, QIcon> icons; // pointer images, looked up once
};

// ---- Record storage (container_store.cpp) ------------------------------------------
// count zeroed records of recordSize bytes (header and caller's bytes) in
// one block, chained through preccNextRecord; null when memory runs out.
RECORDCORE* CnrStoreAllocate(CnrState* s, ULONG count, size_t recordSize);
// Ends a record's life; its block goes when its last record does.
void CnrStoreFree(CnrState* s, CnrNode* node);
// The allocated node of a record pointer, or null when the pointer is no
// record this container holds.
CnrNode* CnrStoreFind(const CnrState* s, const RECORDCORE* record);

// ---- Records (container_records.cpp) -------------------------------------------------
RECORDCORE* CnrAllocRecords(CnrState* s, ULONG cbExtra, ULONG count);
BOOL CnrFreeRecords(CnrState* s, RECORDCORE** records, ULONG count);
LONG CnrInsertRecords(CnrState* s, RECORDCORE* first, const RECORDINSERT* ins);
LONG CnrRemoveRecords(CnrState* s, RECORDCORE** records, ULONG count, ULONG flags);
void CnrDestroyRecords(CnrState* s);
RECORDCORE* CnrQueryRecord(CnrState* s, RECORDCORE* from, ULONG cmd);
RECORDCORE* CnrQueryEmphasis(CnrState* s, RECORDCORE* after, ULONG mask);
void CnrSortRecords(CnrState* s, PFNCNRSORT compare, PVOID arg);
BOOL CnrArrangeRecords(CnrState* s, PFNCNRARRANGE arrange, PVOID arg);
RECORDCORE* CnrSearchString(CnrState* s, const SEARCHSTRING* search, RECORDCORE* after);
// The node of a record this container allocated; null for CMA_* position
// values and null pointers. A foreign pointer is a program fault.
CnrNode* CnrNodeOf(CnrState* s, const RECORDCORE* record);
// The record's text in the current (non-details) view.
const char* CnrRecordText(const CnrState* s, const RECORDCORE* record);
// Pre-order successor: children first, then siblings, then up.
CnrNode* CnrNextInTree(CnrState* s, CnrNode* node);

// ---- Columns (container_fields.cpp) ----------------------------------------------------
FIELDINFO* CnrAllocFields(CnrState* s, ULONG count);
LONG CnrInsertFields(CnrState* s, FIELDINFO* first, const FIELDINFOINSERT* ins);
LONG CnrRemoveFields(CnrState* s, FIELDINFO** fields, ULONG count, ULONG flags);
void CnrDestroyFields(CnrState* s);
QVariant CnrFieldData(const FIELDINFO* field, const RECORDCORE* record, int role);
QVariant CnrFieldTitle(const FIELDINFO* field, int role);
void CnrApplyColumns(CnrState* s);

// ---- Views (container_view.cpp) ----------------------------------------------------------
void CnrCreateViews(CnrState* s, QWidget* parent);
bool CnrIsDetails(const CnrState* s);
bool CnrIsTreeView(const CnrState* s);
bool CnrShowsIcons(const CnrState* s);
QVariant CnrRecordIcon(const CnrState* s, const RECORDCORE* record);
QIcon CnrPointerIcon(const CnrState* s, HPOINTER hptr);
QAbstractItemView* CnrCurrentView(const CnrState* s);
// The index a cursor key leads to in the current view.
enum class CnrMove { Home, End, Up, Down, PageUp, PageDown, Left, Right };
QModelIndex CnrMoveCursor(CnrState* s, CnrMove move);
void CnrSetInfo(CnrState* s, const CNRINFO* info, ULONG mask);
void CnrApplyView(CnrState* s);
// Brings the Qt selection, cursor and expansion in line with the records'
// attribute words, without notifications.
void CnrSyncFromRecords(CnrState* s);
void CnrScheduleLayout(CnrState* s);
// Records were inserted: the list views widen their items when a new text
// is wider; a caller's invalidation lays everything out again.
void CnrNoteInserted(CnrState* s, const std::vector<CnrNode*>& nodes, bool invalidate);
// Record texts may have changed: the next layout measures them all.
void CnrTextsChanged(CnrState* s);
void CnrScroll(CnrState* s, ULONG direction, LONG pixels);
// Scrolls the current view so that the whole record at index is in view.
void CnrEnsureVisible(CnrState* s, const QModelIndex& index);
BOOL CnrViewportRect(CnrState* s, RECTL* rect);
BOOL CnrRecordRect(CnrState* s, RECTL* rect, const QUERYRECORDRECT* query);
void CnrRepaint(CnrState* s);

// ---- Emphasis, expansion and input (container_input.cpp) -----------------------------------
BOOL CnrSetEmphasis(CnrState* s, RECORDCORE* record, BOOL on, ULONG bits);
BOOL CnrExpand(CnrState* s, RECORDCORE* record, bool expand);
void CnrConnectInput(CnrState* s);
// WM_CHAR: true when the container used the key.
bool CnrKey(CnrState* s, MPARAM mp1, MPARAM mp2);
void CnrNotify(CnrState* s, USHORT code, PVOID data);
void CnrNotifyHelp(CnrState* s);
void CnrNotifyContextMenu(CnrState* s, RECORDCORE* record);
// The record under a desktop point, null on empty space or outside.
RECORDCORE* CnrRecordAtDesktop(CnrState* s, POINTL desktop);
// DM_DRAGOVER, DM_DROP, DM_DRAGLEAVE as code (CN_*) to the owner; answers
// the owner's answer.
MRESULT CnrDragNotice(CnrState* s, USHORT code, MPARAM mp1, MPARAM mp2);

// ---- Drawing (container_draw.cpp) ------------------------------------------------------------
void CnrInstallDelegate(CnrState* s, QAbstractItemView* view);
