// List boxes (WC_LISTBOX): a column of text items, each with a handle the
// program sets (a pointer-sized value, 0 until set).
//
// What the program may rely on:
// - LM_INSERTITEM (mp1 = index, LIT_END or LIT_SORTASCENDING /
//   LIT_SORTDESCENDING; mp2 = text) answers the new item's index, or
//   LIT_ERROR for an index past the end, LIT_MEMERROR when the list holds
//   32767 items already (indexes are 16-bit). Sorted insertion compares texts
//   without regard to case and puts an item after its equals, so the list
//   stays sorted when every item is inserted sorted.
// - LM_SETITEMHANDLE / LM_QUERYITEMHANDLE (mp1 = index, mp2 = handle) keep
//   the handle with the item through later insertions and deletions.
// - LM_SELECTITEM (mp1 = index or LIT_NONE, mp2 = TRUE to select, FALSE to
//   deselect; LIT_NONE deselects all). Without LS_MULTIPLESEL/LS_EXTENDEDSEL
//   selecting an item deselects the others. LM_QUERYSELECTION (mp1 =
//   LIT_FIRST, LIT_CURSOR, or the index to search after) answers a selected
//   index or LIT_NONE.
// - LM_QUERYITEMTEXT (mp1 = MPFROM2SHORT(index, cchMax), mp2 = buffer)
//   answers the bytes copied without the NUL (a text cut to cchMax - 1
//   never ends inside a UTF-8 character); LM_QUERYITEMTEXTLENGTH,
//   LM_SETITEMTEXT, LM_QUERYITEMCOUNT, LM_DELETEITEM (answers the count
//   left), LM_DELETEALL, LM_SEARCHSTRING (mp1 = MPFROM2SHORT(LSS_* flags,
//   index to start after or LIT_FIRST), mp2 = text; without LSS_PREFIX or
//   LSS_SUBSTRING the whole text must match; case is ignored without
//   LSS_CASESENSITIVE; answers the index or LIT_NONE).
// - Notifications (WM_CONTROL to the owner, mp2 = the list box): LN_SELECT
//   after every change of the selection, by the user or by LM_SELECTITEM
//   (not by insertions or deletions); LN_ENTER on Enter and on a double
//   click of an item; LN_SETFOCUS and LN_KILLFOCUS.
// - Keys: Up, Down, Page Up, Page Down, Home and End move the cursored
//   item (and the selection in a single-selection list), Space selects in
//   a multiple-selection list, a character goes to the next item beginning
//   with it; other keys go to the owner as WM_CHAR.
#pragma once

#include "platform/pmwin.h"

#define LS_MULTIPLESEL 0x0001u
#define LS_OWNERDRAW 0x0002u
#define LS_NOADJUSTPOS 0x0004u
#define LS_HORZSCROLL 0x0008u
#define LS_EXTENDEDSEL 0x0010u

#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)

#define LSS_SUBSTRING 0x0001u
#define LSS_PREFIX 0x0002u
#define LSS_CASESENSITIVE 0x0004u

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016a
#define LM_SEARCHSTRING 0x016b
#define LM_DELETEALL 0x016e

#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5
