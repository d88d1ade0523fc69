// The file list: the container of the files pane showing the entries of the
// source directory, one FileRecord per entry, read 100 at a time with the
// directory search and sorted once per listing.
//
// Paths in the list carry no drive letter; the FileList keeps the default
// drive on the source drive, and searches its own drive whatever the
// default drive is.
//
// A listing is read whole into records, put in the order of the sort type
// (SortKeys.h) and inserted in one batch, so that the container lays it out
// once. The totals of the listing and of the selection are kept as the list
// changes, never counted again by walking the records, so that a status
// line costs the same on a list of a million records as on one of ten.
//
// Nothing is left out without a word: an entry whose path with the drive
// letter would pass the path limit cannot be reached by any operation and
// is not listed, but counted (notShown, for the status line); a directory
// that cannot be searched, or not to its end (unreadable, removed, its own
// path too long for a search), keeps its ".." entry so the user can go
// back, and its failure is kept (listingError) for the box that tells the
// user who entered it. Every change of what the list shows is Clear
// (directly or through SetDirectory) followed by Fill. The FileList has no
// lock: every container access is a message to the container window, so
// Fill may run on a task thread.
#pragma once

#include "app/AppState.h"
#include "panels/NameStore.h"
#include "platform/dosenv.h"
#include "platform/dosfind.h"
#include "platform/pmcnr.h"
#include "platform/pmgpi.h"

#include <vector>

// 24 characters of attributes, date and time, and the NUL.
constexpr int DetailTextSize = 25;
// Entries per directory search call and records per insertion.
constexpr ULONG FindBatchSize = 100;
// Room for a full batch of entries of the longest name.
constexpr ULONG FindBufferSize = FindBatchSize * sizeof(FILEFINDBUF3);

// The record of one entry: the container's record core, then our fields.
// The directory tree's DirRecord has the same layout (DirectoryTree.h), so
// code reading records of either container reads them the same way. The
// name and the directory are texts of the list's NameStore: a record holds
// no path of its own, and RecordPath finds it from the two.
struct FileRecord {
    RECORDCORE core;
    PSZ name;          // the "File Name" column; a directory's name ends in "\"
    PCSZ directory;    // where it was listed, without drive letter: "" the root, else "\NAME\SUB"
    UCHAR day;         // last write, 1..31
    UCHAR month;       // 1..12
    USHORT year;       // file list: two digits (1995 -> 95, 2003 -> 3)
    UCHAR hour;        // 0..23
    UCHAR minute;      // 0..59
    UCHAR twoSeconds;  // seconds / 2
    ULONG attributes;  // FILE_* bits of the entry
    ULONGLONG size;    // bytes; 0 for directories
    PSZ detailTextPtr; // -> detailText: the third column
    char detailText[DetailTextSize];
};

// Whether an entry name of directory (without drive letter) has a drive
// path within the path limit; one that has not cannot be reached by any
// operation and is never listed.
bool EntryPathFits(PCSZ directory, PCSZ name);
// The parent entry: "..\" in the file list, ".." in the tree.
bool IsParentEntry(const FileRecord* record);
// The record's path from the root without drive letter ("\WORK\A.TXT"; a
// directory without its trailing backslash) into out; the parent entry's
// is its directory's parent ("" for the root). False, with out empty, when
// it does not fit size bytes; a listed record's always fits PathSize.
bool RecordPath(const FileRecord* record, char* out, size_t size);

// The count and byte sum of records. Counts are 32-bit: a directory may hold
// more than 65,535 entries; bytes are 64-bit.
struct ListingTotals {
    ULONG count;
    ULONGLONG bytes;
};

class RecordSupply;

class FileList {
public:
    // Reads the country's date order, makes drive the default drive, sends
    // the plain text view (CV_TEXT, line spacing 0). Sort type 1.
    FileList(HWND container, ULONG drive);
    ~FileList();

    // Makes drive the default drive and path (without drive; absent or "\.."
    // means the root) the listed directory, then Clear.
    void SetDirectory(PCSZ path, ULONG drive);
    // Removes and frees all columns and records; the totals become zero.
    void Clear();
    // Lists the directory through the attribute filter: columns, the records
    // in the current sort order, inserted at once, the cursor on the first
    // record. Records listed before stay and are sorted in. Sets notShown
    // and listingError.
    void Fill(ULONG attributeFilter);
    // Count and byte sum of all records, directories and ".." included.
    ListingTotals ListTotals();
    // Fills a record of this list's container from a search entry of its
    // directory, as Fill does; false for "." and for an entry whose path
    // would pass the limit (counted in notShown). The record's attribute
    // word starts afresh. The totals are the caller's to keep.
    bool FillRecord(FileRecord* record, const FILEFINDBUF3* entry);

    HWND container;
    ULONG drive;              // the listed drive (1 = A)
    CNRINFO cnrInfo;          // only flWindowAttr and cyLineSpacing are sent
    USHORT sortType;          // 1..8: the order last applied (SortViews.h)
    COUNTRYINFO countryInfo;  // fsDateFmt orders the date of the detail text
    char directory[PathSize]; // "" for the root, else "\NAME\SUB"
    char pattern[PathSize];   // the search pattern ("C:\DIR\*.*") while a search starts
    ListingTotals totals;     // of all records, kept by Fill and Clear
    ListingTotals selected;   // of the selected records, kept as their emphasis changes
    ULONG notShown;           // entries of the last Fill left out: their path is too long
    APIRET listingError;      // why the last Fill could not read the directory to its end; 0 when it could
    NameStore names;          // the records' names and listed directory, freed by Clear

private:
    void InsertColumns();
    void ConvertBatch(PFILEFINDBUF3 entries, ULONG count, RecordSupply* supply);
    void ConvertParentEntry(RecordSupply* supply);
    void InsertListed();
    PCSZ ListedDirectory();
    std::vector<PRECORDCORE> listed; // the records of the Fill under way
    bool parentListed;               // the last Fill inserted ".."
    PCSZ listedDirectory;            // directory as a text of names, once a record needs it

    HDIR searchHandle;
    ULONG entriesPerCall;
    ULONG lastResult;
    char* searchBuffer;
    USHORT recordExtraSize;
    RECORDINSERT recordInsert;
    FIELDINFOINSERT fieldInsert;
};

// The detail text of a record from its attributes, date and time: "rhsa",
// two blanks, the date in the order fsDateFmt gives (0 month-day-year,
// 1 day-month-year, 2 year-month-day, else year-day-month) with "-", two
// blanks, the 12-hour time with "a" or "p", two blanks.
void BuildDetailText(FileRecord* record, ULONG dateFormat);

// The count and byte sum of the selected records of a file container.
ListingTotals SelectionTotals(HWND container);

// Operations on the main file list (AppState's fileContainer and fileList):
// On CN_EMPHASIS with CRA_SELECTED among the changed bits of record: takes
// the record into the selection totals as it now stands (selected or not)
// and shows them in the source status line.
void SelectedTotals(const FileRecord* record);
// Selects every record that is not a directory; the status line shows them.
void MarkAllFiles();
// Clears every selection; the status line shows the no-selection form.
void UnmarkAllFiles();
// Refills the list when sourcePath and destinationPath are the same
// directory (SameNamesFolded: equal ignoring case). Returns 1 when it did.
ULONG RefreshIfSameAsDestination();
// Enters a directory record of the file list: it becomes sourcePath, the
// files title shows it, and a TaskRefreshList task fills the list.
void EnterDirectory(const FileRecord* record);
// The work of a TaskRefreshList task: fills the main file list and rewrites
// the source totals, FileListReady clear meanwhile.
void RunRefreshList();
// WM_DRAWITEM from the file container: draws a directory's name in blue
// (cyan on the highlight when selected) and answers TRUE; answers FALSE for
// icons and files, which the container draws.
BOOL DrawFileListItem(POWNERITEM item);

// The totals of the main file list (AppState's fileList) for the status
// line; zero before the list exists.
ListingTotals SourceListTotals();
// The entries the main file list left out for their path's length.
ULONG SourceListNotShown();
// Why the main file list's last fill could not read its directory to the
// end; 0 when it could or before the list exists.
APIRET SourceListingError();
// After the user entered a directory (the file list, the tree, a drive):
// when the main file list could not read it (rc, taken on the thread that
// filled it), a box names the directory and the reason (the error table's
// text), caption "ERROR!".
void ReportListingError(APIRET rc);
