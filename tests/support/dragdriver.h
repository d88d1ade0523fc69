// Dragging as a user does, on the layer's drag calls and the messages the
// layer's drag sends.
//
//   DragFrom(AppState.fileContainer, FileListRecord("A.TXT"), [](PDRAGINFO d) {
//       POINTL at = OnRecord(AppState.treeContainer, record);
//       EXPECT_EQ(SHORT1FROMMR(DragOver(AppState.treeContainer, d, DO_COPY, at)), DOR_DROP);
//       DropOn(AppState.treeContainer, d, DO_COPY, at);
//   });
//
// DragFrom sends the pane's CN_INITDRAG to the main window as the container
// does; the script plays the desktop's part inside the drag (the layer's
// drag hook). QtDrop delivers a drag of another program or another copy
// as Qt does, by drag events on the top-level window.
#pragma once

#include "panels/FileList.h"
#include "platform/pmdrag.h"

#include <functional>
#include <string>
#include <vector>

class QMimeData;

// CN_INITDRAG from container on record; answers what the main window
// answered. The script sees the drag's DRAGINFO while the drag runs.
MRESULT DragFrom(HWND container, FileRecord* record, const std::function<void(PDRAGINFO)>& script);
// What the running drag offers other programs under a MIME type.
std::string DragOffer(const char* type);

// DM_DRAGOVER, DM_DRAGLEAVE and DM_DROP with the operation, at a desktop point.
MRESULT DragOver(HWND window, PDRAGINFO d, USHORT operation, POINTL at);
void DragLeave(HWND window, PDRAGINFO d);
MRESULT DropOn(HWND window, PDRAGINFO d, USHORT operation, POINTL at);

// Desktop points: over a record of a container, over its empty space (its
// lower left corner), over the middle of a window.
POINTL OnRecord(HWND container, const FileRecord* record);
POINTL OnEmptySpace(HWND container);
POINTL OnWindow(HWND window);

// A drag as Qt delivers it to the top-level window holding target: it
// enters and drops over target's middle with the keys held. Answers
// whether the drop was taken.
bool QtDrop(HWND target, const QMimeData& mime, bool ctrl, bool shift);
// The text/uri-list of host files.
QMimeData* FilesAsUris(const std::vector<std::string>& hostPaths);
