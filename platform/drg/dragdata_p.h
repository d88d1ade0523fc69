// Inside drag and drop: what a drag offers besides its text/uri-list, in
// the format of wire_p.h (kind Drag), under the MIME type kDragDataType.
// It tells a copy of the program where the drag comes from (the copy, the
// drag, the address of that copy's link) and carries the items, their
// folders as host paths. Not for the program.
//
// Fields, in order: copy (process id), nonce (two numbers), link (text),
// source window, source window's user word, item count; then per item its
// id, supported operations, control flags, type, rendering mechanisms and
// formats, folder (a host path ending in "/", or empty), source name and
// target name.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

constexpr const char* kDragDataType = "application/x-dovrel-drag";

struct DragDataItem {
    ULONG id = 0;
    ULONG supportedOps = 0;
    ULONG control = 0;
    std::string type, rmf;
    std::string folder; // host path with its closing "/", or ""
    std::string source, target;
};

struct DragData {
    ULONG copy = 0;
    ULONG nonceHigh = 0, nonceLow = 0;
    std::string link;
    ULONG sourceWindow = 0;
    ULONG sourceWord = 0;
    std::vector<DragDataItem> items;
};

std::string EncodeDragData(const DragData& data);
// False when any field fails its check: a folder that is not an absolute
// path ending in "/", a name that is empty, holds "/" or is longer than a
// file name may be, too many items, a link that is no absolute path.
bool DecodeDragData(const std::string& bytes, DragData* data);

// The checks shared with the link's messages.
bool WireIsHostPath(const std::string& path);
bool WireIsName(const std::string& name);
