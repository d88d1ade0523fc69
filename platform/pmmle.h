// Multi-line entry fields (WC_MLE): an editable text of many lines.
//
// What the program may rely on:
// - Text import: MLM_SETIMPORTEXPORT (mp1 = buffer, mp2 = its size in
//   bytes) names the buffer; MLM_IMPORT (mp1 = a LONG insertion point,
//   mp2 = the number of bytes) inserts that many bytes of the buffer (at
//   most its size) at the insertion point (past the end means the end),
//   moves the insertion point behind them and answers the number of bytes
//   taken. Lines may end in CR LF or LF alone in every MLM_FORMAT.
// - MLM_SETTEXTLIMIT (mp1 = characters, -1 for none; none at creation)
//   holds for imported, set and typed text; text beyond it is dropped and
//   the owner gets MLN_OVERFLOW.
// - WinSetWindowText / WinQueryWindowText set and read the whole text
//   (lines end in LF). MLM_QUERYTEXTLENGTH answers its length in
//   characters.
// - MLM_SETREADONLY / MLM_QUERYREADONLY, MLM_SETWRAP / MLM_QUERYWRAP,
//   MLM_QUERYCHANGED / MLM_SETCHANGED. MLM_SETFORMATRECT is accepted: the
//   text is always laid out to the window.
// - Styles: MLS_BORDER draws a frame, MLS_VSCROLL / MLS_HSCROLL give scroll
//   bars (shown when the text needs them), MLS_WORDWRAP wraps lines at the
//   window's width, MLS_READONLY, MLS_IGNORETAB leaves Tab to the dialog.
//   Enter starts a new line; Escape and F1 go to the owner.
// - Notifications (WM_CONTROL to the owner, mp2 = the MLE): MLN_CHANGE
//   after every change of the text, MLN_SETFOCUS, MLN_KILLFOCUS.
#pragma once

#include "platform/pmwin.h"

#define MLS_WORDWRAP 0x0001u
#define MLS_BORDER 0x0002u
#define MLS_VSCROLL 0x0004u
#define MLS_HSCROLL 0x0008u
#define MLS_READONLY 0x0010u
#define MLS_IGNORETAB 0x0020u
#define MLS_DISABLEUNDO 0x0040u

#define MLFIE_CFTEXT 0
#define MLFIE_NOTRANS 1
#define MLFIE_WINFMT 2

#define MLM_SETTEXTLIMIT 0x01b0
#define MLM_QUERYTEXTLIMIT 0x01b1
#define MLM_SETFORMATRECT 0x01b2
#define MLM_SETWRAP 0x01b4
#define MLM_QUERYWRAP 0x01b5
#define MLM_SETREADONLY 0x01b8
#define MLM_QUERYREADONLY 0x01b9
#define MLM_QUERYCHANGED 0x01ba
#define MLM_SETCHANGED 0x01bb
#define MLM_QUERYTEXTLENGTH 0x01c0
#define MLM_FORMAT 0x01c1
#define MLM_SETIMPORTEXPORT 0x01c2
#define MLM_IMPORT 0x01c3

#define MLN_OVERFLOW 0x0001
#define MLN_CHANGE 0x0007
#define MLN_SETFOCUS 0x0008
#define MLN_KILLFOCUS 0x0009
