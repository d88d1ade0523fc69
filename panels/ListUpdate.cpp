// Updating a file list in place.
#include "panels/ListUpdate.h"

#include "panels/PathText.h"
#include "panels/SortViews.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// New records are put in their place one by one up to this many; more are
// inserted together and the list sorted once.
constexpr size_t PlacedOneByOne = 64;
// Records per removal, invalidation and allocation message (counts are
// 16-bit there).
constexpr size_t Chunk = 16384;

// What the list shows of one entry of the directory.
struct Entry {
    FDATE date;
    FTIME time;
    ULONGLONG size;
    ULONG attributes;
};

// The entry's name as the record holds it, without a directory's "\".
std::string_view KeyOf(const FileRecord* r) {
    size_t length = strlen(r->name);
    if (length > 0 && r->name[length - 1] == '\\') --length;
    return std::string_view(r->name, length);
}

// Names looked up by a record's key without making a string of it.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

using Entries = std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>;

// The search's attribute rule: hidden, system and directory entries only
// when the filter has their bit.
bool PassesFilter(ULONG attributes, ULONG filter) {
    return (attributes & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY) & ~filter) == 0;
}

FILEFINDBUF3 SearchEntry(const std::string& name, const Entry& e) {
    FILEFINDBUF3 f{};
    f.fdateLastWrite = e.date;
    f.ftimeLastWrite = e.time;
    f.cbFile = e.size;
    f.attrFile = e.attributes;
    f.cchName = UCHAR(std::min<size_t>(name.size(), 255));
    CopyText(f.achName, sizeof f.achName, name.c_str());
    return f;
}

bool DirectoryOf(ULONG attributes) { return attributes & FILE_DIRECTORY; }

bool Differs(const FileRecord* r, const Entry& e) {
    USHORT year = USHORT(e.date.year + 80);
    if (year > 99) year = USHORT(year - 100);
    return r->size != e.size || r->attributes != e.attributes || r->day != e.date.day || r->month != e.date.month ||
           r->year != year || r->hour != e.time.hours || r->minute != e.time.minutes || r->twoSeconds != e.time.twosecs;
}

// "X:" and the list's directory: the start of every path of the list.
void ListDirectory(const FileList* list, char out[PathSize]) {
    const char letter[3] = {char(list->drive + 0x40), ':', '\0'};
    CopyText(out, PathSize, letter);
    AppendText(out, PathSize, list->directory);
}

// Every entry of the directory through the filter; answers the search's
// result (NO_ERROR when it read to the end).
APIRET ReadDirectory(const FileList* list, ULONG filter, Entries* entries) {
    char pattern[PathSize];
    ListDirectory(list, pattern);
    if (!AppendText(pattern, sizeof pattern, "\\*.*")) return ERROR_FILENAME_EXCED_RANGE;
    std::unique_ptr<char[]> buffer(new char[FindBufferSize]);
    HDIR handle = HDIR_CREATE;
    ULONG count = FindBatchSize;
    APIRET rc = DosFindFirst(pattern, &handle, filter, buffer.get(), FindBufferSize, &count, FIL_STANDARD);
    const bool searching = rc == NO_ERROR;
    while (rc == NO_ERROR) {
        auto* f = reinterpret_cast<FILEFINDBUF3*>(buffer.get());
        for (ULONG i = 0; i < count; ++i) {
            if (strcmp(f->achName, ".") != 0)
                (*entries)[f->achName] = {f->fdateLastWrite, f->ftimeLastWrite, f->cbFile, f->attrFile};
            f = reinterpret_cast<FILEFINDBUF3*>(reinterpret_cast<char*>(f) + f->oNextEntryOffset);
        }
        rc = count == FindBatchSize ? DosFindNext(handle, buffer.get(), FindBufferSize, &count) : ERROR_NO_MORE_FILES;
    }
    if (searching) DosFindClose(handle);
    return rc == ERROR_NO_MORE_FILES ? NO_ERROR : rc;
}

// The records in item order.
std::vector<FileRecord*> Records(HWND container) {
    std::vector<FileRecord*> records;
    for (auto* r = static_cast<FileRecord*>(
             WinSendMsg(container, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
         r;
         r = static_cast<FileRecord*>(WinSendMsg(container, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))))
        records.push_back(r);
    return records;
}

// The changes found by comparing records with entries, then carried out in
// the container.
class Update {
public:
    explicit Update(FileList* list) : list_(list) {}

    // The records in item order; walked once, when first asked for.
    const std::vector<FileRecord*>& Existing() {
        if (!walked_) records_ = Records(list_->container);
        walked_ = true;
        return records_;
    }

    // The record's entry: unchanged, rewritten, or gone and come anew.
    void Compare(FileRecord* r, const std::string& name, const Entry& e) {
        if (DirectoryOf(r->attributes) != DirectoryOf(e.attributes)) {
            Gone(r);
            Arrived(name, e);
        } else if (Differs(r, e)) {
            Rewrite(r, name, e);
        }
    }
    void Gone(FileRecord* r) { gone_.push_back(&r->core); }
    void Arrived(const std::string& name, const Entry& e) { arrived_.push_back(SearchEntry(name, e)); }

    ListUpdateCounts Apply() {
        ListUpdateCounts counts{ULONG(gone_.size()), 0, ULONG(changed_.size())};
        Invalidate();
        Remove();
        counts.added = Insert();
        return counts;
    }

private:
    // The list keeps the totals of all records and of the selected ones as
    // the records change: a record counts with its size, or stops counting.
    void Count(const FileRecord* r, bool in) {
        ListingTotals* totals[] = {&list_->totals, r->core.flRecordAttr & CRA_SELECTED ? &list_->selected : nullptr};
        for (ListingTotals* t : totals) {
            if (!t) continue;
            t->count = in ? t->count + 1 : t->count - 1;
            t->bytes = in ? t->bytes + r->size : t->bytes - r->size;
        }
    }

    void Rewrite(FileRecord* r, const std::string& name, const Entry& e) {
        const ULONG kept = r->core.flRecordAttr & (CRA_SELECTED | CRA_CURSORED | CRA_SOURCE | CRA_TARGET);
        FILEFINDBUF3 f = SearchEntry(name, e);
        Count(r, false);
        list_->FillRecord(r, &f);
        r->core.flRecordAttr |= kept;
        Count(r, true);
        changed_.push_back(&r->core);
    }

    void Invalidate() {
        for (size_t i = 0; i < changed_.size(); i += Chunk) {
            USHORT n = USHORT(std::min(Chunk, changed_.size() - i));
            WinSendMsg(list_->container, CM_INVALIDATERECORD, &changed_[i], MPFROM2SHORT(n, CMA_TEXTCHANGED));
        }
    }

    void Remove() {
        for (PRECORDCORE r : gone_) Count(reinterpret_cast<FileRecord*>(r), false);
        for (size_t i = 0; i < gone_.size(); i += Chunk) {
            USHORT n = USHORT(std::min(Chunk, gone_.size() - i));
            WinSendMsg(list_->container, CM_REMOVERECORD, &gone_[i], MPFROM2SHORT(n, CMA_FREE | CMA_INVALIDATE));
        }
        if (!walked_) return;
        std::vector<PRECORDCORE> gone(gone_.begin(), gone_.end());
        std::sort(gone.begin(), gone.end());
        std::erase_if(records_, [&](FileRecord* r) { return std::binary_search(gone.begin(), gone.end(), &r->core); });
    }

    // Records for the arrived entries; the ones Fill would leave out are
    // freed again. Answers the number inserted.
    ULONG Insert() {
        const USHORT extra = USHORT(sizeof(FileRecord) - offsetof(FileRecord, name));
        std::vector<FileRecord*> made;
        for (size_t i = 0; i < arrived_.size(); i += Chunk) {
            USHORT n = USHORT(std::min(Chunk, arrived_.size() - i));
            auto* r = static_cast<FileRecord*>(
                WinSendMsg(list_->container, CM_ALLOCRECORD, MPFROMSHORT(extra), MPFROMSHORT(n)));
            for (USHORT k = 0; r && k < n; ++k) {
                auto* next = reinterpret_cast<FileRecord*>(r->core.preccNextRecord);
                if (list_->FillRecord(r, &arrived_[i + k])) {
                    made.push_back(r);
                    Count(r, true);
                } else {
                    Free(r);
                }
                r = next;
            }
        }
        if (made.size() <= PlacedOneByOne && !NeedsSort())
            for (FileRecord* r : made) InsertInPlace(r);
        else
            InsertAndSort(made);
        return ULONG(made.size());
    }

    void Free(FileRecord* r) {
        PRECORDCORE one = &r->core;
        WinSendMsg(list_->container, CM_FREERECORD, &one, MPFROMSHORT(1));
    }

    // A rewritten record may have left its place when the list is sorted by
    // age or size.
    bool NeedsSort() const {
        ULONG order = (list_->sortType - 1) % 4 + 1;
        return !changed_.empty() && (order == SortAgeAscending || order == SortSizeAscending);
    }

    void InsertInPlace(FileRecord* r) {
        PVOID argument = nullptr;
        PFNCNRSORT compare = SortComparator(list_->sortType, &argument);
        Existing();
        auto at = compare ? std::upper_bound(
                                records_.begin(), records_.end(), r,
                                [&](FileRecord* a, FileRecord* b) { return compare(&a->core, &b->core, argument) < 0; })
                          : records_.end();
        RECORDINSERT insert{};
        insert.cb = sizeof insert;
        insert.pRecordOrder =
            at == records_.begin() ? reinterpret_cast<PRECORDCORE>(uintptr_t(CMA_FIRST)) : &(*(at - 1))->core;
        insert.fInvalidateRecord = TRUE;
        insert.zOrder = CMO_TOP;
        insert.cRecordsInsert = 1;
        r->core.preccNextRecord = nullptr;
        WinSendMsg(list_->container, CM_INSERTRECORD, r, &insert);
        records_.insert(at, r);
    }

    void InsertAndSort(const std::vector<FileRecord*>& made) {
        for (size_t i = 0; i < made.size(); ++i)
            made[i]->core.preccNextRecord = i + 1 < made.size() ? &made[i + 1]->core : nullptr;
        if (!made.empty()) {
            RECORDINSERT insert{};
            insert.cb = sizeof insert;
            insert.pRecordOrder = reinterpret_cast<PRECORDCORE>(uintptr_t(CMA_END));
            insert.fInvalidateRecord = TRUE;
            insert.zOrder = CMO_TOP;
            insert.cRecordsInsert = ULONG(made.size());
            WinSendMsg(list_->container, CM_INSERTRECORD, made.front(), &insert);
        }
        ApplySortType(list_, list_->sortType);
    }

    FileList* list_;
    bool walked_ = false;
    std::vector<FileRecord*> records_;
    std::vector<PRECORDCORE> gone_;
    std::vector<PRECORDCORE> changed_;
    std::vector<FILEFINDBUF3> arrived_;
};

// The entry of one name, or false when the directory has none the filter
// lets through (or the name cannot be an OS/2 name).
bool ReadEntry(const FileList* list, ULONG filter, const char* name, Entry* entry) {
    if (strchr(name, '\\') || !strcmp(name, ".") || !strcmp(name, "..")) return false;
    char path[PathSize];
    ListDirectory(list, path);
    if (!AppendText(path, sizeof path, "\\") || !AppendText(path, sizeof path, name)) return false;
    FILESTATUS3 status{};
    if (DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status) != NO_ERROR) return false;
    if (!PassesFilter(status.attrFile, filter)) return false;
    *entry = {status.fdateLastWrite, status.ftimeLastWrite, status.cbFile, status.attrFile};
    return true;
}

// The record of an entry name, found by the container itself: the first
// record whose text begins with the name and is the name (a directory's
// with its "\").
FileRecord* RecordNamed(HWND container, const std::string& name) {
    SEARCHSTRING search{sizeof search, const_cast<char*>(name.c_str()), TRUE, TRUE, CV_TEXT};
    MPARAM after = MPFROMLONG(CMA_FIRST);
    for (;;) {
        MRESULT found = WinSendMsg(container, CM_SEARCHSTRING, &search, after);
        if (!found || found == reinterpret_cast<MRESULT>(intptr_t(-1))) return nullptr;
        auto* r = static_cast<FileRecord*>(found);
        if (KeyOf(r) == name) return r;
        after = r;
    }
}

} // namespace

ListUpdateCounts UpdateWholeList(FileList* list, ULONG attributeFilter) {
    Entries entries;
    APIRET rc = ReadDirectory(list, attributeFilter, &entries);
    list->notShown = 0;
    list->listingError = rc;
    Update update(list);
    for (FileRecord* r : update.Existing()) {
        std::string_view key = KeyOf(r);
        auto found = entries.find(key);
        if (found != entries.end()) {
            update.Compare(r, found->first, found->second);
            entries.erase(found);
        } else if (rc == NO_ERROR || key != "..") {
            update.Gone(r);
        }
    }
    for (const auto& [name, entry] : entries) update.Arrived(name, entry);
    return update.Apply();
}

ListUpdateCounts UpdateNamedEntries(FileList* list, ULONG attributeFilter, const char* names, ULONG count) {
    struct Named {
        bool present;
        Entry entry;
    };
    std::unordered_map<std::string, Named, NameHash, std::equal_to<>> named;
    for (ULONG i = 0; i < count; ++i, names += strlen(names) + 1) {
        // An entry Fill would leave out and count: the whole list is read again.
        if (!EntryPathFits(list->directory, names)) return UpdateWholeList(list, attributeFilter);
        Named n{false, {}};
        n.present = ReadEntry(list, attributeFilter, names, &n.entry);
        named[names] = n;
    }
    Update update(list);
    for (const auto& [name, n] : named) {
        FileRecord* r = RecordNamed(list->container, name);
        if (r && n.present)
            update.Compare(r, name, n.entry);
        else if (r)
            update.Gone(r);
        else if (n.present)
            update.Arrived(name, n.entry);
    }
    return update.Apply();
}
