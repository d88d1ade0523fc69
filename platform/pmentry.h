// Entry fields (WC_ENTRYFIELD): one line of editable text.
//
// What the program may rely on:
// - The text limit (ENTRYFDATA.cchEditLimit at creation, EM_SETTEXTLIMIT
//   later, 32 characters without either) holds for typed text and for text
//   set with WinSetWindowText: a longer text is cut at the limit, and
//   lowering the limit cuts the text already there. The limit counts
//   characters, whatever their bytes (a character past U+FFFF counts once),
//   so a field for 11 characters holds 11 umlauts (22 bytes).
// - WinQueryWindowText answers the text as shown, typed changes included.
// - The owner gets WM_CONTROL, MPFROM2SHORT(id, code) with mp2 = the field:
//   EN_CHANGE after every change of the text (typed or set), EN_SETFOCUS and
//   EN_KILLFOCUS when the field gets and loses the input focus.
// - A WM_CHAR with VK_END or VK_HOME puts the cursor after the last or
//   before the first character; keys the field does not use (Enter, Escape,
//   Tab, F1) go to the owner.
// - EM_QUERYCHANGED answers whether the text changed since the last query
//   and forgets it. EM_SETSEL selects [first, last) given as
//   MPFROM2SHORT(first, last) (a value past the end means the end), the
//   cursor standing at last; EM_QUERYSEL answers MRFROM2SHORT(first, last).
//   EM_CLEAR deletes the selected text.
// - EM_SETREADONLY (mp1 TRUE/FALSE) answers the previous state; a read-only
//   field shows and selects but does not take typed text.
// - Styles: ES_LEFT/ES_CENTER/ES_RIGHT align the text, ES_MARGIN draws the
//   frame, ES_READONLY, ES_UNREADABLE shows bullets; the text always scrolls
//   with the cursor (ES_AUTOSCROLL is accepted).
#pragma once

#include "platform/pmwin.h"

#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_AUTOSCROLL 0x0004u
#define ES_MARGIN 0x0008u
#define ES_AUTOTAB 0x0010u
#define ES_READONLY 0x0020u
#define ES_COMMAND 0x0040u
#define ES_UNREADABLE 0x0080u
#define ES_AUTOSIZE 0x0200u

#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CLEAR 0x0146
#define EM_QUERYREADONLY 0x014a
#define EM_SETREADONLY 0x014b

#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_OVERFLOW 0x0020

typedef struct _ENTRYFDATA {
    USHORT cb;
    USHORT cchEditLimit;
    USHORT ichMinSel;
    USHORT ichMaxSel;
} ENTRYFDATA, *PENTRYFDATA;
