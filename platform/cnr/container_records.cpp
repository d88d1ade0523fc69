// The container's records: allocation with the caller's bytes behind the
// record core, insertion in batches, removal, item-order, emphasis and text
// queries, sorting each tree level with the caller's comparator and the
// top level in the order the caller's function gives. The model hears of
// every change so the views stay in step.
#include "platform/cnr/container_p.h"
#include "platform/doschars.h"
#include "platform/win/trace_p.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// Turns the caller's record pointers into tree nodes through the store's lookup, then inserts,
// removes, reorders or walks those nodes. Insertion, removal, sorting and arranging check their
// arguments before the model's Begin call, so a refused request leaves the tree as it was. Between
// Begin and End the children vectors change and Renumber restores the rule that a node's row is
// its index in its parent's children. Sibling queries, insertion after a record and removal rely
// on that rule. The record count covers the whole tree, and the cursor is one node pointer
// mirrored by an attribute bit in its record.
bool IsPosition(const void* p) { return reinterpret_cast<uintptr_t>(p) <= 0xffff; }

// Rows below from are untouched, so callers pass the first changed index. Two nodes inserted at 3
// among five need rows 3 to 6 written again.
void Renumber(CnrNode* parent, size_t from) {
    for (size_t i = from; i < parent->children.size(); ++i) parent->children[i]->row = static_cast<uint32_t>(i);
}

// Takes a removed subtree out of the container: frees it or leaves its
// records allocated and free-standing. Answers the records it held.
ULONG Release(CnrState* s, CnrNode* node, bool free) {
    ULONG n = 1;
    // Children go first, while this node still holds its own block: freeing a block's last record
    // gives back the memory the node itself lies in.
    for (CnrNode* child : node->children) n += Release(s, child, free);
    node->children.clear();
    // CnrRemoveRecords notices the lost cursor by comparing this pointer before and after the
    // call.
    if (s->cursor == node) s->cursor = nullptr;
    if (free) {
        CnrStoreFree(s, node);
    } else {
        // A kept record can be inserted again or given to CnrFreeRecords, both of which refuse
        // inserted nodes. Its former children become separate records, no longer linked to it.
        node->inserted = false;
        node->parent = nullptr;
        node->Record()->flRecordAttr &= ~CRA_CURSORED;
    }
    return n;
}

bool HasAncestorIn(const CnrNode* node, const std::unordered_set<const CnrNode*>& set) {
    // The walk ends at a node without a run; the store gives one to each node it makes.
    for (const CnrNode* p = node->parent; p && p->run; p = p->parent)
        if (set.count(p)) return true;
    return false;
}

// After removals: the cursor goes to the record that took the removed
// cursor's place, as a user expects after deleting the cursored file.
void ReplaceCursor(CnrState* s, CnrNode* parent, uint32_t row) {
    // A cursor that survived stays where it is, and a null parent means that no cursor was lost.
    if (s->cursor || !parent) return;
    CnrNode* next = nullptr;
    // If row 4 of five records went, four remain and min(4, 3) picks the new last one. An emptied
    // level hands the cursor to its parent record; an emptied top level leaves none.
    if (!parent->children.empty())
        next = parent->children[std::min<size_t>(row, parent->children.size() - 1)];
    else if (parent != &s->root)
        next = parent;
    if (next) {
        s->cursor = next;
        next->Record()->flRecordAttr |= CRA_CURSORED;
    }
}

void SortLevel(CnrNode* parent, PFNCNRSORT compare, PVOID arg) {
    // The stable sort keeps records that compare equal in their present order, so sorting by one
    // key and then another keeps the first order within ties.
    std::stable_sort(parent->children.begin(), parent->children.end(),
                     [&](CnrNode* a, CnrNode* b) { return compare(a->Record(), b->Record(), arg) < 0; });
    Renumber(parent, 0);
    for (CnrNode* child : parent->children)
        if (!child->children.empty()) SortLevel(child, compare, arg);
}

// Case-blind searches fold letters as names are folded (doschars.h), so a
// typed small umlaut finds a name that begins with the capital one.
bool SameStart(const char* text, const char* wanted, size_t length, bool caseSensitive) {
    return caseSensitive ? std::strncmp(text, wanted, length) == 0 : platform::StartsFolded(text, wanted, length);
}

// A text shorter than the prefix fails at its NUL. Anywhere in the text
// means at the start of any of its characters.
bool TextMatches(const char* text, const SEARCHSTRING* search, size_t length) {
    // A missing text fails even an empty search string, while an empty text matches it.
    if (!text) return false;
    const bool caseSensitive = search->fsCaseSensitive;
    if (search->fsPrefix) return SameStart(text, search->pszSearch, length, caseSensitive);
    // The encoding sets the step of the loop, so a match cannot begin in the middle of a
    // multi-byte character.
    const bool utf8 = platform::IsUtf8(text);
    for (const char* at = text; *at; at += platform::CharSize(at, utf8))
        if (SameStart(at, search->pszSearch, length, caseSensitive)) return true;
    // Reached without a match; an empty text never enters the loop, so an empty search string is
    // accepted here.
    return length == 0;
}

const char* ViewText(const CnrState* s, const RECORDCORE* r, ULONG view) {
    // The bits are tried in a fixed order: a view with both CV_ICON and CV_NAME reads pszIcon.
    // Unlike CnrRecordText, this may answer null, which TextMatches handles.
    if (s->recordHeader == sizeof(MINIRECORDCORE) || (view & CV_ICON)) return r->pszIcon;
    if (view & CV_NAME) return r->pszName;
    if (view & CV_TREE) return r->pszTree;
    return r->pszText;
}

} // namespace

CnrNode* CnrNodeOf(CnrState* s, const RECORDCORE* record) {
    // Order codes such as CMA_FIRST travel in pointer parameters; values up to 0xffff are taken as
    // such and never looked up as records.
    if (IsPosition(record)) return nullptr;
    return CnrStoreFind(s, record);
}

const char* CnrRecordText(const CnrState* s, const RECORDCORE* r) {
    const char* text;
    ULONG view = s->info.flWindowAttr;
    if (s->recordHeader == sizeof(MINIRECORDCORE))
        text = r->pszIcon;
    else if (view & CV_ICON)
        text = r->pszIcon;
    else if (view & CV_NAME)
        text = r->pszName;
    else if (view & CV_TREE)
        text = r->pszTree;
    else
        text = r->pszText;
    return text ? text : "";
}

RECORDCORE* CnrAllocRecords(CnrState* s, ULONG cbExtra, ULONG count) {
    // The caller's extra bytes enlarge the slot, but cb below holds the header size alone. A count
    // of zero or a failed allocation gives null, and the loop then does nothing.
    RECORDCORE* first = CnrStoreAllocate(s, count, s->recordHeader + cbExtra);
    for (RECORDCORE* r = first; r; r = r->preccNextRecord) r->cb = s->recordHeader;
    return first;
}

BOOL CnrFreeRecords(CnrState* s, RECORDCORE** records, ULONG count) {
    if (!records) return FALSE;
    // The whole array is checked before anything is freed, so one unknown or still inserted record
    // refuses the call with all records intact.
    for (ULONG i = 0; i < count; ++i) {
        CnrNode* node = CnrNodeOf(s, records[i]);
        if (!node || node->inserted) return FALSE;
    }
    // A record named twice is freed once.
    for (ULONG i = 0; i < count; ++i)
        if (CnrNode* node = CnrNodeOf(s, records[i])) CnrStoreFree(s, node);
    return TRUE;
}

LONG CnrInsertRecords(CnrState* s, RECORDCORE* first, const RECORDINSERT* ins) {
    if (!first || !ins || ins->cRecordsInsert == 0) return 0;
    CnrNode* parent = &s->root;
    if (ins->pRecordParent) {
        parent = CnrNodeOf(s, ins->pRecordParent);
        if (!parent || !parent->inserted) return 0;
    }
    size_t pos;
    // pRecordOrder carries either a position code or the record to insert after, so it is compared
    // as a number first. Null counts as the end.
    uintptr_t order = reinterpret_cast<uintptr_t>(ins->pRecordOrder);
    if (order == CMA_FIRST) {
        pos = 0;
    } else if (order == CMA_END || order == 0) {
        pos = parent->children.size();
    } else {
        CnrNode* after = CnrNodeOf(s, ins->pRecordOrder);
        // The record to follow must be a child of the same parent, or its row would be an index
        // into another level.
        if (!after || !after->inserted || after->parent != parent) return 0;
        pos = after->row + 1;
    }
    std::vector<CnrNode*> nodes;
    // The reservation is capped because the count is the caller's and the chain has not been
    // walked yet; the vector still grows beyond it if needed.
    nodes.reserve(std::min<ULONG>(ins->cRecordsInsert, 0x10000));
    RECORDCORE* r = first;
    for (ULONG i = 0; i < ins->cRecordsInsert; ++i) {
        CnrNode* node = CnrNodeOf(s, r);
        // A chain shorter than the count ends in null, which finds no node. Nothing has been
        // linked yet, so returning here needs no undoing.
        if (!node || node->inserted) return 0;
        nodes.push_back(node);
        r = r->preccNextRecord;
    }
    // The last row is inclusive: three records at position 2 are announced as rows 2 to 4. The
    // count is at least one here, so the range is never empty.
    s->model->BeginInsert(parent, int(pos), int(pos + nodes.size() - 1));
    for (CnrNode* node : nodes) {
        node->parent = parent;
        node->inserted = true;
    }
    parent->children.insert(parent->children.begin() + pos, nodes.begin(), nodes.end());
    Renumber(parent, pos);
    s->info.cRecords += ULONG(nodes.size());
    s->model->EndInsert();
    CnrNoteInserted(s, nodes, ins->fInvalidateRecord);
    return LONG(s->info.cRecords);
}

LONG CnrRemoveRecords(CnrState* s, RECORDCORE** records, ULONG count, ULONG flags) {
    const bool free = flags & CMA_FREE;
    // No array or a zero count means every record, announced to the model as one reset rather than
    // as row ranges.
    if (!records || count == 0) {
        s->model->BeginReset();
        for (CnrNode* node : s->root.children) Release(s, node, free);
        s->root.children.clear();
        s->info.cRecords = 0;
        s->cursor = nullptr;
        s->measuredWidth = 0;
        s->widthStale = false;
        s->model->EndReset();
        CnrSyncFromRecords(s);
        CnrScheduleLayout(s);
        return 0;
    }
    // The set also drops duplicates, so a record named twice is released and counted once.
    std::unordered_set<const CnrNode*> set;
    for (ULONG i = 0; i < count; ++i) {
        CnrNode* node = CnrNodeOf(s, records[i]);
        if (!node || !node->inserted) return -1;
        // The removal goes by the node's row: a broken tree would take
        // another record with it.
        CORE_CHECK(node->row < node->parent->children.size() && node->parent->children[node->row] == node);
        set.insert(node);
    }
    // A record removed with its parent goes with the parent.
    std::vector<CnrNode*> nodes;
    // If a record and its child are both named, only the record is listed; Release takes the child
    // along and counts both.
    for (const CnrNode* node : set)
        if (!HasAncestorIn(node, set)) nodes.push_back(const_cast<CnrNode*>(node));
    // Rows descend within each parent, so erasing a run leaves the rows of the runs still to come
    // valid.
    std::sort(nodes.begin(), nodes.end(), [](const CnrNode* a, const CnrNode* b) {
        return a->parent != b->parent ? a->parent < b->parent : a->row > b->row;
    });
    CnrNode* cursorParent = nullptr;
    uint32_t cursorRow = 0;
    // Rows 7, 6, 5 and 2 under one parent become two removals, 5 to 7 and then 2 to 2. The model
    // gets one notice for each run.
    for (size_t i = 0; i < nodes.size();) {
        // A run of neighbours under one parent, highest rows first.
        size_t j = i + 1;
        while (j < nodes.size() && nodes[j]->parent == nodes[i]->parent && nodes[j]->row + 1 == nodes[j - 1]->row) ++j;
        CnrNode* parent = nodes[i]->parent;
        const uint32_t lo = nodes[j - 1]->row, hi = nodes[i]->row;
        s->model->BeginRemove(parent, int(lo), int(hi));
        for (uint32_t row = lo; row <= hi; ++row) {
            CnrNode* node = parent->children[row];
            // Kept only to see whether Release cleared the cursor. It may point at freed memory
            // afterwards, so it is tested for null and not followed.
            CnrNode* cursor = s->cursor;
            s->info.cRecords -= Release(s, node, free);
            if (cursor && !s->cursor) {
                cursorParent = parent;
                cursorRow = lo;
            }
        }
        // The vector still holds pointers to the released nodes until this erase, so nothing may
        // follow them in between.
        parent->children.erase(parent->children.begin() + lo, parent->children.begin() + hi + 1);
        Renumber(parent, lo);
        s->model->EndRemove();
        i = j;
    }
    // The parent is still in the tree: nodes with a removed ancestor were left out of the list.
    ReplaceCursor(s, cursorParent, cursorRow);
    CnrSyncFromRecords(s);
    if (flags & CMA_INVALIDATE) CnrTextsChanged(s);
    return LONG(s->info.cRecords);
}

// Frees everything without telling the model or asking for a layout, unlike removing all records
// through CnrRemoveRecords.
void CnrDestroyRecords(CnrState* s) {
    for (CnrNode* node : s->root.children) Release(s, node, true);
    s->root.children.clear();
    s->info.cRecords = 0;
    s->cursor = nullptr;
}

RECORDCORE* CnrQueryRecord(CnrState* s, RECORDCORE* from, ULONG cmd) {
    const std::vector<CnrNode*>* level = &s->root.children;
    CnrNode* node = nullptr;
    // CMA_FIRST ignores from and answers from the top level; the other commands need an inserted
    // record and use its own level.
    if (cmd != CMA_FIRST) {
        node = CnrNodeOf(s, from);
        if (!node || !node->inserted) return nullptr;
        level = &node->parent->children;
    }
    switch (cmd) {
    case CMA_FIRST: return level->empty() ? nullptr : level->front()->Record();
    case CMA_NEXT: return node->row + 1 < level->size() ? (*level)[node->row + 1]->Record() : nullptr;
    case CMA_PREV: return node->row > 0 ? (*level)[node->row - 1]->Record() : nullptr;
    case CMA_FIRSTCHILD: return node->children.empty() ? nullptr : node->children.front()->Record();
    default: return nullptr;
    }
}

CnrNode* CnrNextInTree(CnrState* s, CnrNode* node) {
    if (!node->children.empty()) return node->children.front();
    // Without children, the walk climbs until some ancestor has a next sibling: after the last
    // child of the first record comes the second record. Reaching the root ends it.
    for (; node != &s->root; node = node->parent)
        if (node->row + 1 < node->parent->children.size()) return node->parent->children[node->row + 1];
    return nullptr;
}

RECORDCORE* CnrQueryEmphasis(CnrState* s, RECORDCORE* after, ULONG mask) {
    CnrNode* node;
    if (reinterpret_cast<uintptr_t>(after) == CMA_FIRST) {
        // The cursor is known directly, so this exact mask needs no walk. A mask with further bits
        // goes through the tree.
        if (mask == CRA_CURSORED) return s->cursor ? s->cursor->Record() : nullptr;
        node = s->root.children.empty() ? nullptr : s->root.children.front();
    } else {
        CnrNode* from = CnrNodeOf(s, after);
        if (!from || !from->inserted) return nullptr;
        // The search starts behind the given record, so passing each answer back in lists all
        // matches in tree order.
        node = CnrNextInTree(s, from);
    }
    for (; node; node = CnrNextInTree(s, node))
        if ((node->Record()->flRecordAttr & mask) == mask) return node->Record();
    return nullptr;
}

void CnrSortRecords(CnrState* s, PFNCNRSORT compare, PVOID arg) {
    if (!compare) return;
    s->model->BeginLayout();
    SortLevel(&s->root, compare, arg);
    s->model->EndLayout();
    CnrSyncFromRecords(s);
    CnrScheduleLayout(s);
}

BOOL CnrArrangeRecords(CnrState* s, PFNCNRARRANGE arrange, PVOID arg) {
    if (!arrange) return FALSE;
    std::vector<CnrNode*>& level = s->root.children;
    const size_t count = level.size();
    std::vector<RECORDCORE*> records(count);
    for (size_t i = 0; i < count; ++i) records[i] = level[i]->Record();
    // Each entry starts at count, which is no valid index, so a place the caller's function leaves
    // unset is refused below.
    std::vector<ULONG> order(count, ULONG(count));
    arrange(records.data(), order.data(), ULONG(count), arg);
    // Every index once, or the order stays as it was.
    std::vector<bool> seen(count);
    std::vector<CnrNode*> arranged(count);
    for (size_t i = 0; i < count; ++i) {
        // order[i] is the old index of the record that goes to place i: {2, 0, 1} puts the third
        // record first. Children move along with their records.
        const ULONG from = order[i];
        // With count entries, all in range and none repeated, each record is placed exactly once.
        if (from >= count || seen[from]) return FALSE;
        seen[from] = true;
        arranged[i] = level[from];
    }
    s->model->BeginLayout();
    level.swap(arranged);
    Renumber(&s->root, 0);
    s->model->EndLayout();
    CnrSyncFromRecords(s);
    CnrScheduleLayout(s);
    return TRUE;
}

RECORDCORE* CnrSearchString(CnrState* s, const SEARCHSTRING* search, RECORDCORE* after) {
    if (!search || !search->pszSearch) return nullptr;
    const std::vector<CnrNode*>& level = s->root.children;
    size_t from = 0;
    if (reinterpret_cast<uintptr_t>(after) != CMA_FIRST) {
        CnrNode* node = CnrNodeOf(s, after);
        if (!node || !node->inserted || node->parent != &s->root) return nullptr;
        // The search resumes behind the given record, among top-level records only; children are
        // not searched.
        from = node->row + 1;
    }
    const size_t length = std::strlen(search->pszSearch);
    // The records lie far apart: the next ones are asked for well ahead, the
    // line of the text pointers too.
    constexpr size_t Ahead = 32;
    for (size_t i = from; i < level.size(); ++i) {
        if (i + Ahead < level.size()) {
            const RECORDCORE* ahead = level[i + Ahead]->Record();
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->pszText);
        }
        // The view comes from the search request, so the text tested may differ from the one the
        // window shows.
        if (TextMatches(ViewText(s, level[i]->Record(), search->usView), search, length)) return level[i]->Record();
    }
    return nullptr;
}
