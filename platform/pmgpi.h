// Drawing on a presentation space handed out with WM_DRAWITEM: colours by
// index, the background mix, text at a point or in a rectangle, filled
// rectangles. Coordinates are PM's: origin at the lower left of the window
// being drawn, y upward, rectangles with an exclusive upper right.
//
// What the program may rely on:
// - The HPS of an OWNERITEM is valid only while WM_DRAWITEM is processed.
// - Colours are CLR_* and SYSCLR_* indices (pmwin.h). The foreground starts
//   as the window's text colour, the background as its background colour,
//   the background mix as BM_LEAVEALONE, and the font is the window's.
// - With BM_OVERPAINT text is drawn on its background colour; with
//   BM_LEAVEALONE only the glyphs are drawn. Drawing is clipped to the
//   item's rectangle.
// - Calls on an unknown HPS do nothing and answer FALSE (GPI_ERROR).
#pragma once

#include "platform/pmstatic.h" // DT_* text alignment
#include "platform/pmwin.h"

// Owner-draw request (WM_DRAWITEM mp2). A container's hItem points at a
// CNRDRAWITEMINFO (pmcnr.h); fsAttribute is the record's attribute word.
typedef struct _OWNERITEM {
    HWND hwnd;
    HPS hps;
    ULONG fsState;
    ULONG fsAttribute;
    ULONG fsStateOld;
    ULONG fsAttributeOld;
    RECTL rclItem;
    LONG idItem;
    uintptr_t hItem;
} OWNERITEM, *POWNERITEM;

#define GPI_ERROR 0
#define GPI_OK 1

#define BM_DEFAULT 0
#define BM_OR 1
#define BM_OVERPAINT 2
#define BM_LEAVEALONE 5

// WinDrawText also takes DT_ERASERECT (fill the rectangle with the
// background colour first) and DT_TEXTATTRS (the presentation space's own
// colours instead of the two given); -1 as the count means the whole
// NUL-ended text.
#define DT_TEXTATTRS 0x0040u
#define DT_ERASERECT 0x8000u

BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
LONG GpiQueryBackColor(HPS hps);
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
LONG GpiQueryBackMix(HPS hps);
BOOL GpiMove(HPS hps, const POINTL* pptl);
// Text with its baseline starting at the point; the current position moves
// to the end of the text.
LONG GpiCharStringAt(HPS hps, const POINTL* pptl, LONG lCount, PCSZ pchString);
// Text in a rectangle, aligned by DT_LEFT/CENTER/RIGHT and DT_TOP/VCENTER/
// BOTTOM, in the given foreground and background colours (the background is
// painted only with BM_OVERPAINT or DT_ERASERECT). Answers the characters
// drawn.
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, const RECTL* prcl, LONG clrFore, LONG clrBack, ULONG flCmd);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
