// Spin buttons (WC_SPINBUTTON): a field with up and down arrows that steps
// through numbers between two limits or through an array of texts.
//
// What the program may rely on:
// - SPBM_SETLIMITS and SPBM_OVERRIDESETLIMITS (mp1 = upper, mp2 = lower)
//   make the spin numeric with those limits (an array set before is
//   dropped); a current value outside them moves to the nearer limit. Both
//   answer FALSE, changing nothing, when lower > upper. SPBCDATA at creation
//   gives the first limits and the text limit; without it the limits are 0
//   and 0.
// - SPBM_SETARRAY (mp1 = array of texts, mp2 = count) copies the texts; the
//   value is then an index into them, starting at 0.
// - SPBM_SETCURRENTVALUE (mp1 = number, or index for an array) answers FALSE
//   and changes nothing for a value outside the limits.
// - SPBM_QUERYVALUE (mp1 = storage, mp2 = MPFROM2SHORT(cch, SPBQ_*)): with
//   cch 0 the storage is a LONG and gets the number (the index for an
//   array); otherwise it is a buffer of cch bytes and gets the text shown
//   for the value. Answers TRUE when the field holds a valid value (a number
//   within the limits, or one of the array's texts ignoring case), which is
//   the one stored; otherwise the last valid value is stored. With
//   SPBQ_UPDATEIFVALID a valid field becomes the current value;
//   SPBQ_ALWAYSUPDATE also puts an invalid field back to the current value;
//   SPBQ_DONOTUPDATE changes nothing.
// - SPBM_SPINUP / SPBM_SPINDOWN (mp1 = steps) move the value, wrapping from
//   one limit round to the other, as the arrows and the Up and Down keys do.
//   SPBM_QUERYLIMITS (mp1 = PLONG upper, mp2 = PLONG lower), SPBM_SETTEXTLIMIT.
// - Styles: SPBS_NUMERICONLY takes only digits (and a leading minus) as
//   typed, SPBS_READONLY takes no typing (the arrows still spin),
//   SPBS_JUSTRIGHT / SPBS_JUSTCENTER align the text, SPBS_PADWITHZEROS pads
//   numbers with zeros to the text limit (without one, to the width of the
//   wider limit: 0 to 59 shows 05), SPBS_FASTSPIN repeats faster
//   while an arrow is held. Every spin button shows its own arrows
//   (SPBS_MASTER is accepted; there are no servant spin buttons).
// - Notifications (WM_CONTROL to the owner, mp2 = the spin button):
//   SPBN_UPARROW / SPBN_DOWNARROW for each step of an arrow or arrow key,
//   then SPBN_CHANGE; SPBN_CHANGE after every change of the field's text
//   (typed, spun or set); SPBN_ENDSPIN when an arrow is let go;
//   SPBN_SETFOCUS and SPBN_KILLFOCUS.
#pragma once

#include "platform/pmwin.h"

#define SPBS_ALLCHARACTERS 0x0000u
#define SPBS_NUMERICONLY 0x0001u
#define SPBS_READONLY 0x0002u
#define SPBS_MASTER 0x0010u
#define SPBS_SERVANT 0x0000u
#define SPBS_JUSTDEFAULT 0x0000u
#define SPBS_JUSTLEFT 0x0008u
#define SPBS_JUSTRIGHT 0x0004u
#define SPBS_JUSTCENTER 0x000cu
#define SPBS_NOBORDER 0x0020u
#define SPBS_PADWITHZEROS 0x0080u
#define SPBS_FASTSPIN 0x0100u

#define SPBM_OVERRIDESETLIMITS 0x0200
#define SPBM_QUERYLIMITS 0x0201
#define SPBM_SETTEXTLIMIT 0x0202
#define SPBM_SPINUP 0x0203
#define SPBM_SPINDOWN 0x0204
#define SPBM_QUERYVALUE 0x0205
#define SPBM_SETARRAY 0x0206
#define SPBM_SETLIMITS 0x0207
#define SPBM_SETCURRENTVALUE 0x0208

#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3

#define SPBN_UPARROW 0x020a
#define SPBN_DOWNARROW 0x020b
#define SPBN_ENDSPIN 0x020c
#define SPBN_CHANGE 0x020d
#define SPBN_SETFOCUS 0x020e
#define SPBN_KILLFOCUS 0x020f

typedef struct _SPBCDATA {
    ULONG cbSize;
    ULONG ulTextLimit;
    LONG lLowerLimit;
    LONG lUpperLimit;
    ULONG idMasterSpb;
    PVOID pHWXCtlData;
} SPBCDATA, *PSPBCDATA;
