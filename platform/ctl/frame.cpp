// The frame window (WC_FRAME): a top-level window holding its frame controls
// (menu bar, client, and whatever a subclass adds) and laying them out
// through WM_QUERYFRAMECTLCOUNT and WM_FORMATFRAME on every size change.
#include "platform/ctl/controls_p.h"
#include "platform/ctl/frame_p.h"
#include "platform/ctl/menu_p.h"
#include "platform/pmframe.h"
#include "platform/pmmenu.h"
#include "platform/res/resource_p.h"
#include "platform/win/pointer_p.h"
#include "platform/win/widget_p.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <vector>

namespace {

// One handler serves all frames. While it is null, FrameHelp answers FALSE.
FrameHelpHandler g_help = nullptr;

// Takes the height the menu widget asks for, or 0 when there is no menu bar or it has no widget.
LONG MenuHeight(HWND frame) {
    CoreWindow* m = CoreFind(WinWindowFromID(frame, FID_MENU));
    if (!m || !m->widget) return 0;
    return m->widget->sizeHint().height();
}

// Has to count the same controls that FormatControls fills in, since Format sizes its array from
// this number.
ULONG CountControls(HWND frame) {
    ULONG n = 0;
    if (WinWindowFromID(frame, FID_MENU)) ++n;
    if (WinWindowFromID(frame, FID_CLIENT)) ++n;
    return n;
}

// Fills one SWP per frame control: the menu bar along the top, the client
// in the rest.
ULONG FormatControls(HWND frame, PSWP swp, const RECTL* inside) {
    ULONG n = 0;
    LONG top = inside->yTop;
    if (HWND menu = WinWindowFromID(frame, FID_MENU)) {
        LONG h = MenuHeight(frame);
        // SWP is filled by position, height before width and y before x. The y axis points up: in
        // a frame 400 by 300 with a menu 20 high, the menu gets y = 280 and the client y = 0 with
        // height 280.
        swp[n] = SWP{SWP_MOVE | SWP_SIZE | SWP_SHOW,
                     h,
                     inside->xRight - inside->xLeft,
                     top - h,
                     inside->xLeft,
                     HWND_TOP,
                     menu,
                     0,
                     0};
        top -= h;
        ++n;
    }
    if (HWND client = WinWindowFromID(frame, FID_CLIENT)) {
        swp[n] = SWP{SWP_MOVE | SWP_SIZE | SWP_SHOW,
                     top - inside->yBottom,
                     inside->xRight - inside->xLeft,
                     inside->yBottom,
                     inside->xLeft,
                     HWND_BOTTOM,
                     client,
                     0,
                     0};
        ++n;
    }
    return n;
}

// Asks through messages instead of calling the two functions directly, so that a window procedure
// put over this one can count and place controls of its own.
void Format(HWND frame) {
    ULONG count = LONGFROMMR(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, nullptr, nullptr));
    // The four spare entries also keep the array from being empty when the count is 0.
    std::vector<SWP> swp(count + 4);
    RECTL inside;
    WinQueryWindowRect(frame, &inside);
    ULONG n = LONGFROMMR(WinSendMsg(frame, WM_FORMATFRAME, swp.data(), &inside));
    // Caps the answer at the array size, so that an overstated count does not make the call read
    // past the end.
    WinSetMultWindowPos(0, swp.data(), std::min<ULONG>(n, (ULONG)swp.size()));
}

MRESULT SysCommand(HWND frame, USHORT cmd) {
    switch (cmd) {
    case SC_CLOSE: {
        HWND client = WinWindowFromID(frame, FID_CLIENT);
        // The client gets the close request first, so it can decide what closing means; the frame
        // gets it only when there is no client. It is posted, so it runs after the current message
        // has been dealt with.
        WinPostMsg(client ? client : frame, WM_CLOSE, nullptr, nullptr);
        return nullptr;
    }
    // The zeros are ignored, because neither SWP_MOVE nor SWP_SIZE is given.
    case SC_MINIMIZE: WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE); return nullptr;
    case SC_MAXIMIZE: WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE); return nullptr;
    case SC_RESTORE: WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE); return nullptr;
    case SC_APPMENU:
        if (HWND menu = WinWindowFromID(frame, FID_MENU)) MenuActivateBar(menu);
        return nullptr;
    }
    return nullptr;
}

// Keys no window used: Alt with a letter opens the menu bar's submenu of
// that mnemonic.
BOOL MenuKey(HWND frame, MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    USHORT ch = SHORT1FROMMP(mp2);
    // Of the three masked bits only KC_ALT may be set, so Ctrl+Alt combinations and key releases
    // fall out. The bound on ch keeps the cast to char below within ASCII.
    if ((fs & (KC_ALT | KC_KEYUP | KC_CTRL)) != KC_ALT || !(fs & KC_CHAR) || ch > 0x7f) return FALSE;
    HWND menu = WinWindowFromID(frame, FID_MENU);
    return menu && MenuOpenByMnemonic(menu, (char)ch);
}

// Default behaviour for frames, also reached by way of WinDefFrameProc. Commands and pointer
// queries from controls are sent on to the client, and its answer is returned as the frame's own;
// without a client the answer is null.
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_QUERYFRAMECTLCOUNT: return MRFROMLONG(CountControls(hwnd));
    case WM_FORMATFRAME: return MRFROMLONG(FormatControls(hwnd, (PSWP)mp1, (const RECTL*)mp2));
    case WM_SIZE:
    // Both a size change and an explicit update lay the controls out again; the latter is needed
    // when a control is added or removed at the same size.
    case WM_UPDATEFRAME: Format(hwnd); return nullptr;
    case WM_SYSCOMMAND: return SysCommand(hwnd, SHORT1FROMMP(mp1));
    case WM_HELP: return MRFROMLONG(FrameHelp(hwnd, mp1, mp2));
    case WM_COMMAND:
    case WM_CONTROLPOINTER: {
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        return client ? WinSendMsg(client, msg, mp1, mp2) : nullptr;
    }
    case WM_CHAR: return MRFROMLONG(MenuKey(hwnd, mp1, mp2));
    case WM_FOCUSCHANGE: return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A shell position: three quarters of the screen, centred.
void ShellPosition(LONG* x, LONG* y, LONG* cx, LONG* cy) {
    QScreen* s = QGuiApplication::primaryScreen();
    // With no screen the fallback applies: 1024 by 768 gives a window of 768 by 576 at 128, 96.
    QRect g = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    *cx = g.width() * 3 / 4;
    *cy = g.height() * 3 / 4;
    *x = (g.width() - *cx) / 2;
    *y = (g.height() - *cy) / 2;
}

} // namespace

// Replaces any earlier handler; null removes it.
void FrameSetHelpHandler(FrameHelpHandler handler) { g_help = handler; }

BOOL FrameHelp(HWND hwnd, MPARAM mp1, MPARAM mp2) { return g_help ? g_help(hwnd, mp1, mp2) : FALSE; }

// Lets a subclass's window procedure hand on the messages it does not treat itself and get the
// same handling as a plain frame.
MRESULT WinDefFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return FrameProc(hwnd, msg, mp1, mp2); }

void FrameRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(FCF_TITLEBAR),   RESOURCE_NAME(FCF_SYSMENU),     RESOURCE_NAME(FCF_MENU),
        RESOURCE_NAME(FCF_SIZEBORDER), RESOURCE_NAME(FCF_MINBUTTON),   RESOURCE_NAME(FCF_MAXBUTTON),
        RESOURCE_NAME(FCF_MINMAX),     RESOURCE_NAME(FCF_VERTSCROLL),  RESOURCE_NAME(FCF_HORZSCROLL),
        RESOURCE_NAME(FCF_DLGBORDER),  RESOURCE_NAME(FCF_BORDER),      RESOURCE_NAME(FCF_SHELLPOSITION),
        RESOURCE_NAME(FCF_TASKLIST),   RESOURCE_NAME(FCF_NOBYTEALIGN), RESOURCE_NAME(FCF_NOMOVEWITHOWNER),
        RESOURCE_NAME(FCF_ICON),       RESOURCE_NAME(FCF_ACCELTABLE),  RESOURCE_NAME(FCF_SYSMODAL),
        RESOURCE_NAME(FCF_AUTOICON),   RESOURCE_NAME(FCF_STANDARD),    RESOURCE_NAME(FID_SYSMENU),
        RESOURCE_NAME(FID_TITLEBAR),   RESOURCE_NAME(FID_MINMAX),      RESOURCE_NAME(FID_MENU),
        RESOURCE_NAME(FID_VERTSCROLL), RESOURCE_NAME(FID_HORZSCROLL),  RESOURCE_NAME(FID_CLIENT),
        RESOURCE_NAME(FS_ICON),        RESOURCE_NAME(FS_ACCELTABLE),   RESOURCE_NAME(FS_SHELLPOSITION),
        RESOURCE_NAME(FS_TASKLIST),    RESOURCE_NAME(FS_NOBYTEALIGN),  RESOURCE_NAME(FS_SIZEBORDER),
        RESOURCE_NAME(FS_DLGBORDER),   RESOURCE_NAME(FS_BORDER),       RESOURCE_NAME(FS_SYSMODAL),
    };
    // The FCF_*, FID_* and FS_* names have to be known before a resource script that uses them is
    // evaluated.
    ResourceAddNames(names);
    WinRegisterClass(0, WC_FRAME, FrameProc, 0, 8);
}

// Builds the frame hidden, adds the resources its flags ask for, then the client, and lays out and
// shows it last. Menu, accelerator table and icon are all loaded under the one id idResources.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flClientStyle, HMODULE hmod, ULONG idResources, PHWND phwndClient) {
    // A null pointer counts as no flags; the frame then starts with an empty rectangle and no
    // resources.
    ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    if (fcf & FCF_SHELLPOSITION) ShellPosition(&x, &y, &cx, &cy);
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP,
                                 idResources, nullptr, nullptr);
    if (!frame) return 0;
    CoreWindow* f = CoreFind(frame);
    CoreTextChanged(f);
    if (fcf & FCF_MENU) WinLoadMenu(frame, hmod, idResources);
    if (fcf & FCF_ACCELTABLE) f->accel = WinLoadAccelTable(0, hmod, idResources);
    if ((fcf & FCF_ICON) && f->widget)
        f->widget->setWindowIcon(CoreIconOf(WinLoadPointer(HWND_DESKTOP, hmod, idResources)));
    HWND client = 0;
    // The client is optional: with no class the caller receives 0 as the client handle and still
    // gets a frame.
    if (pszClientClass) {
        client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle, 0, 0, 0, 0, frame, HWND_BOTTOM,
                                 FID_CLIENT, nullptr, nullptr);
        if (!client) {
            // The frame is not kept without the client it was asked for. phwndClient is left
            // unwritten in this case.
            WinDestroyWindow(frame);
            return 0;
        }
    }
    if (phwndClient) *phwndClient = client;
    // The client was created with no size, so the layout has to run once menu and client both
    // exist, and before the frame is shown.
    Format(frame);
    if (flStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
    return frame;
}
