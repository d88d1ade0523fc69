// What the drop targets of the main window (the panes and the drive
// buttons) accept, and how they answer a drag over them.
#pragma once

#include "platform/pmdrag.h"

// The file list or the tree of this copy.
bool IsOwnContainer(HWND window);
// A window of another running copy that marks itself as its file list.
bool IsOtherCopysFileList(HWND window);
// Files another desktop program drags.
bool IsDesktopDrag(HWND source);

// The operation a drop would carry out: DO_COPY and DO_MOVE as they are,
// DO_DEFAULT as DO_MOVE; 0 for any other.
USHORT DropOperation(USHORT operation);

// The answer for the items, with the operation; each item in turn, the
// last deciding: DOR_DROP when it supports the operation and offers files
// (DRM_OS2FILE, DRF_UNKNOWN), DOR_NEVERDROP when it supports the operation
// but offers no files, DOR_NODROPOP when it does not support it.
MRESULT ItemsAnswer(PDRAGINFO info, USHORT operation);
