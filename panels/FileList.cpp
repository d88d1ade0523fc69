// The file list: reading the source directory into the files container.
#include "panels/FileList.h"

#include "fileops/ReportError.h"
#include "fileops/TaskThread.h"
#include "panels/PathText.h"
#include "panels/RecordSupply.h"
#include "panels/SortKeys.h"
#include "panels/SortViews.h"
#include "panels/StatusArea.h"
#include "platform/bseerr.h"
#include "platform/dosdrive.h"
#include "platform/dosfile.h"
#include "platform/fileicon.h"
#include "platform/pmmsgbox.h"
#include "platform/pmstatic.h"
#include "resources/dvIDs.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// The columns point straight at these texts through pTitleData, so they must outlive every
// listing. Each column's title is marked read-only in InsertColumns, which is why the const may be
// cast away there.
const char FileNameTitle[] = "File Name";
const char FileSizeTitle[] = "File Size";
const char DetailTitle[] = "Attrib    Date     Time";

// Walks in item order, the order the list shows. With CMA_FIRST the from argument is not used, so
// callers pass null; with CMA_NEXT it must be a record still in the container.
FileRecord* QueryRecord(HWND container, FileRecord* from, USHORT command) {
    return static_cast<FileRecord*>(WinSendMsg(container, CM_QUERYRECORD, from, MPFROM2SHORT(command, CMA_ITEMORDER)));
}

// Writes exactly two characters and no NUL, so it can fill a slot inside a longer text. Only the
// last two digits survive: 7 gives "07", 103 gives "03".
void TwoDigits(char* out, ULONG value) {
    out[0] = char('0' + value / 10 % 10);
    out[1] = char('0' + value % 10);
}

// A leading digit of 0 shows as a blank.
void BlankedTwoDigits(char* out, ULONG value) {
    TwoDigits(out, value);
    if (out[0] == '0') out[0] = ' ';
}

// Fills exactly eight characters, with hyphens at offsets 2 and 5. Only a month or day in first
// place has its zero blanked; a leading year keeps it. 7 March 2003 is " 3-07-03" for format 0, "
// 7-03-03" for 1 and "03-03-07" for 2.
void PutDate(char* out, const FileRecord* r, ULONG dateFormat) {
    out[2] = '-';
    out[5] = '-';
    switch (dateFormat) {
    case 0:
        BlankedTwoDigits(out, r->month);
        TwoDigits(out + 3, r->day);
        TwoDigits(out + 6, r->year);
        break;
    case 1:
        BlankedTwoDigits(out, r->day);
        TwoDigits(out + 3, r->month);
        TwoDigits(out + 6, r->year);
        break;
    case 2:
        TwoDigits(out, r->year);
        TwoDigits(out + 3, r->month);
        TwoDigits(out + 6, r->day);
        break;
    default:
        TwoDigits(out, r->year);
        TwoDigits(out + 3, r->day);
        TwoDigits(out + 6, r->month);
        break;
    }
}

// A null record array with a count of 0 means every record, so a whole list is refreshed with one
// message however long it is.
void InvalidateAll(HWND container, USHORT how) {
    WinSendMsg(container, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, how));
}

// sourcePath from the source drive and a path without drive ("" is the root).
void SetSourcePath(PCSZ path) {
    // Drives count from 1, so adding 0x40 gives the letter: 3 becomes 'C'. On that drive "\WORK"
    // becomes "C:\WORK", and the empty root path becomes "C:\" rather than a bare "C:".
    const char drive[3] = {char(AppState.sourceDrive + 0x40), ':', '\0'};
    CopyText(AppState.sourcePath, sizeof AppState.sourcePath, drive);
    AppendText(AppState.sourcePath, sizeof AppState.sourcePath, path[0] ? path : "\\");
}

} // namespace

// The blanks are laid down first and the parts written over them at fixed offsets: attributes at
// 0, date at 6, time at 16, NUL at 24. An archived file of 7 March 1995, 15:05, in format 0 reads
// "---a   3-07-95   3:05p  ".
void BuildDetailText(FileRecord* r, ULONG dateFormat) {
    char* d = r->detailText;
    std::memset(d, ' ', DetailTextSize - 1);
    d[0] = r->attributes & FILE_READONLY ? 'r' : '-';
    d[1] = r->attributes & FILE_HIDDEN ? 'h' : '-';
    d[2] = r->attributes & FILE_SYSTEM ? 's' : '-';
    d[3] = r->attributes & FILE_ARCHIVED ? 'a' : '-';
    PutDate(d + 6, r, dateFormat);
    // Hours 0 and 12 both leave remainder 0 and must show as 12: hour 0 gives "12" with "a", hour
    // 12 gives "12" with "p", hour 15 gives " 3" with "p".
    ULONG hour = r->hour % 12;
    BlankedTwoDigits(d + 16, hour ? hour : 12);
    d[18] = ':';
    TwoDigits(d + 19, r->minute);
    d[21] = r->hour < 12 ? 'a' : 'p';
    d[24] = '\0';
}

// Prepares what stays the same from one listing to the next: the two insertion requests, the
// search buffer and the number of bytes each record needs beyond the container's own record core.
// No directory is read here; that takes SetDirectory and then Fill.
FileList::FileList(HWND container, ULONG drive)
    : container(container), drive(drive), cnrInfo{},
      sortType(1), countryInfo{}, directory{}, pattern{}, totals{}, selected{}, notShown(0), listingError(0),
      parentListed(false), listedDirectory(nullptr), searchHandle(HDIR_SYSTEM), entriesPerCall(FindBatchSize),
      lastResult(0), searchBuffer(new char[FindBufferSize]),
      recordExtraSize(USHORT(sizeof(FileRecord) - offsetof(FileRecord, name))), recordInsert{}, fieldInsert{} {
    // The container allocates a RECORDCORE plus recordExtraSize bytes, and the code casts between
    // the two record types. Padding or a field placed ahead of name would make that size too small
    // for a FileRecord.
    static_assert(offsetof(FileRecord, name) == sizeof(RECORDCORE), "our fields follow the record core");
    COUNTRYCODE country{0, 0};
    ULONG length = 0;
    // Without country information the date falls back to month-day-year.
    if (DosQueryCtryInfo(sizeof countryInfo, &country, &countryInfo, &length) != NO_ERROR) countryInfo.fsDateFmt = 0;
    DosSetDefaultDisk(drive);

    recordInsert.cb = sizeof recordInsert;
    recordInsert.pRecordOrder = reinterpret_cast<PRECORDCORE>(uintptr_t(CMA_END));
    recordInsert.pRecordParent = nullptr;
    // The one insertion of a listing lays the list out.
    recordInsert.fInvalidateRecord = TRUE;
    recordInsert.zOrder = CMO_TOP;
    fieldInsert.cb = sizeof fieldInsert;
    fieldInsert.pFieldInfoOrder = reinterpret_cast<PFIELDINFO>(uintptr_t(CMA_FIRST));
    fieldInsert.fInvalidateFieldInfo = TRUE;
    // Must equal the number of column descriptions InsertColumns allocates and fills.
    fieldInsert.cFieldInfoInsert = 3;

    cnrInfo.cb = sizeof cnrInfo;
    cnrInfo.flWindowAttr = CV_TEXT;
    cnrInfo.cyLineSpacing = 0;
    WinSendMsg(container, CM_SETCNRINFO, &cnrInfo, MPFROMLONG(CMA_FLWINDOWATTR | CMA_LINESPACING));
}

FileList::~FileList() { delete[] searchBuffer; }

// Clear comes last and frees every record and its texts, so path must not be taken from a record's
// directory or name. EnterDirectory passes a copy of its own for this reason.
void FileList::SetDirectory(PCSZ path, ULONG newDrive) {
    drive = newDrive;
    DosSetDefaultDisk(drive);
    // The root is the empty directory; "\.." (the parent of the root) and "\"
    // mean the root too, so the buffer never ends in a backslash.
    if (!path || std::strcmp(path, "\\") == 0 || (std::strlen(path) == 3 && path[1] == '.' && path[2] == '.'))
        directory[0] = '\0';
    else
        CopyText(directory, sizeof directory, path);
    Clear();
}

// The order matters: the records go first, since they point into names, and only then are the
// names released. listedDirectory is one of those texts too, so it is reset for the next listing
// to store its own.
void FileList::Clear() {
    pattern[0] = '\0';
    totals = {0, 0};
    selected = {0, 0};
    WinSendMsg(container, CM_REMOVEDETAILFIELDINFO, nullptr, MPFROM2SHORT(0, CMA_FREE));
    WinSendMsg(container, CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE));
    // No record points into the names any more.
    names.Clear();
    listedDirectory = nullptr;
}

// Stores the directory once and hands the same text to each record of the listing, so a long path
// costs its length once and not once per entry. A null result makes FillRecord reject the record.
PCSZ FileList::ListedDirectory() {
    if (!listedDirectory) listedDirectory = names.Keep(directory, std::strlen(directory));
    return listedDirectory;
}

// The container allocates the three descriptions as a linked chain, which is filled in order
// through pNextFieldInfo and inserted from its head. If the allocation fails, no columns are added
// and Fill carries on.
void FileList::InsertColumns() {
    auto* field = static_cast<PFIELDINFO>(WinSendMsg(container, CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(3), nullptr));
    if (!field) return;
    PFIELDINFO first = field;
    // CFA_OWNER is set on the name column alone; it makes the container ask its owner to draw the
    // cell, which is how DrawFileListItem gets to colour directories.
    field->flData = CFA_OWNER | CFA_STRING | CFA_HORZSEPARATOR | CFA_LEFT;
    field->flTitle = CFA_LEFT | CFA_FITITLEREADONLY;
    field->pTitleData = const_cast<char*>(FileNameTitle);
    field->offStruct = offsetof(FileRecord, name);
    field = field->pNextFieldInfo;
    field->flData = CFA_ULONGLONG | CFA_HORZSEPARATOR | CFA_RIGHT;
    field->flTitle = CFA_CENTER | CFA_FITITLEREADONLY;
    field->pTitleData = const_cast<char*>(FileSizeTitle);
    field->offStruct = offsetof(FileRecord, size);
    field->cxWidth = 0;
    field = field->pNextFieldInfo;
    field->flData = CFA_STRING | CFA_HORZSEPARATOR | CFA_LEFT;
    field->flTitle = CFA_LEFT | CFA_FITITLEREADONLY;
    field->pTitleData = const_cast<char*>(DetailTitle);
    // A string column expects a pointer to text at its offset, not the characters themselves. The
    // offset is therefore that of detailTextPtr, which FillRecord aims at the record's own
    // detailText.
    field->offStruct = offsetof(FileRecord, detailTextPtr);
    WinSendMsg(container, CM_INSERTDETAILFIELDINFO, first, &fieldInsert);
}

// Runs in three stages: search the directory in batches, convert the entries into records gathered
// in listed, then insert them all at once. It adds to whatever the container and the totals
// already hold, so a fresh listing needs Clear first.
void FileList::Fill(ULONG attributeFilter) {
    searchHandle = HDIR_SYSTEM;
    InsertColumns();
    entriesPerCall = FindBatchSize;
    lastResult = 0;
    notShown = 0;
    listingError = NO_ERROR;
    parentListed = false;
    // The list's own drive, not whatever the default drive became meanwhile
    // (a dialog's tree of another drive moves it). A directory too long for
    // the pattern cannot be searched.
    const char letter[3] = {char(drive + 0x40), ':', '\0'};
    CopyText(pattern, sizeof pattern, letter);
    AppendText(pattern, sizeof pattern, directory);
    const size_t end = std::strlen(pattern);
    if (!AppendText(pattern, sizeof pattern, "\\*.*"))
        lastResult = ERROR_FILENAME_EXCED_RANGE;
    else
        lastResult = DosFindFirst(pattern, &searchHandle, attributeFilter, searchBuffer, FindBufferSize,
                                  &entriesPerCall, FIL_STANDARD);
    // Cuts the wildcard off again, leaving the drive and directory, whether or not the search
    // could start.
    pattern[end] = '\0';
    const bool searching = lastResult == NO_ERROR;
    RecordSupply supply(container, recordExtraSize);
    while (lastResult == NO_ERROR) {
        ConvertBatch(reinterpret_cast<PFILEFINDBUF3>(searchBuffer), entriesPerCall, &supply);
        // A batch that is not full is taken as the last one, which saves a search call. With 250
        // entries the calls return 100, 100 and 50, and the 50 ends the loop with result 1. With
        // exactly 200, a third call reports that no more files exist.
        if (entriesPerCall == FindBatchSize)
            lastResult = DosFindNext(searchHandle, searchBuffer, FindBufferSize, &entriesPerCall);
        else
            lastResult = 1;
    }
    // Only a search that started has a handle to close; lastResult has changed by now, so the
    // outcome of the first call was remembered.
    if (searching) DosFindClose(searchHandle);
    // The end of the entries is no failure; the root of an empty drive has none.
    if (lastResult != 1 && lastResult != ERROR_NO_MORE_FILES) listingError = lastResult;
    // Needed only below the root, and only when the search broke off before ".." came up;
    // parentListed prevents a second parent entry.
    if (listingError && directory[0] && !parentListed) ConvertParentEntry(&supply);
    supply.FreeRest();
    InsertListed();
    // A Home key press sent to the container puts the cursor on the first record. It must follow
    // the insertion, as there may be no record to land on before.
    WinSendMsg(container, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_HOME));
}

// Entries the record accepts are kept; a rejected entry leaves its record
// for the next one. A batch the container gives no records for is dropped.
void FileList::ConvertBatch(PFILEFINDBUF3 entries, ULONG count, RecordSupply* supply) {
    PFILEFINDBUF3 entry = entries;
    for (ULONG i = 0; i < count; ++i) {
        FileRecord* record = supply->Next();
        if (!record) return;
        if (FillRecord(record, entry)) {
            supply->Keep();
            listed.push_back(&record->core);
            ++totals.count;
            totals.bytes += record->size;
        }
        // Entries vary in length with their names, so the next one is found by its stored offset
        // and not by array indexing. This step is also taken for rejected entries.
        entry = reinterpret_cast<PFILEFINDBUF3>(reinterpret_cast<char*>(entry) + entry->oNextEntryOffset);
    }
}

// The listing in the order of the sort type, in one insertion that lays the
// list out once. Records that were in the container before are sorted in
// with the new ones.
void FileList::InsertListed() {
    CNRINFO info{};
    WinSendMsg(container, CM_QUERYCNRINFO, &info, MPFROMSHORT(sizeof info));
    // Must be read before the insertion, since afterwards the count would include the new records
    // and every listing would be sorted a second time.
    const ULONG before = info.cRecords;
    if (const ULONG count = ULONG(listed.size())) {
        std::vector<ULONG> order(count);
        OrderRecords(listed.data(), order.data(), count, sortType);
        // The records are chained in sorted order without being moved: order holds indexes into
        // listed. With order 2, 0, 1 the third record links to the first and that to the second,
        // and the insertion starts at the third.
        for (ULONG i = 0; i + 1 < count; ++i) listed[order[i]]->preccNextRecord = listed[order[i + 1]];
        recordInsert.cRecordsInsert = count;
        WinSendMsg(container, CM_INSERTRECORD, listed[order[0]], &recordInsert);
    }
    // Swapping with an empty vector gives the memory back, which a plain clear would not promise;
    // a huge directory leaves no large buffer behind.
    std::vector<PRECORDCORE>().swap(listed);
    if (before) ApplySortType(this, sortType);
}

// A directory that could not be searched still leads back to its parent.
void FileList::ConvertParentEntry(RecordSupply* supply) {
    // Builds a search entry by hand and sends it through ConvertBatch, so this parent gets its
    // record, totals and parentListed mark like one found by the search. If its date cannot be
    // read, the date fields stay zero and the entry is listed all the same.
    FILEFINDBUF3 entry{};
    char parentPath[PathSize] = {char(drive + 0x40), ':', '\\', '\0'};
    AppendText(parentPath, sizeof parentPath, directory);
    AppendText(parentPath, sizeof parentPath, "\\..");
    FILESTATUS3 status{};
    if (DosQueryPathInfo(parentPath, FIL_STANDARD, &status, sizeof status) == NO_ERROR) {
        entry.fdateLastWrite = status.fdateLastWrite;
        entry.ftimeLastWrite = status.ftimeLastWrite;
    }
    entry.attrFile = FILE_DIRECTORY;
    entry.cchName = 2;
    CopyText(entry.achName, sizeof entry.achName, "..");
    ConvertBatch(&entry, 1, supply);
}

// Also used by the in-place update on records already in the list, so it leaves the totals alone.
// A false result can come after some fields were written; such a record must not be inserted.
bool FileList::FillRecord(FileRecord* r, const FILEFINDBUF3* entry) {
    const char* entryName = entry->achName;
    if (std::strcmp(entryName, ".") == 0) return false;
    if (std::strcmp(entryName, "..") == 0) {
        // The parent skips the length check, so even a directory near the path limit keeps its way
        // back.
        parentListed = true;
    } else if (!EntryPathFits(directory, entryName)) {
        // An entry whose path with drive letter would pass the path limit is
        // left out, as no operation could reach it, and counted.
        ++notShown;
        return false;
    }
    r->directory = ListedDirectory();
    // The backslash marks a directory in the name column; RecordPath and the in-place update strip
    // it before using the name.
    r->name = names.Keep(entryName, std::strlen(entryName), entry->attrFile & FILE_DIRECTORY ? "\\" : "");
    if (!r->directory || !r->name) return false;
    r->size = entry->cbFile;
    r->detailTextPtr = r->detailText;
    r->day = UCHAR(entry->fdateLastWrite.day);
    r->month = UCHAR(entry->fdateLastWrite.month);
    // The file system counts years from 1980. A stored 15 gives 95 and stays; a stored 23 gives
    // 103 and becomes 3.
    USHORT year = USHORT(entry->fdateLastWrite.year + 80);
    r->year = year > 99 ? USHORT(year - 100) : year;
    r->hour = UCHAR(entry->ftimeLastWrite.hours);
    r->minute = UCHAR(entry->ftimeLastWrite.minutes);
    r->twoSeconds = UCHAR(entry->ftimeLastWrite.twosecs);
    r->attributes = entry->attrFile;
    BuildDetailText(r, countryInfo.fsDateFmt);
    r->core.hptrIcon = 0;
    // Icons are loaded only for the name view, as each one costs a file access. RecordPath writes
    // after the drive prefix and reads directory and name, so both must be set by this point.
    if (cnrInfo.flWindowAttr & CV_NAME) {
        char path[PathSize] = {char(drive + 0x40), ':', '\0'};
        RecordPath(r, path + 2, sizeof path - 2);
        r->core.hptrIcon = WinLoadFileIcon(path, FALSE);
    }
    r->core.hptrMiniIcon = r->core.hptrIcon;
    // Plain assignment drops selection and cursor marks; a caller refilling a listed record must
    // save them and put them back.
    r->core.flRecordAttr = CRA_RECORDREADONLY | CRA_COLLAPSED;
    r->core.pszText = r->core.pszName = r->core.pszTree = r->name;
    return true;
}

ListingTotals FileList::ListTotals() { return totals; }

bool EntryPathFits(PCSZ directory, PCSZ name) {
    // "X:", the directory, a backslash and the name.
    return 2 + std::strlen(directory) + 1 + std::strlen(name) <= CCHMAXPATH;
}

bool IsParentEntry(const FileRecord* r) { return std::strcmp(r->name, "..\\") == 0 || std::strcmp(r->name, "..") == 0; }

// For the parent entry the last part of the directory is cut off: "\WORK\SUB" gives "\WORK", and
// "\WORK" gives "". For others the parts are joined: "\WORK" and "SUB\" give "\WORK\SUB". The
// comparisons use >= to leave room for the NUL, so the 11 characters of "\WORK\A.TXT" need a size
// of 12.
bool RecordPath(const FileRecord* r, char* out, size_t size) {
    out[0] = '\0';
    const char* directory = r->directory ? r->directory : "";
    size_t length = std::strlen(directory);
    if (IsParentEntry(r)) {
        const char* cut = std::strrchr(directory, '\\');
        length = cut ? size_t(cut - directory) : 0;
        if (length >= size) return false;
        std::memcpy(out, directory, length);
        out[length] = '\0';
        return true;
    }
    size_t name = std::strlen(r->name);
    if (name && r->name[name - 1] == '\\') --name;
    if (length + 1 + name >= size) return false;
    std::memcpy(out, directory, length);
    out[length] = '\\';
    std::memcpy(out + length + 1, r->name, name);
    out[length + 1 + name] = '\0';
    return true;
}

// Asks the container for one selected record after another, so the cost grows with the selection;
// the list's own selected totals avoid this walk.
ListingTotals SelectionTotals(HWND container) {
    ListingTotals sum{0, 0};
    void* after = MPFROMLONG(CMA_FIRST);
    while (auto* r = static_cast<FileRecord*>(
               WinSendMsg(container, CM_QUERYRECORDEMPHASIS, after, MPFROMSHORT(CRA_SELECTED)))) {
        ++sum.count;
        sum.bytes += r->size;
        after = r;
    }
    return sum;
}

// Must run exactly once per change of a record's selection, with its size unchanged in between, or
// the unsigned totals drift. With 100 and 50 bytes selected the totals are 2 and 150; deselecting
// the first leaves 1 and 50.
void SelectedTotals(const FileRecord* record) {
    ListingTotals& selected = AppState.fileList->selected;
    if (record->core.flRecordAttr & CRA_SELECTED) {
        ++selected.count;
        selected.bytes += record->size;
    } else {
        --selected.count;
        selected.bytes -= record->size;
    }
    ShowSourceTotals(selected.count, selected.bytes);
}

// Sets the selection bit straight in the records instead of by a message for each, so the totals
// are rebuilt here by hand and the container is told to redraw once at the end.
void MarkAllFiles() {
    HWND container = AppState.fileContainer;
    ListingTotals marked{0, 0};
    ListingTotals& selected = AppState.fileList->selected;
    selected = {0, 0};
    for (FileRecord* r = QueryRecord(container, nullptr, CMA_FIRST); r; r = QueryRecord(container, r, CMA_NEXT)) {
        // A directory selected before stays selected, outside what is shown.
        if (r->attributes & FILE_DIRECTORY) {
            if (r->core.flRecordAttr & CRA_SELECTED) ++selected.count;
            continue;
        }
        // Set even if the file was selected already. Nothing is counted twice, because the
        // selected totals were zeroed before the walk.
        r->core.flRecordAttr |= CRA_SELECTED;
        ++marked.count;
        marked.bytes += r->size;
    }
    selected.count += marked.count;
    selected.bytes += marked.bytes;
    InvalidateAll(container, CMA_REPOSITION);
    ShowSourceTotals(marked.count, marked.bytes);
}

void UnmarkAllFiles() {
    HWND container = AppState.fileContainer;
    for (FileRecord* r = QueryRecord(container, nullptr, CMA_FIRST); r; r = QueryRecord(container, r, CMA_NEXT))
        r->core.flRecordAttr &= ~CRA_SELECTED;
    AppState.fileList->selected = {0, 0};
    InvalidateAll(container, CMA_REPOSITION);
    ShowSourceTotals(0, 0);
}

// Clear has to come before Fill, or the old records would stay and be listed a second time. The
// refill runs on the calling thread, not as a task.
ULONG RefreshIfSameAsDestination() {
    const char* source = AppState.sourcePath;
    const char* destination = AppState.destinationPath;
    if (!SameNamesFolded(source, destination)) return 0;
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    ShowSourceFreeSpace(AppState.sourceDrive);
    return 1;
}

// The list is emptied here at once and filled later by the task, through RunRefreshList. The
// record is gone after SetDirectory and must not be used by the caller either.
void EnterDirectory(const FileRecord* record) {
    // SetDirectory frees the record: keep its path first.
    char path[PathSize];
    RecordPath(record, path, sizeof path);
    SetSourcePath(path);
    WinSetWindowText(AppState.filesTitle, AppState.sourcePath);
    AppState.fileList->SetDirectory(path, AppState.sourceDrive);
    AppState.refreshListRequest.code = TaskRefreshList;
    StartTask(&AppState.refreshListRequest);
}

void RunRefreshList() {
    // The flag is down while records are being added and goes up only after the totals are shown
    // and the error is copied.
    AppState.stateFlags &= ~FileListReady;
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    // Once the list is ready the main thread may fill it again and keep its
    // own listing error: the box tells of this fill's.
    const APIRET rc = AppState.fileList->listingError;
    AppState.stateFlags |= FileListReady;
    ReportListingError(rc);
}

// Answering FALSE leaves the drawing to the container, so only directory names are painted here.
BOOL DrawFileListItem(POWNERITEM item) {
    if (item->idItem == LONG(CMA_ICON)) return FALSE;
    auto* info = reinterpret_cast<PCNRDRAWITEMINFO>(item->hItem);
    auto* r = reinterpret_cast<const FileRecord*>(info->pRecord);
    if (!r || !(r->attributes & FILE_DIRECTORY)) return FALSE;
    // A blank, the name, and blanks to at least 260 characters: the row is
    // painted across the whole item.
    constexpr size_t RowWidth = 260;
    char text[1 + CCHMAXPATHCOMP + RowWidth];
    // The name is clipped to what the buffer was sized for, so the copy cannot run past text.
    const size_t name = std::min(std::strlen(r->name), size_t(CCHMAXPATHCOMP));
    std::memset(text, ' ', sizeof text - 1);
    std::memcpy(text + 1, r->name, name);
    text[std::max(RowWidth, 1 + name)] = '\0';
    if (item->fsAttribute & CRA_SELECTED) {
        // Overpaint mode makes the text background cover the row with the highlight colour. The
        // mode is set to leave-alone afterwards, so later drawing in this presentation space does
        // not fill its background.
        GpiSetBackMix(item->hps, BM_OVERPAINT);
        WinDrawText(item->hps, -1, text, &item->rclItem, CLR_CYAN, SYSCLR_HILITEBACKGROUND, DT_LEFT | DT_TOP);
        GpiSetBackMix(item->hps, BM_LEAVEALONE);
    } else {
        WinDrawText(item->hps, -1, text, &item->rclItem, CLR_BLUE, GpiQueryBackColor(item->hps), DT_LEFT | DT_TOP);
    }
    return TRUE;
}

ListingTotals SourceListTotals() { return AppState.fileList ? AppState.fileList->ListTotals() : ListingTotals{0, 0}; }

ULONG SourceListNotShown() { return AppState.fileList ? AppState.fileList->notShown : 0; }

APIRET SourceListingError() { return AppState.fileList ? AppState.fileList->listingError : NO_ERROR; }

void ReportListingError(APIRET rc) {
    if (rc == NO_ERROR) return;
    char reason[160];
    ErrorMessageText(rc, reason, sizeof reason);
    // Room for the path, the reason, the line break between them and the NUL.
    char text[PathSize + sizeof reason + 2];
    std::snprintf(text, sizeof text, "%s\n%s", AppState.sourcePath, reason);
    WinMessageBox(HWND_DESKTOP, AppState.frameWindow, text, "ERROR!", ID_MESSAGEBOX, MB_CANCEL | MB_ERROR);
}
