// Inside the controls: what the frame needs of its menu bar. Not for the
// program.
#pragma once

#include "platform/os2def.h"

// The height the menu bar hwndMenu needs at width cx (it wraps when narrow).
// GUI thread only.
LONG MenuBarHeight(HWND hwndMenu, LONG cx);

// Activates the menu bar from the keyboard, as F10 does: its first item
// that can be chosen opens. False without one. GUI thread only.
bool MenuActivateBar(HWND hwndMenu);

// Opens the submenu of the menu bar whose mnemonic is ch (either case), as
// Alt with that letter does; false when no entry has it. GUI thread only.
bool MenuOpenByMnemonic(HWND hwndMenu, char ch);
