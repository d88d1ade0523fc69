// Drops on the two panes: the answer while a drag passes over them, the
// drop handed from the main window to the object window, and the work
// there. A drop from another copy's file list becomes a render request to
// that copy, made on the object window's thread, and that copy does the
// work and then has this copy refresh its panes. A drop of this copy's own
// records or of another program's files goes on, with its own copy of the
// records and of the target, to the main thread, where Choose Destination
// confirms it and the choice is carried out (DropWork.h).
#pragma once

#include "platform/pmcnr.h"

// CN_DRAGOVER from either pane.
MRESULT PaneDragOver(const CNRDRAGINFO* info);
// CN_DROP on pane paneId (its container's id): hands the drop to the object
// window, the target record copied out of the notice. Answers 0.
MRESULT PaneDrop(USHORT paneId, const CNRDRAGINFO* info);
// DropOnPane on the object window's thread: mp1 and mp2 as PaneDrop posted
// them. It reads no live record.
void RunDropOnPane(MPARAM mp1, MPARAM mp2);
