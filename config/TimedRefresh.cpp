// The timed refresh page.
#include "config/TimedRefresh.h"

#include "app/AppState.h"
#include "config/SettingsPages.h"
#include "panels/DirectoryWatch.h"
#include "platform/pmbutton.h"
#include "platform/pmdlg.h"
#include "platform/pmspin.h"
#include "resources/dvIDs.h"

namespace {

constexpr LONG FewestSeconds = 1;
constexpr LONG MostSeconds = 600;
// The spin button's value while its timer is off.
constexpr LONG OffSeconds = 30;

// Joins a pair of controls to the timer they drive and to the interval in AppState, where 0 stands
// for off.
struct RefreshTimer {
    USHORT checkBox;
    USHORT spinButton;
    ULONG timer;
    ULONG* interval;
};

const RefreshTimer kTimers[] = {
    {DID_REFRESHDIRECTORIES, DID_DIRECTORYSECONDS, ID_DIRREFRESHTIMER, &AppState.dirRefreshSeconds},
    {DID_REFRESHDRIVES, DID_DRIVESECONDS, ID_DRIVEREFRESHTIMER, &AppState.driveRefreshSeconds},
};

// Set while the page fills its controls: their notices are its own.
bool initialising = false;

bool Checked(HWND page, USHORT checkBox) {
    return SHORT1FROMMR(WinSendDlgItemMsg(page, checkBox, BM_QUERYCHECK, nullptr, nullptr)) != 0;
}

void Apply(HWND page, const RefreshTimer& t) { ApplyRefreshTimer(page, t.checkBox, t.spinButton, t.timer, t.interval); }

void InitTimer(HWND page, const RefreshTimer& t) {
    // The check box follows the stored interval, while the spin button always needs a value in
    // range. An interval of 0 shows 30 with the box clear, and 900 would show 600 while AppState
    // keeps 900 until a control changes.
    ULONG seconds = *t.interval;
    WinSendDlgItemMsg(page, t.spinButton, SPBM_SETLIMITS, MPFROMLONG(MostSeconds), MPFROMLONG(FewestSeconds));
    LONG shown = seconds ? LONG(seconds) : OffSeconds;
    if (shown > MostSeconds) shown = MostSeconds;
    WinSendDlgItemMsg(page, t.spinButton, SPBM_SETCURRENTVALUE, MPFROMLONG(shown), nullptr);
    WinSendDlgItemMsg(page, t.checkBox, BM_SETCHECK, MPFROMSHORT(seconds != 0), nullptr);
}

MRESULT Init(HWND page) {
    // Setting the spin button can send a change notice, which Control would otherwise take for the
    // user's and use to restart a timer.
    initialising = true;
    for (const RefreshTimer& t : kTimers) InitTimer(page, t);
    initialising = false;
    char way[160];
    DirectoryRefreshWay(way, sizeof way);
    WinSetDlgItemText(page, DID_REFRESHWAY, way);
    return MRFROMLONG(FALSE);
}

MRESULT Control(HWND page, USHORT id, USHORT code) {
    if (initialising) return nullptr;
    for (const RefreshTimer& t : kTimers) {
        if (id == t.checkBox && code == BN_CLICKED) Apply(page, t);
        // While the box is clear a new value just waits in the spin button; checking the box then
        // applies it.
        if (id == t.spinButton && code == SPBN_CHANGE && Checked(page, t.checkBox)) Apply(page, t);
    }
    return nullptr;
}

} // namespace

void ApplyRefreshTimer(HWND page, USHORT checkBox, USHORT spinButton, ULONG timer, ULONG* interval) {
    if (!Checked(page, checkBox)) {
        // The timers belong to the main client window, not to the page, so they go on running
        // after the notebook has closed.
        WinStopTimer(AppState.anchorBlock, AppState.clientWindow, timer);
        *interval = 0;
        return;
    }
    // Preset so that a query that stores nothing still leaves a usable interval.
    // SPBQ_UPDATEIFVALID makes a typed number count only when it lies within the limits.
    LONG seconds = OffSeconds;
    WinSendDlgItemMsg(page, spinButton, SPBM_QUERYVALUE, &seconds, MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
    *interval = ULONG(seconds);
    // The timer takes milliseconds: 45 seconds become 45000.
    WinStartTimer(AppState.anchorBlock, AppState.clientWindow, timer, *interval * 1000);
}

MRESULT RefreshPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: return Init(page);
    case WM_CONTROL: return Control(page, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case WM_CHAR:
        if (CloseNotebookOnEscape(page, mp1, mp2)) return MRFROMLONG(TRUE);
        break;
    }
    return WinDefDlgProc(page, msg, mp1, mp2);
}
