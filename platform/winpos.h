// Stored window positions (WinStoreWindowPos, WinRestoreWindowPos).
//
// WinStoreWindowPos keeps, under the application and key in the user
// profile (HINI_USERPROFILE), the window's position and size, whether it is
// minimized or maximized, and its own presentation parameters (fonts and
// colours, the ids below; inherited ones are not stored). The value is a
// binary record of this layer, replaced as a whole.
//
// WinRestoreWindowPos sets those presentation parameters again and then the
// position, size and minimized or maximized state; it does not show or hide
// the window. A top-level window (parent HWND_DESKTOP) that would now lie
// outside the screen is moved back onto it. FALSE when nothing usable is
// stored under the key; the window is then left as it was. A record whose
// width or height is not positive, or for a top-level window is larger than
// the screen, is not usable.
#pragma once

#include "platform/os2def.h"

BOOL WinStoreWindowPos(PCSZ app, PCSZ key, HWND hwnd);
BOOL WinRestoreWindowPos(PCSZ app, PCSZ key, HWND hwnd);
