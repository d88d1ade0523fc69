// Help instances: creation from HELPINIT, association with windows, the help
// table of the resource script, and the HM_* messages of the instance window.
#include "platform/ctl/frame_p.h"
#include "platform/doschars.h"
#include "platform/help/help_p.h"
#include "platform/help/helpfile_p.h"
#include "platform/help/helpwindow_p.h"
#include "platform/pmframe.h"
#include "platform/pmhelp.h"
#include "platform/res/resource_p.h"
#include "platform/win/message_p.h"
#include "platform/win/window_p.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// One window's part of the help table. An extendedPanel of 0 means the window has no general help.
struct HelpWindowEntry {
    ULONG extendedPanel = 0;
    std::map<ULONG, ULONG> items; // item id -> panel
};

struct Instance {
    // The help window is given a pointer to this library, so the instance must keep its address
    // and outlive that window.
    HelpLibrary lib;
    std::map<ULONG, HelpWindowEntry> table; // window id -> its entry
    std::string title;
    bool showIds = false;
    std::vector<HWND> associated; // in order of association, the active window last
    HelpWindow* window = nullptr; // made when first shown
};

const char kClass[] = "PlatformHelpInstance";

// Guards both maps and the associated list of every instance. It is not recursive, so it must be
// released before anything that can reach Find or ActiveOf, such as a message to an instance
// window.
std::mutex g_lock;
std::map<HWND, std::unique_ptr<Instance>> g_instances;
std::map<HWND, HWND> g_associations; // application window -> instance

// The lock covers only the lookup. The pointer returned is good until WinDestroyHelpInstance frees
// the instance.
Instance* Find(HWND instance) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_instances.find(instance);
    return it == g_instances.end() ? nullptr : it->second.get();
}

// An argument without a usable value counts as 0, which the lookups treat as no panel.
ULONG Num(const ResourceArg& a) {
    bool ok = false;
    LONG v = ResourceValue(a, &ok);
    return ok ? (ULONG)v : 0;
}

void ReadTable(ULONG id, std::map<ULONG, HelpWindowEntry>* table) {
    const ResourceNode* t = ResourceFind("HELPTABLE", id);
    if (!t) {
        fprintf(stderr, "help table %u is not in the resources\n", id);
        return;
    }
    for (const ResourceNode& item : t->children) {
        // The arguments are the window id, the subtable id and the extended panel. HELPITEM 100,
        // 200, 3000 gives window 100 the panel 3000 and the items of subtable 200.
        if (item.keyword != "HELPITEM" || item.args.size() < 3) continue;
        // A second HELPITEM for the same window reuses its entry: the items are merged and the
        // later extended panel wins.
        HelpWindowEntry& e = (*table)[Num(item.args[0])];
        e.extendedPanel = Num(item.args[2]);
        if (const ResourceNode* sub = ResourceFind("HELPSUBTABLE", Num(item.args[1]))) {
            for (const ResourceNode& s : sub->children)
                if (s.keyword == "HELPSUBITEM" && s.args.size() >= 2) e.items[Num(s.args[0])] = Num(s.args[1]);
        }
    }
}

// The help table's window for a window: a client counts as its frame.
HWND TableWindow(HWND hwnd) {
    // A client carries the id FID_CLIENT in whichever frame it sits, so only the frame's id can
    // tell windows apart in the table.
    if (WinQueryWindowUShort(hwnd, QWS_ID) == FID_CLIENT) return WinQueryWindow(hwnd, QW_PARENT);
    return hwnd;
}

// The active window: the window last associated that still exists, so that
// a dialog closed without giving the instance back leaves its predecessor.
HWND ActiveOf(const Instance* in) {
    std::lock_guard<std::mutex> guard(g_lock);
    for (auto it = in->associated.rbegin(); it != in->associated.rend(); ++it)
        if (WinIsWindow(0, *it)) return *it;
    return 0;
}

const HelpWindowEntry* EntryOf(const Instance* in, HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = in->table.find(WinQueryWindowUShort(TableWindow(hwnd), QWS_ID));
    return it == in->table.end() ? nullptr : &it->second;
}

// Shows a panel in the instance's help window, making that window on first use. The library is
// checked first, so an unknown panel neither opens nor changes a window. Panel 0 skips the check
// and goes to the help window as it is, so callers that mean "no panel" by 0 must catch it
// themselves.
ULONG Show(Instance* in, ULONG panel) {
    if (panel && !in->lib.Find(panel)) return HMERR_NO_PANEL;
    CoreRunOnGuiThread([&] {
        if (!in->window) in->window = HelpWindowCreate(&in->lib, in->title, in->showIds);
        HelpWindowShowPanel(in->window, panel);
    });
    return 0;
}

ULONG ExtendedHelp(Instance* in) {
    const HelpWindowEntry* e = EntryOf(in, ActiveOf(in));
    // A missing entry and an extended panel of 0 both end as HMERR_NO_PANEL; passing the 0 on
    // would open the help window.
    return e && e->extendedPanel ? Show(in, e->extendedPanel) : HMERR_NO_PANEL;
}

ULONG KeysHelp(Instance* in) {
    HWND asked = ActiveOf(in);
    if (!asked) return HMERR_NO_PANEL;
    // The association may name the frame, while the program's own window procedure is usually the
    // client's, so the client is asked when there is one.
    if (HWND client = WinWindowFromID(asked, FID_CLIENT)) asked = client;
    ULONG panel = LONGFROMMR(WinSendMsg(asked, HM_QUERY_KEYS_HELP, nullptr, nullptr));
    return panel ? Show(in, panel) : HMERR_NO_PANEL;
}

MRESULT InstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Instance* in = Find(hwnd);
    // The instance is entered in the map only after its window is created and leaves it before the
    // window is destroyed, so messages sent during either step find none and take the default
    // path.
    if (!in) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case HM_DISPLAY_HELP:
        // With both parameters empty the help window is shown with panel 0. Otherwise only a
        // resource id is accepted, taken from the low 16 bits of mp1, and an id of 0 is refused.
        if (!mp1 && !mp2) return MRFROMLONG(Show(in, 0));
        if (LONGFROMMP(mp2) != HM_RESOURCEID) return MRFROMLONG(HMERR_NO_PANEL);
        return MRFROMLONG(SHORT1FROMMP(mp1) ? Show(in, SHORT1FROMMP(mp1)) : HMERR_NO_PANEL);
    case HM_EXT_HELP: return MRFROMLONG(ExtendedHelp(in));
    case HM_KEYS_HELP: return MRFROMLONG(KeysHelp(in));
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The instance of a window and the window it is associated through: the
// window itself, then its owners, then its parents. A frame shares the
// association of its client (a frame's menu asks its frame for help).
HWND AssociatedInstance(HWND hwnd, HWND* through) {
    std::lock_guard<std::mutex> guard(g_lock);
    // Bounded, so that an owner chain that loops cannot hang the caller.
    int steps = 0;
    for (HWND h = hwnd; h && h != HWND_DESKTOP && h != HWND_OBJECT && steps < 64; ++steps) {
        // The window is tried before its client. If only the client is associated, a search from
        // the frame still finds it, and *through then names the client.
        for (HWND candidate : {h, WinWindowFromID(h, FID_CLIENT)}) {
            auto it = g_associations.find(candidate);
            if (candidate && it != g_associations.end()) {
                if (through) *through = candidate;
                return it->second;
            }
        }
        // The owner goes first because a dialog's parent is often the desktop, where the search
        // would end, while its owner leads back to the program's window.
        HWND owner = WinQueryWindow(h, QW_OWNER);
        h = owner ? owner : WinQueryWindow(h, QW_PARENT);
    }
    return 0;
}

bool RegisterOnce() {
    static std::once_flag once;
    static bool ok = false;
    // Threads that create their first instance together wait here for one registration, and its
    // result, even a failure, is kept for later calls.
    std::call_once(once, [] { ok = WinRegisterClass(0, kClass, InstanceProc, 0, 0); });
    return ok;
}

} // namespace

HWND WinCreateHelpInstance(HAB, PHELPINIT init) {
    if (!init) return 0;
    auto in = std::make_unique<Instance>();
    std::string path = HelpLocateLibrary(init->pszHelpLibraryName);
    if (path.empty()) {
        init->ulReturnCode = HMERR_NO_LIBRARY;
        return 0;
    }
    std::string error;
    if (!HelpLoadLibrary(path, &in->lib, &error)) {
        fprintf(stderr, "help library %s\n", error.c_str());
        init->ulReturnCode = HMERR_LOAD_LIBRARY;
        return 0;
    }
    uintptr_t table = (uintptr_t)init->phtHelpTable;
    // A table value with 0xFFFF above its low 16 bits is a resource id: 0xFFFF0005 reads help
    // table 5. Any other value leaves the table empty.
    if (table && (table >> 16) == 0xFFFF) ReadTable((ULONG)(table & 0xFFFF), &in->table);
    in->title = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "Help";
    in->showIds = init->fShowPanelId == CMIC_SHOW_PANEL_ID;
    if (!RegisterOnce()) return 0;
    HWND hwnd = WinCreateWindow(HWND_OBJECT, kClass, nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    if (!hwnd) return 0;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Moving the unique_ptr leaves the Instance where it is, so pointers to it and to its
        // library stay good.
        g_instances[hwnd] = std::move(in);
    }
    init->ulReturnCode = 0;
    return hwnd;
}

// Takes the instance and its associations out of the maps under the lock, then destroys the
// windows without it, since messages to the instance window come back through Find and would
// block. The local pointer keeps the library alive until the help window that uses it is gone.
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
    std::unique_ptr<Instance> in;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_instances.find(hwndHelpInstance);
        if (it == g_instances.end()) return FALSE;
        in = std::move(it->second);
        g_instances.erase(it);
        for (auto a = g_associations.begin(); a != g_associations.end();)
            a = a->second == hwndHelpInstance ? g_associations.erase(a) : std::next(a);
    }
    if (in->window) CoreRunOnGuiThread([&] { HelpWindowDestroy(in->window); });
    WinDestroyWindow(hwndHelpInstance);
    return TRUE;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    if (!WinIsWindow(0, hwndApp)) return FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    // A null instance ends the window's association, whichever instance held it.
    if (!hwndHelpInstance) {
        g_associations.erase(hwndApp);
        for (auto& i : g_instances) std::erase(i.second->associated, hwndApp);
        return TRUE;
    }
    auto it = g_instances.find(hwndHelpInstance);
    if (it == g_instances.end()) return FALSE;
    // Entries of windows that no longer exist are swept out at each association, so closed dialogs
    // do not pile up.
    std::erase_if(g_associations, [](const auto& a) { return !WinIsWindow(0, a.first); });
    g_associations[hwndApp] = hwndHelpInstance;
    // A window belongs to one instance at a time. Removing it everywhere first also lets a
    // repeated association move it to the end: A, B becomes B, A, and A is active.
    for (auto& i : g_instances) std::erase(i.second->associated, hwndApp);
    std::vector<HWND>& order = it->second->associated;
    std::erase_if(order, [](HWND h) { return !WinIsWindow(0, h); });
    order.push_back(hwndApp);
    return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp) { return AssociatedInstance(hwndApp, nullptr); }

BOOL HelpDefaultProcessing(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND through = 0;
    // The inner call has released g_lock by the time Find takes it. When no association is found,
    // Find looks up 0 and the answer is FALSE.
    Instance* in = Find(AssociatedInstance(hwnd, &through));
    if (!in) return FALSE;
    ULONG item = SHORT1FROMMP(mp1);
    if (!item) item = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
    const HelpWindowEntry* e = EntryOf(in, through);
    // The window that led to the instance may have no table entry of its own; the active window's
    // entry is used then.
    if (!e) e = EntryOf(in, ActiveOf(in));
    if (!e) return FALSE;
    auto it = e->items.find(item);
    // With item 101 mapped to panel 2001 and extended panel 2000, item 101 shows 2001 and item 102
    // shows 2000. An item mapped to 0 shows nothing and does not fall back.
    ULONG panel = it != e->items.end() ? it->second : e->extendedPanel;
    return panel && Show(in, panel) == 0;
}

void HelpRegister() { FrameSetHelpHandler(HelpDefaultProcessing); }

BOOL PlatformHelpQueryShown(HWND hwndHelpInstance, PULONG pidPanel, LONG cchText, PCH pchText) {
    Instance* in = Find(hwndHelpInstance);
    if (!in) return FALSE;
    ULONG panel = 0;
    std::string text;
    bool shown = false;
    CoreRunOnGuiThread([&] { shown = in->window && HelpWindowQuery(in->window, &panel, &text); });
    if (pidPanel) *pidPanel = panel;
    if (pchText && cchText > 0) {
        size_t n = platform::FitChars(text.data(), text.size(), (size_t)cchText - 1);
        memcpy(pchText, text.data(), n);
        pchText[n] = 0;
    }
    return shown;
}
