// Notebooks (WC_NOTEBOOK): pages, each shown through a page window, with
// major tabs beside the pages, a status line and the page buttons (back and
// forward arrows) below them.
//
// What the program may rely on:
// - BKM_INSERTPAGE (mp1 = a page id or 0, mp2 = MPFROM2SHORT(page style,
//   BKA_FIRST / BKA_LAST / BKA_NEXT / BKA_PREV)) answers the new page's id
//   (never 0; 0 when the reference page is needed and unknown). The style's
//   BKA_MAJOR gives the page a tab; a page without one is reached with the
//   page buttons. BKA_STATUSTEXTON gives it a status text. The first page
//   inserted becomes the top page without a notification.
// - BKM_SETTABTEXT / BKM_SETSTATUSLINETEXT (mp1 = id, mp2 = text; "~" marks
//   a tab's mnemonic). BKM_SETPAGEWINDOWHWND (mp1 = id, mp2 = window): the
//   window (a dialog loaded with WinLoadDlg, for example) becomes a child of
//   the notebook, is sized to the page area and shown while its page is the
//   top page. BKM_QUERYPAGEWINDOWHWND answers it (0 before one is set).
//   BKM_SETPAGEDATA / BKM_QUERYPAGEDATA keep a pointer-sized value per page.
// - BKM_TURNTOPAGE (mp1 = id) makes the page the top page. BKM_QUERYPAGEID
//   (mp1 = id, mp2 = MPFROM2SHORT(BKA_FIRST / BKA_LAST / BKA_NEXT / BKA_PREV
//   / BKA_TOP, 0 or BKA_MAJOR)) answers a page's id or 0. BKM_QUERYPAGECOUNT
//   answers the number of pages.
// - Whenever the top page changes (a tab clicked, a page button, Alt+Page
//   Up/Down, BKM_TURNTOPAGE) the owner gets WM_CONTROL with BKN_PAGESELECTED
//   and mp2 = a PAGESELECTNOTIFY with the previous and the new page's ids.
//   Turning to the top page itself sends nothing.
// - BKM_SETDIMENSIONS (mp1 = MPFROM2SHORT(cx, cy), mp2 = BKA_MAJORTAB or
//   BKA_PAGEBUTTON) sets the size of the tabs or of each page button.
// - BKM_SETNOTEBOOKCOLORS (mp1 = a colour index (CLR_*, SYSCLR_*) or an RGB
//   value, mp2 = BKA_BACKGROUNDPAGECOLOR[INDEX] or
//   BKA_BACKGROUNDMAJORCOLOR[INDEX]) gives the page area and every page
//   window, or the major tabs, that background; other attributes answer
//   FALSE. Without it the notebook keeps the desktop's colours.
// - Minor tabs are not shown: BKA_MINOR pages are reached with the page
//   buttons.
// - Styles: BKS_MAJORTABRIGHT (the default), BKS_MAJORTABLEFT, BKS_MAJORTABTOP,
//   BKS_MAJORTABBOTTOM place the tabs; BKS_STATUSTEXTLEFT / RIGHT / CENTER
//   align the status text; the other BKS_* styles only change the look and
//   are accepted.
#pragma once

#include "platform/pmwin.h"

#define BKS_BACKPAGESBR 0x00000001u
#define BKS_BACKPAGESBL 0x00000002u
#define BKS_BACKPAGESTR 0x00000004u
#define BKS_BACKPAGESTL 0x00000008u
#define BKS_MAJORTABRIGHT 0x00000010u
#define BKS_MAJORTABLEFT 0x00000020u
#define BKS_MAJORTABTOP 0x00000040u
#define BKS_MAJORTABBOTTOM 0x00000080u
#define BKS_SQUARETABS 0x00000000u
#define BKS_ROUNDEDTABS 0x00000100u
#define BKS_POLYGONTABS 0x00000200u
#define BKS_SOLIDBIND 0x00000000u
#define BKS_SPIRALBIND 0x00000400u
#define BKS_STATUSTEXTLEFT 0x00000000u
#define BKS_STATUSTEXTRIGHT 0x00001000u
#define BKS_STATUSTEXTCENTER 0x00002000u
#define BKS_TABTEXTLEFT 0x00000000u
#define BKS_TABTEXTRIGHT 0x00004000u
#define BKS_TABTEXTCENTER 0x00008000u

// Page styles of BKM_INSERTPAGE.
#define BKA_STATUSTEXTON 0x0001u
#define BKA_MAJOR 0x0040u
#define BKA_MINOR 0x0080u
#define BKA_AUTOPAGESIZE 0x0100u
// Page orders and queries.
#define BKA_LAST 0x0002u
#define BKA_FIRST 0x0004u
#define BKA_NEXT 0x0008u
#define BKA_PREV 0x0010u
#define BKA_TOP 0x0020u
// BKM_SETDIMENSIONS.
#define BKA_MAJORTAB 0x0001u
#define BKA_MINORTAB 0x0002u
#define BKA_PAGEBUTTON 0x0100u
// BKM_SETNOTEBOOKCOLORS.
#define BKA_BACKGROUNDPAGECOLORINDEX 0x0001u
#define BKA_BACKGROUNDPAGECOLOR 0x0002u
#define BKA_BACKGROUNDMAJORCOLORINDEX 0x0003u
#define BKA_BACKGROUNDMAJORCOLOR 0x0004u

#define BKM_INSERTPAGE 0x0355
#define BKM_TURNTOPAGE 0x0357
#define BKM_QUERYPAGECOUNT 0x0358
#define BKM_QUERYPAGEID 0x0359
#define BKM_QUERYPAGEDATA 0x035a
#define BKM_QUERYPAGEWINDOWHWND 0x035b
#define BKM_SETDIMENSIONS 0x035e
#define BKM_SETPAGEDATA 0x035f
#define BKM_SETPAGEWINDOWHWND 0x0360
#define BKM_SETSTATUSLINETEXT 0x0361
#define BKM_SETTABTEXT 0x0363
#define BKM_SETNOTEBOOKCOLORS 0x0364

#define BKN_PAGESELECTED 130

typedef struct _PAGESELECTNOTIFY {
    HWND hwndBook;
    ULONG ulPageIdCur;
    ULONG ulPageIdNew;
} PAGESELECTNOTIFY, *PPAGESELECTNOTIFY;
