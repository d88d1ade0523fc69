// Menus, built from the program's resource script.
//
// What the program may rely on:
// - A menu is a window (class WC_MENU) whose items have ids, texts ("~" marks
//   the mnemonic, "\t" starts the accelerator text), attributes and submenus.
//   MM_SETITEMATTR and MM_QUERYITEMATTR with mp1 = MPFROM2SHORT(id, TRUE)
//   search the submenus too. Choosing an item posts WM_COMMAND (mp1 = id,
//   mp2 = MPFROM2SHORT(CMDSRC_MENU, FALSE)) to the menu's owner; an item of
//   style MIS_SYSCOMMAND posts WM_SYSCOMMAND instead. MM_SETITEMTEXT,
//   MM_QUERYITEMTEXT (mp1 = MPFROM2SHORT(id, cchMax); a cut text never
//   ends inside a UTF-8 character) and
//   MM_QUERYITEMTEXTLENGTH always search the submenus; MM_QUERYITEMCOUNT
//   counts the top level. Items carry no keyboard shortcuts of their own:
//   keys reach commands through the accelerator tables (pmaccel.h, which
//   this header includes).
// - F1 on a highlighted item posts WM_HELP (mp1 = the item's id, mp2 =
//   MPFROM2SHORT(CMDSRC_MENU, FALSE)) to the menu's owner, whose default
//   processing shows the item's help panel; the menu stays open.
// - The same resource loaded twice gives two independent menus.
// - A key whose command is a disabled item of the frame's menu bar does
//   nothing.
#pragma once

#include "platform/pmaccel.h"
#include "platform/pmwin.h"

#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYITEMTEXT 0x018b
#define MM_QUERYITEMTEXTLENGTH 0x018c
#define MM_SETITEMTEXT 0x018e
#define MM_ITEMPOSITIONFROMID 0x018f
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193

#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_ERROR (-1)

#define MIS_TEXT 0x0001u
#define MIS_BITMAP 0x0002u
#define MIS_SEPARATOR 0x0004u
#define MIS_OWNERDRAW 0x0008u
#define MIS_SUBMENU 0x0010u
#define MIS_SYSCOMMAND 0x0040u
#define MIS_HELP 0x0080u
#define MIS_STATIC 0x0100u
#define MIS_BREAK 0x0400u

#define MIA_NODISMISS 0x0020u
#define MIA_FRAMED 0x1000u
#define MIA_CHECKED 0x2000u
#define MIA_DISABLED 0x4000u
#define MIA_HILITED 0x8000u

typedef struct _MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
} MENUITEM, *PMENUITEM;

#define PU_POSITIONONITEM 0x0001u
#define PU_HCONSTRAIN 0x0002u
#define PU_VCONSTRAIN 0x0004u
#define PU_NONE 0x0000u
#define PU_MOUSEBUTTON1DOWN 0x0008u
#define PU_MOUSEBUTTON2DOWN 0x0010u
#define PU_SELECTITEM 0x0020u
#define PU_MOUSEBUTTON1 0x0040u
#define PU_MOUSEBUTTON2 0x0080u
#define PU_MOUSEBUTTON3 0x0100u
#define PU_KEYBOARD 0x0200u

// Loads menu idMenu as a window owned by hwndFrame: on a frame, the frame's
// menu bar (FID_MENU); on any other window, a pop-up menu for WinPopupMenu
// (hidden until used). Answers 0 without the resource.
HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
// Shows hwndMenu as a pop-up with its lower left corner at (x, y) in
// hwndParent's coordinates (PU_HCONSTRAIN, PU_VCONSTRAIN: kept on the screen)
// and makes hwndOwner its owner; returns at once, the chosen command arrives
// later as WM_COMMAND to the owner.
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs);
