// The file container's procedure (subclassed at start-up): the sweep
// scrolling of a selection dragged past the list's upper or lower edge,
// and the render requests of other running copies that took a drag of
// this list. Every message then goes on to the container's own procedure.
#pragma once

#include "platform/os2def.h"

void SubclassFileContainer();
MRESULT FileContainerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
