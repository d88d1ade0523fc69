// The start of a drag from the file list or the tree: one item per dragged
// record, and the records themselves, copied when the drag begins, for
// the drop that carries it out (in this copy or, by a render request, for
// another one).
#pragma once

#include "panels/FileList.h"

struct SelectionSnapshot;

// CN_INITDRAG from container with the record under the pointer: the
// selection, or the record alone when it is not selected (single-record
// mode); the parent entry is never part of it. Answers 0 without a record
// or when nothing but the parent entry would be dragged, else 1 once the
// drag has ended.
MRESULT StartDrag(HWND container, FileRecord* record);

// The records of the last drag this copy started, handed over to the drop
// that works on them (the caller frees them); null when they were handed
// over already. Main thread only.
SelectionSnapshot* TakeDraggedRecords();
