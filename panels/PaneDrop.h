// Drops on the two panes: the answer while a drag passes over them, the
// drop handed from the main window to the object window, and the work
// there: a drop of this copy's own records or of another program's files
// is confirmed in Choose Destination and carried out here; a drop from
// another copy's file list becomes a render request to that copy, which
// does the work and then has this copy refresh its panes.
#pragma once

#include "platform/pmcnr.h"

// CN_DRAGOVER from either pane.
MRESULT PaneDragOver(const CNRDRAGINFO* info);
// CN_DROP on pane paneId (its container's id): hands the drop to the object
// window, the target record copied out of the notice. Answers 0.
MRESULT PaneDrop(USHORT paneId, const CNRDRAGINFO* info);
// DropOnPane on the object window's thread: mp1 and mp2 as PaneDrop posted
// them.
void RunDropOnPane(MPARAM mp1, MPARAM mp2);
