// Buttons (WC_BUTTON): push buttons with text and font, icon buttons
// (BS_ICON, image from the control data's hImage), check boxes and radio
// buttons. A click sends WM_COMMAND (push buttons; mp1 = id, mp2 =
// MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)) or WM_CONTROL with BN_CLICKED
// (check boxes, radio buttons) to the owner. BS_NOPOINTERFOCUS buttons do not
// take the focus when clicked.
#pragma once

#include "platform/pmwin.h"

#define BS_PUSHBUTTON 0x0000u
#define BS_CHECKBOX 0x0001u
#define BS_AUTOCHECKBOX 0x0002u
#define BS_RADIOBUTTON 0x0003u
#define BS_AUTORADIOBUTTON 0x0004u
#define BS_3STATE 0x0005u
#define BS_AUTO3STATE 0x0006u
#define BS_PRIMARYSTYLES 0x000fu
#define BS_BITMAP 0x0040u
#define BS_ICON 0x0080u
#define BS_HELP 0x0100u
#define BS_SYSCOMMAND 0x0200u
#define BS_DEFAULT 0x0400u
#define BS_NOPOINTERFOCUS 0x0800u
#define BS_NOBORDER 0x1000u
#define BS_AUTOSIZE 0x4000u

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

#define BN_CLICKED 1
#define BN_DBLCLICKED 2

typedef struct _BTNCDATA {
    USHORT cb;
    USHORT fsCheckState;
    USHORT fsHiliteState;
    LHANDLE hImage;
} BTNCDATA, *PBTNCDATA;
