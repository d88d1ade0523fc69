// Inside drag and drop: render requests between running copies, both
// sides. Not for the program.
//
// The copy a drag came from keeps its last drag (the nonce the drag
// offered, its source window, its items) for one render request. A request
// is checked on the link's thread in full (the drag's nonce and source
// window, the item, the operation, the render-to name in this copy's
// drives, the asking copy's address) and answered at once; the work, a
// DM_RENDER to the source window with stand-ins for the asking copy's
// windows, runs later on the GUI thread, so no dialog of either copy keeps
// the other waiting.
//
// The asking copy hands out one ticket with each request; a Post that
// brings it back (once) reaches a window whose handle the request carried
// as a window word, with a message above WM_USER and both parameters 0.
#pragma once

#include "platform/drg/standin_p.h"
#include "platform/pmdrag.h"

#include <string>
#include <vector>

struct DragItemText {
    ULONG id = 0, supportedOps = 0, control = 0;
    std::string type, rmf, container, source, target; // container a drive path
};

// Two random numbers, for nonces and tickets.
void DrgRandomPair(ULONG* high, ULONG* low);
// Keeps the drag DrgDrag is about to run for a render request.
void DrgNoteDrag(ULONG nonceHigh, ULONG nonceLow, HWND source, std::vector<DragItemText> items);
// DM_RENDER to a stand-in of another copy's drag source: TRUE when that
// copy took the request.
BOOL DrgAskToRender(const StandIn& source, const DRAGTRANSFER* transfer);
// Gives the link its handlers of Render and Post; once, when the layer starts.
void DrgRegisterRenderLink();
