// The drag record another copy offers with its drag: whatever decodes
// encodes back to exactly its bytes, and every item's names and folder
// pass the checks the drop relies on.
#include "platform/drg/dragdata_p.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    DragData drag;
    if (!DecodeDragData(bytes, &drag)) return 0;
    if (EncodeDragData(drag) != bytes || !WireIsHostPath(drag.link)) abort();
    for (const DragDataItem& item : drag.items) {
        if (!WireIsName(item.source) || !WireIsName(item.target)) abort();
        if (!item.folder.empty() && (!WireIsHostPath(item.folder) || item.folder.back() != '/')) abort();
    }
    return 0;
}
