// Inside the layer: check boxes and radio buttons, the WC_BUTTON styles
// BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE, BS_RADIOBUTTON and
// BS_AUTORADIOBUTTON. The button class's window procedure hands every
// message of a window with one of these styles to CheckBoxProc.
//
// What the program may rely on (see pmbutton.h for the messages):
// - BM_SETCHECK (mp1 = 0 unchecked, 1 checked, 2 indeterminate for the
//   3-state styles) answers the previous state; BM_QUERYCHECK the current
//   one. BTNCDATA.fsCheckState gives the state at creation.
// - A click (mouse, Space, or BM_CLICK) sends WM_CONTROL BN_CLICKED to the
//   owner (mp2 = the button). The automatic styles change their own state
//   first: a check box toggles (3-state ones cycle), a radio button becomes
//   checked and unchecks the other radio buttons of its group (siblings
//   from the nearest one with WS_GROUP at or before it up to the next
//   one with WS_GROUP). The other styles leave the state to the owner.
// - BM_QUERYCHECKINDEX answers the zero-based place of the checked radio
//   button among the radio buttons of the group, or -1.
#pragma once

#include "platform/pmbutton.h"

bool IsCheckStyle(ULONG style);
MRESULT EXPENTRY CheckBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
