// DRAGINFO blocks: the record and its items in one allocation, known to a
// registry so that a stale pointer is answered FALSE instead of followed,
// and held by their allocator and by every access until each has freed it.
#include "platform/drg/draginfo_p.h"
#include "platform/drg/strhandle_p.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Holders {
    int count = 1; // the allocator, and one per access
    bool foreign = false;
    HWND standIn = 0;
};

std::mutex g_lock;
std::unordered_map<PDRAGINFO, Holders> g_blocks;

PDRAGITEM ItemsOf(PDRAGINFO p) { return reinterpret_cast<PDRAGITEM>(p + 1); }

PDRAGINFO Make(ULONG cditem, bool foreign, HWND standIn) {
    if (cditem > 0xFFFF) return nullptr;
    auto* p = static_cast<PDRAGINFO>(calloc(1, sizeof(DRAGINFO) + cditem * sizeof(DRAGITEM)));
    if (!p) return nullptr;
    p->cbDraginfo = ULONG(sizeof(DRAGINFO) + cditem * sizeof(DRAGITEM));
    p->cbDragitem = sizeof(DRAGITEM);
    p->cditem = USHORT(cditem);
    std::lock_guard guard(g_lock);
    g_blocks[p] = Holders{1, foreign, standIn};
    return p;
}

void DeleteItemStrings(PDRAGINFO p) {
    PDRAGITEM items = ItemsOf(p);
    for (ULONG i = 0; i < p->cditem; ++i) {
        const DRAGITEM& d = items[i];
        // Items share handles (one container name for all): a handle
        // already deleted answers FALSE and is passed over.
        for (HSTR h : {d.hstrType, d.hstrRMF, d.hstrContainerName, d.hstrSourceName, d.hstrTargetName})
            DrgDeleteStrHandle(h);
    }
}

// The block itself, once nobody holds it.
void Release(PDRAGINFO p, const Holders& h) {
    if (h.foreign) DeleteItemStrings(p);
    if (h.standIn) WinDestroyWindow(h.standIn);
    free(p);
}

} // namespace

PDRAGINFO DrgMakeForeignInfo(ULONG cditem, HWND standIn) { return Make(cditem, true, standIn); }

PDRAGINFO DrgAllocDraginfo(ULONG cditem) { return Make(cditem, false, 0); }

BOOL DrgAccessDraginfo(PDRAGINFO pdinfo) {
    std::lock_guard guard(g_lock);
    auto it = g_blocks.find(pdinfo);
    if (it == g_blocks.end()) return FALSE;
    ++it->second.count;
    return TRUE;
}

BOOL DrgFreeDraginfo(PDRAGINFO pdinfo) {
    Holders last;
    {
        std::lock_guard guard(g_lock);
        auto it = g_blocks.find(pdinfo);
        if (it == g_blocks.end()) return FALSE;
        if (--it->second.count > 0) return TRUE;
        last = it->second;
        g_blocks.erase(it);
    }
    Release(pdinfo, last);
    return TRUE;
}

namespace {

bool Live(PDRAGINFO p) {
    std::lock_guard guard(g_lock);
    return g_blocks.count(p) != 0;
}

} // namespace

BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem) {
    if (!pditem || cbBuffer != sizeof(DRAGITEM) || !Live(pdinfo) || iItem >= pdinfo->cditem) return FALSE;
    ItemsOf(pdinfo)[iItem] = *pditem;
    return TRUE;
}

PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG i) {
    if (!Live(pdinfo) || i >= pdinfo->cditem) return nullptr;
    return ItemsOf(pdinfo) + i;
}

ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo) { return Live(pdinfo) ? pdinfo->cditem : 0; }

BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo) {
    if (!Live(pdinfo)) return FALSE;
    DeleteItemStrings(pdinfo);
    return TRUE;
}
