// Frame windows: WinCreateStdWindow with its frame controls (menu bar,
// client), and the frame's formatting protocol.
//
// What the program may rely on:
// - The frame's default procedure answers WM_QUERYFRAMECTLCOUNT with the
//   number of its frame controls and, for WM_FORMATFRAME (mp1 = SWP array of
//   at least that many entries, mp2 = PRECTL of the frame's inside), fills one
//   entry per control (the menu bar along the top, FID_CLIENT in the rest) and
//   answers their count. A subclassed frame may append entries and shrink the
//   client's entry; the frame applies every entry it is answered. Formatting
//   runs whenever the frame's size changes.
// - WM_CLOSE's default processing posts WM_QUIT; WM_SYSCOMMAND SC_CLOSE sends
//   WM_CLOSE to the client (the frame without one). WM_COMMAND reaching the
//   frame goes to the client.
// - The top-level window's title bar and borders are the desktop's; the PM
//   size of a frame is the size of its inside.
#pragma once

#include "platform/pmwin.h"

#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
#define FCF_MINMAX 0x00000030u
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_NOMOVEWITHOWNER 0x00002000u
#define FCF_ICON 0x00004000u
#define FCF_ACCELTABLE 0x00008000u
#define FCF_SYSMODAL 0x00010000u
#define FCF_AUTOICON 0x40000000u
#define FCF_STANDARD 0x0000CC3Fu

#define FS_ICON 0x00000001u
#define FS_ACCELTABLE 0x00000002u
#define FS_SHELLPOSITION 0x00000004u
#define FS_TASKLIST 0x00000008u
#define FS_NOBYTEALIGN 0x00000010u
#define FS_SIZEBORDER 0x00000400u
#define FS_DLGBORDER 0x00000080u
#define FS_BORDER 0x00000100u
#define FS_SYSMODAL 0x00000040u

#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    USHORT hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

// Creates a frame (class WC_FRAME) with the controls of flCreateFlags and, when
// pszClientClass is given, a client window (id FID_CLIENT) of that class.
// Resources (menu, accelerator table, icon) are loaded by idResources.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flClientStyle, HMODULE hmod, ULONG idResources, PHWND phwndClient);
MRESULT WinDefFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
