// The window core of the platform layer: anchor blocks and message queues,
// window classes and windows, sending and posting, positions in PM
// coordinates, system values, focus, pointers, timers and presentation
// parameters.
//
// What the program may rely on:
// - WinSendMsg to a window of the calling thread is a direct call of the
//   window's procedure. To another thread's window it is queued to that
//   thread, run there, and its result returned; while it waits, the calling
//   thread still answers messages sent to its own windows, so two threads
//   sending to each other do not deadlock.
// - WinPostMsg queues to the window's thread in order; WinGetMsg returns FALSE
//   for WM_QUIT. On the main thread WinGetMsg also runs Qt's event
//   processing, so nested loops keep every window alive. WinGetMsg turns a
//   WM_CHAR whose frame has an accelerator table entry into WM_COMMAND (a
//   character entry matches whatever Shift gave the character its case),
//   and the frame's system keys into their messages: Alt+F4 and F10 into
//   WM_SYSCOMMAND SC_CLOSE and SC_APPMENU to the frame, F1 into WM_HELP and
//   Shift+F10 (as the keyboard's Menu key) into WM_CONTEXTMENU to the focus
//   window.
// - WinDestroyMsgQueue, or the end of a thread other than the GUI thread,
//   destroys the thread's windows; a send to a window whose queue has ended
//   answers 0 at once.
// - WM_CONTROLPOINTER reaches the owner of the window under the pointer
//   only, not the windows behind it.
// - A child window keeps the focus while it is hidden, and keys typed meanwhile
//   still reach it.
// - Coordinates are PM's: origin at the lower left of the parent, y upward.
// - Windows with a visible parent are Qt widgets on the main (GUI) thread;
//   object windows (parent HWND_OBJECT) belong to the thread that made them.
// - Calls that change what a window shows (text, position, presentation
//   parameters) run on the window's own thread, whichever thread calls them.
#pragma once

#include "platform/os2def.h"

// ---- Messages ---------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000a
#define WM_QUERYWINDOWPARAMS 0x000b
#define WM_ACTIVATE 0x000d
#define WM_SETFOCUS 0x000f
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002a
#define WM_APPTERMINATENOTIFY 0x002e
#define WM_PRESPARAMCHANGED 0x002f
#define WM_CONTROL 0x0030
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003a
#define WM_INITDLG 0x003b
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_FOCUSCHANGE 0x0043
#define WM_TRANSLATEACCEL 0x004b
#define WM_WINDOWPOSCHANGED 0x0055
#define WM_QUERYFRAMECTLCOUNT 0x0059
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_CHAR 0x007a
#define WM_CONTEXTMENU 0x0424
#define WM_USER 0x1000

// ---- Window classes of the layer's controls ---------------------------------
#define WC_FRAME ((PCSZ) "#1")
#define WC_COMBOBOX ((PCSZ) "#2")
#define WC_BUTTON ((PCSZ) "#3")
#define WC_MENU ((PCSZ) "#4")
#define WC_STATIC ((PCSZ) "#5")
#define WC_ENTRYFIELD ((PCSZ) "#6")
#define WC_LISTBOX ((PCSZ) "#7")
#define WC_MLE ((PCSZ) "#10")
#define WC_SPINBUTTON ((PCSZ) "#32")
#define WC_CONTAINER ((PCSZ) "#37")
#define WC_NOTEBOOK ((PCSZ) "#40")

// ---- Window styles and class styles ------------------------------------------
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u
#define WS_MINIMIZED 0x01000000u
#define WS_MAXIMIZED 0x00800000u
#define WS_TABSTOP 0x00020000u
#define WS_GROUP 0x00010000u

#define CS_MOVENOTIFY 0x00000001u
#define CS_SIZEREDRAW 0x00000004u
#define CS_CLIPCHILDREN 0x20000000u
#define CS_CLIPSIBLINGS 0x10000000u
#define CS_PARENTCLIP 0x08000000u
#define CS_SAVEBITS 0x04000000u
#define CS_SYNCPAINT 0x02000000u

// ---- Special window handles and relations -------------------------------------
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5

// Window words: QWL_USER is the first class word; the negative indexes are
// the system's.
#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)

// ---- Positions -----------------------------------------------------------------
#define SWP_SIZE 0x0001u
#define SWP_MOVE 0x0002u
#define SWP_ZORDER 0x0004u
#define SWP_SHOW 0x0008u
#define SWP_HIDE 0x0010u
#define SWP_NOREDRAW 0x0020u
#define SWP_NOADJUST 0x0040u
#define SWP_ACTIVATE 0x0080u
#define SWP_DEACTIVATE 0x0100u
#define SWP_MINIMIZE 0x0400u
#define SWP_MAXIMIZE 0x0800u
#define SWP_RESTORE 0x1000u

// ---- System values ---------------------------------------------------------------
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXPOINTER 22
#define SV_CYPOINTER 23
#define SV_CYTITLEBAR 24
#define SV_CXVSCROLL 25
#define SV_CYHSCROLL 26
#define SV_CYMENU 27
#define SV_CXDBLCLK 28
#define SV_CYDBLCLK 29
#define SV_DBLCLKTIME 30
#define SV_CXICON 31
#define SV_CYICON 32

// ---- Pointers ----------------------------------------------------------------------
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_ILLEGAL 18
#define SPTR_FILE 19
#define SPTR_FOLDER 20
#define SPTR_MULTFILE 21
#define SPTR_PROGRAM 22

// ---- Presentation parameters and colours ----------------------------------------------
#define PP_FOREGROUNDCOLOR 1
#define PP_FOREGROUNDCOLORINDEX 2
#define PP_BACKGROUNDCOLOR 3
#define PP_BACKGROUNDCOLORINDEX 4
#define PP_HILITEFOREGROUNDCOLOR 5
#define PP_HILITEFOREGROUNDCOLORINDEX 6
#define PP_HILITEBACKGROUNDCOLOR 7
#define PP_HILITEBACKGROUNDCOLORINDEX 8
#define PP_BORDERCOLOR 13
#define PP_FONTNAMESIZE 15

#define QPF_NOINHERIT 0x0001u
#define QPF_ID1COLORINDEX 0x0002u
#define QPF_ID2COLORINDEX 0x0004u
#define QPF_PURERGBCOLOR 0x0008u

// Colour indices. RGB values in presentation parameters are 0x00RRGGBB,
// stored as 4 bytes (blue, green, red, 0) as PM's RGB2 record.
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

#define SYSCLR_WINDOW (-15)
#define SYSCLR_WINDOWTEXT (-16)
#define SYSCLR_HILITEFOREGROUND (-31)
#define SYSCLR_HILITEBACKGROUND (-32)
#define SYSCLR_BUTTONMIDDLE (-37)
// The face of dialogs and notebook pages.
#define SYSCLR_FIELDBACKGROUND (-42)

// ---- Keys ---------------------------------------------------------------------------
// WM_CHAR: mp1 = MPFROMSH2CH(fs, repeat, scancode), mp2 = MPFROM2SHORT(char, vkey).
#define KC_CHAR 0x0001u
#define KC_VIRTUALKEY 0x0002u
#define KC_SCANCODE 0x0004u
#define KC_SHIFT 0x0008u
#define KC_CTRL 0x0010u
#define KC_ALT 0x0020u
#define KC_KEYUP 0x0040u
#define KC_PREVDOWN 0x0080u

#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0a
#define VK_ALT 0x0b
#define VK_ESC 0x0f
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_INSERT 0x1a
#define VK_DELETE 0x1b
#define VK_ENTER 0x1e
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2a
#define VK_F12 0x2b
#define VK_ENDDRAG 0x38

// System commands (SHORT1FROMMP(mp1) of WM_SYSCOMMAND).
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_APPMENU 0x8006
#define SC_RESTORE 0x8008

// Command sources (SHORT1FROMMP(mp2) of WM_COMMAND).
#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

// ---- Records ---------------------------------------------------------------------------
typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

// WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS.
#define WPM_TEXT 0x0001u
#define WPM_CCHTEXT 0x0008u
#define WPM_CBCTLDATA 0x0010u
#define WPM_CTLDATA 0x0020u
typedef struct _WNDPARAMS {
    ULONG fsStatus;
    ULONG cchText;
    PSZ pszText;
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

// Passed with WM_CREATE as mp2.
typedef struct _CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PCSZ pszText;
    PCSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// ---- Anchor blocks and queues ---------------------------------------------------------
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
#define PM_REMOVE 0x0001u
#define PM_NOREMOVE 0x0000u
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Classes and windows ------------------------------------------------------------------
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                     HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
BOOL WinIsChild(HWND hwnd, HWND hwndParent);
LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
// Copies the window's text, NUL-terminated, cut to cchBufferMax - 1 bytes;
// a cut never ends inside a UTF-8 character (doschars.h), and so
// WM_QUERYWINDOWPARAMS of the default procedure. Answers the bytes copied.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
// Pointer-sized window words: the program keeps object pointers in them.
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);

BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);

// ---- Positions -------------------------------------------------------------------------------
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinSetMultWindowPos(HAB hab, const SWP* pswp, ULONG cswp);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, LONG cwpt);
BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

// ---- Focus, activation, pointer ----------------------------------------------------------------
// WM_FOCUSCHANGE is sent to the window losing and then to the window getting
// the focus: mp1 = the other window, mp2 = MPFROM2SHORT(fReceiving, flags).
// Its default processing passes it to the owner (or the parent without one).
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
HWND WinQueryActiveWindow(HWND hwndDesktop);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fCopy);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQueryPointer(HWND hwndDesktop);
// The capture: the window that holds the pointer while a button is down on
// it (a control takes it when button 1 goes down and gives it up when the
// button comes up). hwnd 0 releases it; WinQueryCapture answers 0 when no
// window holds it.
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);

// ---- Timers ---------------------------------------------------------------------------------------
// WM_TIMER: mp1 = MPFROMSHORT(id). At most one WM_TIMER per timer is queued.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// ---- Presentation parameters -------------------------------------------------------------------------
// Fonts are "N.Face" texts with their NUL; colours are 4-byte RGB values or
// 4-byte colour indices. Without QPF_NOINHERIT a query falls back to the
// parent chain. WinSetPresParam refuses (FALSE, the window unchanged) a font
// text that is not digits, a dot and a face, or whose size is not 1 to 144
// points.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs);
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// ---- Resources -------------------------------------------------------------------------------------------
// The program's resources (menus, accelerator tables, dialog templates, help
// tables, pointers) come from one resource script text, given once at start
// before the first window is made. Module handle 0 means that script.
// Returns 0, or the line number of the first statement it could not read.
ULONG PlatformLoadResources(PCSZ pszScript);

HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL WinDestroyPointer(HPOINTER hptr);

// ---- Sound ---------------------------------------------------------------------------------------------------
// Recorded by the test hook when one is set; otherwise the desktop's beep.
APIRET DosBeep(ULONG frequency, ULONG duration);
