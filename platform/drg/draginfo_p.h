// Inside drag and drop: the DRAGINFO blocks and who holds them. Not for the
// program.
#pragma once

#include "platform/pmdrag.h"

// A block made by the layer itself for a drag that comes from outside this
// copy (another copy or another program): the layer holds it as its
// allocator while the drag is over this copy's windows. When the last
// holder frees it, the item strings go with it and so does standIn, the
// window that stood in for the drag's source (0 when there is none).
PDRAGINFO DrgMakeForeignInfo(ULONG cditem, HWND standIn);
