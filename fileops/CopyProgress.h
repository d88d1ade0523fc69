// Progress and cancellation of a copy or move.
//
// Before the first record the planned totals are counted from the
// selection snapshot: a file as itself, a link as one file of its own size,
// a directory of a copy with every file below it (links never followed).
// Once the operation has run for a second, status line 2 shows the files
// and bytes done of those totals, "Esc cancels", rewritten at most four
// times a second; a file large enough to take a second on its own shows
// the text before it starts. The end of the operation writes the line
// anew.
//
// Cancelling (Escape, or a click on status line 2) takes effect between
// files: the file being copied is finished whole, nothing else is started.
#pragma once

#include "fileops/SelectionSnapshot.h"

struct CopyProgress {
    const char* verb;   // "Copying" or "Moving"
    ULONG plannedFiles; // from the walk of the snapshot
    ULONGLONG plannedBytes;
    ULONG doneFiles;
    ULONGLONG doneBytes;
    ULONG startMs; // millisecond count at the start
    ULONG shownMs; // when the text was last written
    BOOL shown;    // status line 2 shows the progress
};

// Resets the cancellation and counts the planned totals; operation 1 copy,
// 2 move (a directory moves whole by a rename and counts as one).
void PlanProgress(CopyProgress* progress, const SelectionSnapshot* snapshot, USHORT operation);
// Before a file of `bytes`: writes the text when it is due.
void ProgressBeforeFile(CopyProgress* progress, ULONGLONG bytes);
// After files were done.
void ProgressDone(CopyProgress* progress, ULONG files, ULONGLONG bytes);
// The text of status line 2.
void FormatProgressText(const CopyProgress* progress, char* out, size_t size);

// Asks the running copy or move to stop after its current file.
void CancelCopyMove();
// True once CancelCopyMove was called since PlanProgress.
bool CopyMoveCancelled();
