// Static controls (WC_STATIC): text with alignment and vertical centring, a
// frame or filled rectangle in the foreground or background colour, an icon
// or bitmap. A static control never takes the focus; the pointer over it
// sends WM_CONTROLPOINTER to its owner like every control, except over a
// group box, which lets the mouse through to the controls it frames; a
// click of mouse button 1 on it posts WM_CONTROL (MPFROM2SHORT(id,
// SN_CLICKED), the static's window) to the owner, so a status text can offer
// an action.
#pragma once

#include "platform/pmwin.h"

#define SS_TEXT 0x0001u
#define SS_GROUPBOX 0x0002u
#define SS_ICON 0x0003u
#define SS_BITMAP 0x0004u
#define SS_FGNDRECT 0x0005u
#define SS_HALFTONERECT 0x0006u
#define SS_BKGNDRECT 0x0007u
#define SS_FGNDFRAME 0x0008u
#define SS_HALFTONEFRAME 0x0009u
#define SS_BKGNDFRAME 0x000au
#define SS_SYSICON 0x000bu
#define SS_AUTOSIZE 0x0040u

#define DT_LEFT 0x0000u
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u
#define DT_HALFTONE 0x1000u
#define DT_MNEMONIC 0x2000u
#define DT_WORDBREAK 0x4000u

// WM_CONTROL notification of a click.
#define SN_CLICKED 1

#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101
