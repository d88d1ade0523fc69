/*
 * Saves a window's placement and its own presentation parameters as one binary record in the user
 * profile, and applies such a record to a window later. Storing queries the window and serializes
 * the values with Put; restoring reads the record back, parses it with Decode and fits it to the
 * present screen with PlaceOnScreen. Writer and reader share the field order and the state mask,
 * so a change to either side must be made in both.
 */
#include "platform/winpos.h"

#include "platform/pmwin.h"
#include "platform/profile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The presentation parameters a stored position carries.
const ULONG kStoredParams[] = {
    PP_FONTNAMESIZE,
    PP_FOREGROUNDCOLOR,
    PP_FOREGROUNDCOLORINDEX,
    PP_BACKGROUNDCOLOR,
    PP_BACKGROUNDCOLORINDEX,
    PP_HILITEFOREGROUNDCOLOR,
    PP_HILITEFOREGROUNDCOLORINDEX,
    PP_HILITEBACKGROUNDCOLOR,
    PP_HILITEBACKGROUNDCOLORINDEX,
    PP_BORDERCOLOR,
};

// Record: magic, state flags, x, y, cx, cy, parameter count, then per
// parameter its id, its length and its bytes; every number 4 bytes, least
// significant first.
const ULONG kMagic = 0x31505744; // "DWP1"
const ULONG kStateFlags = SWP_MINIMIZE | SWP_MAXIMIZE;

// Appends the low byte first, whatever the machine's byte order: 0x102 becomes 02 01 00 00.
void Put(std::string& out, ULONG value) {
    for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xff);
}

bool Get(const std::string& in, size_t& at, ULONG& value) {
    if (at + 4 > in.size()) return false;
    value = 0;
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // higher bytes.
    for (int i = 0; i < 4; ++i) value |= ULONG((unsigned char)in[at + i]) << (8 * i);
    at += 4;
    return true;
}

struct Stored {
    ULONG state = 0;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    struct Param {
        ULONG id;
        std::string bytes;
    };
    std::vector<Param> params;
};

bool Decode(const std::string& in, Stored& out) {
    size_t at = 0;
    ULONG magic, x, y, cx, cy, count;
    if (!Get(in, at, magic) || magic != kMagic || !Get(in, at, out.state) || !Get(in, at, x) || !Get(in, at, y) ||
        !Get(in, at, cx) || !Get(in, at, cy) || !Get(in, at, count))
        return false;
    // Coordinates travel as unsigned numbers; the cast back restores negative ones, so 0xfffffffb
    // is -5 again.
    out.x = LONG(x), out.y = LONG(y), out.cx = LONG(cx), out.cy = LONG(cy);
    // Masked again on reading, so that a record can bring no other SWP_ flags into
    // WinSetWindowPos.
    out.state &= kStateFlags;
    for (ULONG i = 0; i < count; ++i) {
        ULONG id, length;
        if (!Get(in, at, id) || !Get(in, at, length) || at + length > in.size()) return false;
        out.params.push_back({id, in.substr(at, length)});
        at += length;
    }
    // Bytes left over after the last parameter make the whole record invalid.
    return at == in.size();
}

// Whether the stored size is one the window can have: positive and, for a
// top-level window, within the screen. A top-level window's place is then
// moved onto the screen; with both sizes within it no bound below wraps.
bool PlaceOnScreen(HWND hwnd, Stored& pos) {
    if (pos.cx <= 0 || pos.cy <= 0) return false;
    if (WinQueryWindow(hwnd, QW_PARENT) != HWND_DESKTOP) return true;
    LONG screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    if (screenX <= 0 || screenY <= 0) return true;
    if (pos.cx > screenX || pos.cy > screenY) return false;
    // On a screen 1024 wide, a window 300 wide stored at x 900 moves to 724.
    pos.x = std::clamp(pos.x, LONG(0), screenX - pos.cx);
    pos.y = std::clamp(pos.y, LONG(0), screenY - pos.cy);
    return true;
}

} // namespace

BOOL WinStoreWindowPos(PCSZ app, PCSZ key, HWND hwnd) {
    SWP swp;
    if (!app || !key || !WinQueryWindowPos(hwnd, &swp)) return FALSE;
    std::string record;
    Put(record, kMagic);
    Put(record, swp.fl & kStateFlags);
    Put(record, ULONG(swp.x));
    Put(record, ULONG(swp.y));
    Put(record, ULONG(swp.cx));
    Put(record, ULONG(swp.cy));
    // Collected apart from the record, because the count that precedes them is known only after
    // the loop.
    std::string params;
    ULONG count = 0;
    for (ULONG id : kStoredParams) {
        char buffer[256];
        ULONG found = 0;
        // Without inheritance, so that a restore does not turn an owner's or parent's values into
        // the window's own.
        ULONG length = WinQueryPresParam(hwnd, id, 0, &found, sizeof buffer, buffer, QPF_NOINHERIT);
        if (length == 0 || found != id) continue;
        Put(params, id);
        Put(params, length);
        params.append(buffer, length);
        ++count;
    }
    Put(record, count);
    record += params;
    return PrfWriteProfileData(HINI_USERPROFILE, app, key, record.data(), ULONG(record.size()));
}

BOOL WinRestoreWindowPos(PCSZ app, PCSZ key, HWND hwnd) {
    ULONG size = 0;
    if (!app || !key || !PrfQueryProfileSize(HINI_USERPROFILE, app, key, &size) || size == 0) return FALSE;
    std::string record(size, '\0');
    if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, record.data(), &size)) return FALSE;
    Stored pos;
    // Both checks come before the first change, so a rejected record leaves the window as it was.
    if (!Decode(record, pos) || !PlaceOnScreen(hwnd, pos)) return FALSE;
    for (auto& param : pos.params) WinSetPresParam(hwnd, param.id, ULONG(param.bytes.size()), param.bytes.data());
    return WinSetWindowPos(hwnd, NULLHANDLE, pos.x, pos.y, pos.cx, pos.cy, SWP_MOVE | SWP_SIZE | pos.state);
}
