// DRAGTRANSFER blocks, and transfer messages to a drag's source in this
// copy or in another one.
#include "platform/drg/renderlink_p.h"
#include "platform/drg/standin_p.h"

#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace {

std::mutex g_lock;
std::unordered_set<PDRAGTRANSFER> g_transfers;

} // namespace

PDRAGTRANSFER DrgAllocDragtransfer(ULONG cdxfer) {
    if (cdxfer == 0) return nullptr;
    auto* x = static_cast<PDRAGTRANSFER>(calloc(cdxfer, sizeof(DRAGTRANSFER)));
    if (!x) return nullptr;
    for (ULONG i = 0; i < cdxfer; ++i) x[i].cb = sizeof(DRAGTRANSFER);
    std::lock_guard guard(g_lock);
    g_transfers.insert(x);
    return x;
}

BOOL DrgFreeDragtransfer(PDRAGTRANSFER pdxfer) {
    {
        std::lock_guard guard(g_lock);
        if (!g_transfers.erase(pdxfer)) return FALSE;
    }
    free(pdxfer);
    return TRUE;
}

MRESULT DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (const StandIn* standIn = DrgStandInOf(hwnd)) {
        // The stand-in may go with its drag while the other copy is asked.
        StandIn source = *standIn;
        return msg == DM_RENDER ? MRFROMLONG(DrgAskToRender(source, static_cast<PDRAGTRANSFER>(mp1))) : nullptr;
    }
    return WinSendMsg(hwnd, msg, mp1, mp2);
}
