// Progress and cancellation of a copy or move.
//
// The planned totals come before the first record: a file as itself, a
// link as one file of its own size, a directory of a copy with every file
// its plan holds. Once the operation has run for a second, status line 2 shows the files
// and bytes done of those totals, "Esc cancels", rewritten at most four
// times a second; a file large enough to take a second on its own shows
// the text before it starts. The end of the operation writes the line
// anew.
//
// Cancelling (Escape, or a click on status line 2) takes effect between
// files: what is being copied is finished whole (the small files of a tree
// go in batches, and a batch that started is finished), nothing else is
// started.
#pragma once

#include "platform/os2def.h"

#include <cstddef>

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

// Resets the cancellation and starts the count with the planned totals;
// verb: "Copying" or "Moving".
void StartProgress(CopyProgress* progress, const char* verb, ULONG plannedFiles, ULONGLONG plannedBytes);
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
