/*
 * Classifies the window a drag comes from and turns its operation and items into the reply a drop
 * target gives, reading AppState's panes but changing nothing.
 */
#include "panels/DropRules.h"

#include "app/AppState.h"

bool IsOwnContainer(HWND window) {
    return window && (window == AppState.fileContainer || window == AppState.treeContainer);
}

bool IsOtherCopysFileList(HWND window) {
    // The desktop is ruled out before the user word is read; another copy's list is known only by
    // the marker in that word.
    return !IsOwnContainer(window) && window != HWND_DESKTOP &&
           WinQueryWindowULong(window, QWL_USER) == OwnWindowMarker;
}

bool IsDesktopDrag(HWND source) { return source == HWND_DESKTOP; }

USHORT DropOperation(USHORT operation) {
    switch (operation) {
    case DO_COPY:
    case DO_MOVE: return operation;
    case DO_DEFAULT: return DO_MOVE;
    default: return 0;
    }
}

MRESULT ItemsAnswer(PDRAGINFO info, USHORT operation) {
    // This reply stands when the drag has no items.
    USHORT reply = DOR_NODROPOP;
    for (ULONG i = 0; i < DrgQueryDragitemCount(info); ++i) {
        PDRAGITEM item = DrgQueryDragitemPtr(info, i);
        bool supported = (operation == DO_COPY && (item->fsSupportedOps & DO_COPYABLE)) ||
                         (operation == DO_MOVE && (item->fsSupportedOps & DO_MOVEABLE));
        if (!supported)
            reply = DOR_NODROPOP;
        else
            reply = DrgVerifyRMF(item, "DRM_OS2FILE", "DRF_UNKNOWN") ? DOR_DROP : DOR_NEVERDROP;
    }
    return MRFROM2SHORT(reply, operation);
}
