// Drops on the drive buttons: each button's procedure (subclassed, its
// index in its user word, its previous procedure in AppState's
// driveButtonProcedures) shows the drop emphasis while a drag of this
// copy's records passes over it and takes the drop onto its drive, whose
// root Choose Destination starts at. The "*" button names no drive and
// takes no drop.
#pragma once

#include "platform/os2def.h"

// Subclasses every button of the drive bar; at start-up and after each
// rebuild of the bar.
void SubclassDriveButtons();
MRESULT DriveButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
