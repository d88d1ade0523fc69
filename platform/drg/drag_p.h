// Inside drag and drop: the drag this copy runs, as its own windows see it
// when it passes over them. Not for the program.
#pragma once

#include "platform/pmdrag.h"

// The block of the drag this copy runs when nonce is that drag's, else
// null. GUI thread only.
PDRAGINFO DrgLocalDragInfo(ULONG nonceHigh, ULONG nonceLow);
// The drag this copy runs was dropped on one of its own windows.
void DrgNoteLocalDrop(HWND target);
