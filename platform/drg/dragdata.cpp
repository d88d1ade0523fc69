#include "platform/drg/dragdata_p.h"
#include "platform/drg/wire_p.h"

namespace {

constexpr size_t kMaxItems = 0xFFFF;
// A host path as long as the host takes one (PATH_MAX less its NUL).
constexpr size_t kMaxPath = CCHMAXPATH;
constexpr size_t kMaxName = 255;
constexpr size_t kMaxWord = 512;
// The fewest bytes an item takes: three numbers, five text lengths, and the
// source and target names of a byte at least.
constexpr size_t kMinItemBytes = 3 * 4 + 5 * 2 + 2;

bool IsFolder(const std::string& folder) { return folder.empty() || (WireIsHostPath(folder) && folder.back() == '/'); }

bool ReadItem(WireReader& r, DragDataItem* item) {
    // Results of the earlier reads are not tested one by one; this counts on the reader
    // remembering a failure.
    r.Number(&item->id);
    r.Number(&item->supportedOps);
    r.Number(&item->control);
    r.Text(&item->type, kMaxWord);
    r.Text(&item->rmf, kMaxWord);
    r.Text(&item->folder, kMaxPath);
    r.Text(&item->source, kMaxName);
    return r.Text(&item->target, kMaxName) && IsFolder(item->folder) && WireIsName(item->source) &&
           WireIsName(item->target);
}

} // namespace

bool WireIsHostPath(const std::string& path) { return !path.empty() && path[0] == '/' && path.size() <= kMaxPath; }

// Names get appended to a folder, so a "/" or ".." would lead out of it: "/home/u/" with ".."
// means "/home".
bool WireIsName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxName && name.find('/') == std::string::npos && name != "." &&
           name != "..";
}

// The order of the writes is the format: DecodeDragData and ReadItem must read the same fields in
// the same sequence.
std::string EncodeDragData(const DragData& data) {
    WireWriter w(WireKind::Drag);
    w.Number(data.copy);
    w.Number(data.nonceHigh);
    w.Number(data.nonceLow);
    w.Text(data.link);
    w.Number(data.sourceWindow);
    w.Number(data.sourceWord);
    w.Number(ULONG(data.items.size()));
    for (const DragDataItem& item : data.items) {
        w.Number(item.id);
        w.Number(item.supportedOps);
        w.Number(item.control);
        w.Text(item.type);
        w.Text(item.rmf);
        w.Text(item.folder);
        w.Text(item.source);
        w.Text(item.target);
    }
    return w.Bytes();
}

bool DecodeDragData(const std::string& bytes, DragData* data) {
    WireReader r(bytes, WireKind::Drag, kWireMaxDrag);
    ULONG count = 0;
    r.Number(&data->copy);
    r.Number(&data->nonceHigh);
    r.Number(&data->nonceLow);
    r.Text(&data->link, kMaxPath);
    r.Number(&data->sourceWindow);
    r.Number(&data->sourceWord);
    // A count the message has no room for is refused before anything is
    // made for its items.
    if (!r.Number(&count) || count > kMaxItems || count > r.Left() / kMinItemBytes || !WireIsHostPath(data->link))
        return false;
    data->items.assign(count, DragDataItem{});
    for (DragDataItem& item : data->items)
        if (!ReadItem(r, &item)) return false;
    return r.Ok();
}
