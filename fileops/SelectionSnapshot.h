// SelectionSnapshot: the records an operation works on, copied out of their
// container when the operation (or the dialog that starts it) begins.
//
// The containers are refilled while an operation runs or a dialog is open
// (the timed refresh, a drop, the end of a started program), and a freed
// record may be reused for another file; an operation therefore reads only
// its snapshot, never the records themselves. The parent entry ("..\" in
// the file list, ".." in the tree) is never taken.
//
// Taking and the selection helpers send messages to the container, so they
// may run on any thread with a message queue; the snapshot itself belongs
// to the operation that took it.
#pragma once

#include "app/AppState.h"

struct FileRecord;

// One record as it was when the snapshot was taken.
struct SnapshotEntry {
    const char* name;     // as the record shows it: a file-list directory ends in "\"
    const char* fullPath; // the path from the root, without drive letter ("\WORK\A.TXT")
    ULONG attributes;     // FILE_* bits; FILE_LINK marks a symbolic link
    ULONGLONG size;       // bytes; 0 for a directory
    BOOL done;            // set by the operation when this entry's work is complete
};

struct SelectionSnapshot {
    HWND container;            // where the records came from
    ULONG sourceDrive;         // AppState's source drive at the time (1 = A)
    char sourcePath[PathSize]; // AppState's source directory text, drive included ("C:\WORK")
    ULONG count;               // entries
    SnapshotEntry* entries;
    char* texts; // the names and paths the entries point into
};

// Copies the selected records of container (CRA_SELECTED, in the order the
// container gives them), or only `single` when it is not null (the record
// of a drag that began on an unselected record). Answers null when memory
// runs out; a snapshot of nothing has count 0.
SelectionSnapshot* TakeSelectionSnapshot(HWND container, const FileRecord* single);
// The entries of named files on one drive, not of a container (files
// another program dropped): paths[i] is each one's path from the root
// without drive letter ("\WORK\A.TXT"). Each is looked at afresh, a link
// as a link; one that is not there is left out and counted in *missing.
// sourcePath is the folder of the first; container is 0. Answers null when
// memory runs out.
SelectionSnapshot* TakePathSnapshot(ULONG drive, const char* const* paths, ULONG count, ULONG* missing);
void FreeSelectionSnapshot(SelectionSnapshot* snapshot);

// Clears the selection of the records of the done entries that the
// container still shows selected. Records are matched by their path, so a
// record freed and reused for another file is never touched by mistake.
void ClearDoneSelections(const SelectionSnapshot* snapshot);
// After the file list was refilled: selects again the records (matched by
// path) of the entries that are not done, so that what failed stays marked.
void SelectUndoneRecords(const SelectionSnapshot* snapshot);
// Clears the selection of one entry's record, matched by path, when the
// container still shows it selected (a dialog took the entry off its list).
void ClearEntrySelection(const SelectionSnapshot* snapshot, const SnapshotEntry* entry);
// Removes and frees, in one CM_REMOVERECORD, the records of the done
// entries (matched by path, on every level of a tree) that the container
// still holds: what the operation deleted.
void RemoveDoneRecords(const SelectionSnapshot* snapshot);
