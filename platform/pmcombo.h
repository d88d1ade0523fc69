// Combination boxes (WC_COMBOBOX): an entry field over a list. CBS_SIMPLE
// shows the list below the field at all times; CBS_DROPDOWN and
// CBS_DROPDOWNLIST show only the field with an arrow, and the list drops
// down below it (the window's PM height is the field and the dropped list
// together, as on PM). CBS_DROPDOWNLIST's field is read-only and shows the
// selected item.
//
// What the program may rely on:
// - The list-box messages of pmlistbox.h (LM_*) work on the list with the
//   same answers.
// - Selecting an item (by the user or by LM_SELECTITEM) puts its text into
//   the field, which sends CBN_EFCHANGE, and then sends CBN_LBSELECT.
//   Choosing an item in the dropped list with a click or Enter, and a
//   double click on an item of a CBS_SIMPLE box's list, send CBN_ENTER
//   after that. CBN_EFCHANGE follows every change of the field's
//   text (typed or set); CBN_SHOWLIST tells that the list dropped down.
//   All go to the owner as WM_CONTROL with mp2 = the combination box.
// - WinSetWindowText / WinQueryWindowText set and read the field's text.
//   EM_SETTEXTLIMIT, EM_SETSEL and EM_CLEAR act on the field as on an entry
//   field (default limit 32 characters).
// - Keys: Up and Down in the field select the previous or next item; F4 or
//   Alt+Down drops the list; in a CBS_DROPDOWNLIST box a character selects
//   the next item beginning with it. CBM_SHOWLIST (mp1 TRUE/FALSE) drops
//   or closes the list; CBM_ISLISTSHOWING answers whether it is dropped.
#pragma once

#include "platform/pmentry.h"
#include "platform/pmlistbox.h"

#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0004u

#define CBM_SHOWLIST 0x0170
#define CBM_ISLISTSHOWING 0x0172

#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_LBSELECT 4
#define CBN_SHOWLIST 6
#define CBN_ENTER 7
