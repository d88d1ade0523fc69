// Accelerator tables: read from ACCELTABLE statements of the resource script,
// kept by handle, set on frames, and matched against WM_CHAR.
//
// An entry is `key, command [, options]`: the key a one-character "string"
// or a number or VK_ name; the options CHAR, VIRTUALKEY, SCANCODE, SHIFT,
// CONTROL, ALT, LONEKEY, SYSCOMMAND, HELP (CHAR when none names the kind).
#include "platform/pmaccel.h"
#include "platform/res/resource_p.h"
#include "platform/win/accel_p.h"
#include "platform/win/window_p.h"

#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <vector>

namespace {

struct AccelTables {
    std::mutex lock;
    std::map<HACCEL, std::vector<ACCEL>> tables;
    HACCEL next = 0x7ac0001;
};

AccelTables& Tables() {
    static AccelTables t;
    return t;
}

const struct {
    const char* word;
    USHORT flag;
} kOptions[] = {
    {"CHAR", AF_CHAR},       {"VIRTUALKEY", AF_VIRTUALKEY}, {"SCANCODE", AF_SCANCODE},
    {"SHIFT", AF_SHIFT},     {"CONTROL", AF_CONTROL},       {"ALT", AF_ALT},
    {"LONEKEY", AF_LONEKEY}, {"SYSCOMMAND", AF_SYSCOMMAND}, {"HELP", AF_HELP},
};

bool ReadOption(const ResourceArg& arg, USHORT* fs) {
    if (arg.isString) return false;
    for (const auto& o : kOptions) {
        if (strcasecmp(arg.text.c_str(), o.word) == 0) {
            *fs |= o.flag;
            return true;
        }
    }
    return false;
}

bool ReadEntry(const ResourceNode& node, ACCEL* a) {
    if (!node.keyword.empty() || node.args.size() < 2 || !node.children.empty()) return false;
    const ResourceArg& key = node.args[0];
    bool keyOk = true, cmdOk = true;
    if (key.isString) {
        if (key.text.size() != 1) return false;
        a->key = (UCHAR)key.text[0];
    } else {
        a->key = (USHORT)ResourceValue(key, &keyOk);
    }
    a->cmd = (USHORT)ResourceValue(node.args[1], &cmdOk);
    if (!keyOk || !cmdOk) return false;
    a->fs = 0;
    for (size_t i = 2; i < node.args.size(); ++i) {
        if (!ReadOption(node.args[i], &a->fs)) return false;
    }
    if (!(a->fs & (AF_CHAR | AF_VIRTUALKEY | AF_SCANCODE))) a->fs |= AF_CHAR;
    return true;
}

// Reads the entries of a table; answers 0 or the line of the first bad one.
int ReadTable(const ResourceNode& table, std::vector<ACCEL>* entries) {
    for (const ResourceNode& child : table.children) {
        ACCEL a{};
        if (!ReadEntry(child, &a)) return child.line;
        entries->push_back(a);
    }
    return 0;
}

HACCEL AddTable(std::vector<ACCEL> entries) {
    AccelTables& t = Tables();
    std::lock_guard<std::mutex> hold(t.lock);
    HACCEL h = t.next++;
    t.tables.emplace(h, std::move(entries));
    return h;
}

bool Matches(const ACCEL& a, USHORT fs, USHORT ch, USHORT vkey, UCHAR scan) {
    USHORT shifts = KC_SHIFT | KC_CTRL | KC_ALT; // the same bits as AF_SHIFT, AF_CONTROL, AF_ALT
    // A character entry names its case by the character: the Shift key that
    // made an upper-case letter is no reason to pass its entry by, unless
    // the entry asks for Shift itself.
    const bool character = !(a.fs & (AF_VIRTUALKEY | AF_SCANCODE));
    if (character && !(a.fs & AF_SHIFT)) shifts &= USHORT(~KC_SHIFT);
    if ((a.fs & shifts) != (fs & shifts)) return false;
    if (a.fs & AF_VIRTUALKEY) return (fs & KC_VIRTUALKEY) && vkey == a.key;
    if (a.fs & AF_SCANCODE) return (fs & KC_SCANCODE) && scan == a.key;
    return ch != 0 && ch == a.key;
}

AccelDisabledQuery g_disabled = nullptr;

// A command the frame has disabled is not given: the key does nothing, as
// choosing the command's menu item would.
bool CommandDisabled(HWND hwndFrame, USHORT cmd) { return g_disabled && g_disabled(hwndFrame, cmd); }

// Reads an ACCELTABLE statement while its script loads, so that a bad entry
// is reported then rather than when the table is used.
int CheckTable(const ResourceNode& table) {
    std::vector<ACCEL> entries;
    return ReadTable(table, &entries);
}

} // namespace

void AccelRegister() { ResourceAddCheck("ACCELTABLE", CheckTable); }

void AccelSetDisabledQuery(AccelDisabledQuery query) { g_disabled = query; }

HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable) {
    const ResourceNode* node = hmod == 0 ? ResourceFind("ACCELTABLE", idAccelTable) : nullptr;
    std::vector<ACCEL> entries;
    if (!node || ReadTable(*node, &entries) != 0) return 0;
    return AddTable(std::move(entries));
}

ULONG WinCopyAccelTable(HACCEL haccel, PVOID pAccelTable, ULONG cbCopyMax) {
    AccelTables& t = Tables();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.tables.find(haccel);
    if (it == t.tables.end()) return 0;
    const std::vector<ACCEL>& entries = it->second;
    std::vector<BYTE> image(2 * sizeof(USHORT) + entries.size() * sizeof(ACCEL));
    USHORT head[2] = {(USHORT)entries.size(), 0};
    std::memcpy(image.data(), head, sizeof head);
    if (!entries.empty()) std::memcpy(image.data() + sizeof head, entries.data(), entries.size() * sizeof(ACCEL));
    if (!pAccelTable) return (ULONG)image.size(); // the size a full copy needs
    ULONG n = std::min<ULONG>(cbCopyMax, (ULONG)image.size());
    std::memcpy(pAccelTable, image.data(), n);
    return n;
}

BOOL WinDestroyAccelTable(HACCEL haccel) {
    AccelTables& t = Tables();
    std::lock_guard<std::mutex> hold(t.lock);
    return t.tables.erase(haccel) ? TRUE : FALSE;
}

BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame) {
    CoreWindow* w = CoreFind(hwndFrame);
    if (!w) return FALSE;
    if (haccel) {
        AccelTables& t = Tables();
        std::lock_guard<std::mutex> hold(t.lock);
        if (!t.tables.count(haccel)) return FALSE;
    }
    w->accel = haccel;
    return TRUE;
}

HACCEL WinQueryAccelTable(HAB hab, HWND hwndFrame) {
    CoreWindow* w = CoreFind(hwndFrame);
    return w ? w->accel : 0;
}

BOOL WinTranslateAccel(HAB hab, HWND hwndDst, HACCEL haccel, PQMSG pqmsg) {
    if (!pqmsg || pqmsg->msg != WM_CHAR) return FALSE;
    USHORT fs = SHORT1FROMMP(pqmsg->mp1);
    if (fs & KC_KEYUP) return FALSE;
    USHORT ch = SHORT1FROMMP(pqmsg->mp2), vkey = SHORT2FROMMP(pqmsg->mp2);
    UCHAR scan = CHAR4FROMMP(pqmsg->mp1);
    ACCEL hit{};
    {
        AccelTables& t = Tables();
        std::lock_guard<std::mutex> hold(t.lock);
        auto it = t.tables.find(haccel);
        if (it == t.tables.end()) return FALSE;
        const ACCEL* found = nullptr;
        for (const ACCEL& a : it->second) {
            if (Matches(a, fs, ch, vkey, scan)) {
                found = &a;
                break;
            }
        }
        if (!found) return FALSE;
        hit = *found;
    }
    pqmsg->hwnd = hwndDst;
    if (CommandDisabled(hwndDst, hit.cmd)) {
        pqmsg->msg = WM_NULL;
        pqmsg->mp1 = pqmsg->mp2 = 0;
        return TRUE;
    }
    pqmsg->msg = (hit.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (hit.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
    pqmsg->mp1 = MPFROMSHORT(hit.cmd);
    pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return TRUE;
}
