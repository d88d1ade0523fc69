#include "platform/drg/link_p.h"
#include "platform/drg/linkmessage_p.h"
#include "platform/drg/paths_p.h"
#include "platform/drg/renderlink_p.h"
#include "platform/drg/strhandle_p.h"
#include "platform/win/window_p.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <set>

namespace {

// ---- The copy a drag came from ---------------------------------------------------------------

struct LastDrag {
    ULONG nonceHigh = 0, nonceLow = 0;
    HWND source = 0;
    std::vector<DragItemText> items;
    bool rendered = true; // nothing to render before the first drag
};

// Guards g_last and g_tickets. It is released before LinkSend and before posting to a window, so a
// slow peer does not block the link's handlers.
std::mutex g_lock;
LastDrag g_last;

// What the GUI thread does for a request the link took.
struct RenderJob {
    // Everything is held by value, because a new drag may replace g_last before the queued job
    // runs.
    HWND source;
    DragItemText item;
    ULONG operation;
    std::string rmf, renderTo; // renderTo a drive path of this copy
    std::string link;
    LinkWindow chain[3];
    ULONG ticketHigh, ticketLow;
};

// The caller must hold g_lock, since this walks g_last.
bool FindItem(ULONG id, DragItemText* item) {
    for (const DragItemText& i : g_last.items)
        if (i.id == id) {
            *item = i;
            return true;
        }
    return false;
}

// The other copy's window words that name windows there become stand-ins
// that forward one post; other words are kept as numbers.
ULONG WordHere(const RenderJob& job, const LinkWindow& w) {
    if (!w.wordIsWindow) return w.word;
    StandIn s;
    s.link = job.link;
    s.handle = w.word;
    s.forwards = true;
    s.ticketHigh = job.ticketHigh;
    s.ticketLow = job.ticketLow;
    return DrgMakeStandIn(s, 0);
}

// The window that received the drop, under its parent, under its frame;
// answers the innermost. Destroying the outermost takes the others along.
HWND StandInChain(const RenderJob& job) {
    HWND parent = 0;
    for (int i = 2; i >= 0; --i) {
        StandIn s;
        s.link = job.link;
        s.handle = job.chain[i].handle;
        HWND made = DrgMakeStandIn(s, WordHere(job, job.chain[i]));
        if (parent) WinSetParent(made, parent, FALSE);
        parent = made;
    }
    return parent;
}

void RunRender(const RenderJob& job) {
    HWND client = StandInChain(job);
    // Two steps up from chain[0] lead to chain[2], the root of the tree to destroy at the end.
    HWND top = WinQueryWindow(WinQueryWindow(client, QW_PARENT), QW_PARENT);
    const DragItemText& t = job.item;
    // Lives on the stack and is lent to the receiver through pditem, so it is valid only while
    // DM_RENDER is being handled.
    DRAGITEM item{job.source,
                  t.id,
                  DrgAddStrHandle(t.type.c_str()),
                  DrgAddStrHandle(t.rmf.c_str()),
                  DrgAddStrHandle(t.container.c_str()),
                  DrgAddStrHandle(t.source.c_str()),
                  DrgAddStrHandle(t.target.c_str()),
                  0,
                  0,
                  USHORT(t.control),
                  USHORT(t.supportedOps)};
    PDRAGTRANSFER x = DrgAllocDragtransfer(1);
    // Without a transfer structure no message is sent, but the string handles and windows below
    // are still released.
    if (x) {
        x->hwndClient = client;
        x->pditem = &item;
        x->hstrSelectedRMF = DrgAddStrHandle(job.rmf.c_str());
        x->hstrRenderToName = DrgAddStrHandle(job.renderTo.c_str());
        x->usOperation = USHORT(job.operation);
        // Sent, not posted: the call returns when the source window has handled the message, and
        // only then may the strings and the structure be freed.
        WinSendMsg(job.source, DM_RENDER, x, nullptr);
        DrgDeleteStrHandle(x->hstrSelectedRMF);
        DrgDeleteStrHandle(x->hstrRenderToName);
        DrgFreeDragtransfer(x);
    }
    for (HSTR h : {item.hstrType, item.hstrRMF, item.hstrContainerName, item.hstrSourceName, item.hstrTargetName})
        DrgDeleteStrHandle(h);
    WinDestroyWindow(top);
}

// The render-to name in this copy's drives and the job, or false.
bool CheckRender(const RenderRequest& r, RenderJob* job) {
    // One lock covers the check and the marking, so DrgNoteDrag cannot swap in another drag
    // between them.
    std::lock_guard guard(g_lock);
    if (g_last.rendered || r.nonceHigh != g_last.nonceHigh || r.nonceLow != g_last.nonceLow ||
        r.sourceWindow != g_last.source || !FindItem(r.itemId, &job->item))
        return false;
    if ((r.operation != DO_COPY && r.operation != DO_MOVE) || !LinkIsAddress(r.replyLink) ||
        !DrgDrivePathOfHost(r.renderTo, &job->renderTo))
        return false;
    // Set only after the last check, so a refused request leaves the drag open for a correct one,
    // while a second request after a successful one is refused.
    g_last.rendered = true;
    job->source = g_last.source;
    return true;
}

std::mutex g_jobsLock;
std::deque<RenderJob> g_jobs;

// On the GUI thread: the oldest job the link took.
void RunNextRender() {
    RenderJob job;
    {
        std::lock_guard<std::mutex> guard(g_jobsLock);
        if (g_jobs.empty()) return;
        job = std::move(g_jobs.front());
        g_jobs.pop_front();
    }
    RunRender(job);
}

ULONG HandleRender(const std::string& bytes) {
    RenderRequest r;
    RenderJob job;
    if (!DecodeRender(bytes, &r) || !CheckRender(r, &job)) return kLinkRefused;
    job.operation = r.operation;
    job.rmf = r.rmf;
    job.link = r.replyLink;
    for (int i = 0; i < 3; ++i) job.chain[i] = r.chain[i];
    job.ticketHigh = r.ticketHigh;
    job.ticketLow = r.ticketLow;
    // The job crosses to the GUI thread through a queue of this file's own
    // lock: Qt's hand-off of a functor is a lock the sanitizers cannot see,
    // so the functor carries nothing.
    {
        std::lock_guard<std::mutex> guard(g_jobsLock);
        g_jobs.push_back(std::move(job));
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), RunNextRender, Qt::QueuedConnection);
    return kLinkTaken;
}

// ---- The copy that asks ---------------------------------------------------------------------------

std::map<std::pair<ULONG, ULONG>, std::set<HWND>> g_tickets;

// The window, its parent and its parent's parent, with their user words.
void FillChain(HWND client, LinkWindow chain[3]) {
    // chain[0] is the client and chain[2] its parent's parent, the order that StandInChain relies
    // on.
    HWND h = client;
    for (int i = 0; i < 3; ++i) {
        ULONG word = WinQueryWindowULong(h, QWL_USER);
        chain[i] = LinkWindow{h, word, ULONG(CoreFind(word) ? 1 : 0)};
        h = WinQueryWindow(h, QW_PARENT);
    }
}

ULONG HandlePost(const std::string& bytes) {
    PostRequest p;
    // WM_USER itself passes; lower numbers are refused, so another copy cannot post system
    // messages here.
    if (!DecodePost(bytes, &p) || p.msg < WM_USER) return kLinkRefused;
    {
        std::lock_guard guard(g_lock);
        auto it = g_tickets.find({p.ticketHigh, p.ticketLow});
        // A Post naming the wrong window is refused without spending the ticket.
        if (it == g_tickets.end() || !it->second.count(p.window)) return kLinkRefused;
        // Erased before the message is posted, so a repeated Post finds nothing. The ticket stays
        // spent even if WinPostMsg fails.
        g_tickets.erase(it);
    }
    return WinPostMsg(p.window, p.msg, nullptr, nullptr) ? kLinkTaken : kLinkRefused;
}

} // namespace

void DrgRandomPair(ULONG* high, ULONG* low) {
    static std::mutex lock;
    static std::mt19937_64 random{std::random_device{}()};
    // The generator is shared and not thread-safe in itself. One 64-bit draw supplies both
    // numbers: 0x0000000100000002 gives high 1 and low 2.
    std::lock_guard guard(lock);
    uint64_t v = random();
    *high = ULONG(v >> 32);
    *low = ULONG(v);
}

void DrgNoteDrag(ULONG nonceHigh, ULONG nonceLow, HWND source, std::vector<DragItemText> items) {
    std::lock_guard guard(g_lock);
    // Replaces the earlier drag, so a late request with the old nonce is refused. The final false
    // opens this one for rendering.
    g_last = LastDrag{nonceHigh, nonceLow, source, std::move(items), false};
}

BOOL DrgAskToRender(const StandIn& source, const DRAGTRANSFER* x) {
    if (!x || !x->pditem) return FALSE;
    RenderRequest r;
    r.nonceHigh = source.nonceHigh;
    r.nonceLow = source.nonceLow;
    r.sourceWindow = source.handle;
    r.operation = x->usOperation;
    r.itemId = x->pditem->ulItemID;
    r.rmf = DrgText(x->hstrSelectedRMF);
    r.replyLink = LinkAddress();
    // Both failures return before a ticket is recorded, so nothing needs undoing.
    if (r.replyLink.empty() || !DrgHostOfDrivePath(DrgText(x->hstrRenderToName), &r.renderTo)) return FALSE;
    FillChain(x->hwndClient, r.chain);
    DrgRandomPair(&r.ticketHigh, &r.ticketLow);
    std::set<HWND> named;
    for (const LinkWindow& c : r.chain)
        if (c.wordIsWindow) named.insert(c.word);
    {
        // Recorded before sending, because the other copy may post back before its answer has been
        // read here. With no window words the set is empty and no Post can match it.
        std::lock_guard guard(g_lock);
        g_tickets[{r.ticketHigh, r.ticketLow}] = named;
    }
    if (LinkSend(source.link, EncodeRender(r)) == kLinkTaken) return TRUE;
    std::lock_guard guard(g_lock);
    // The other copy did not confirm taking the request, so its ticket is withdrawn.
    g_tickets.erase({r.ticketHigh, r.ticketLow});
    return FALSE;
}

void DrgRegisterRenderLink() {
    LinkSetHandler(WireKind::Render, HandleRender);
    LinkSetHandler(WireKind::Post, HandlePost);
}
