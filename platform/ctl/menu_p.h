// Inside the layer: what the frame and the resource loader need of menus and
// accelerator tables. Not for the program.
#pragma once

#include "platform/os2def.h"

struct ResourceNode;

// The height the menu bar hwndMenu needs at width cx (it wraps when narrow).
// GUI thread only.
LONG MenuBarHeight(HWND hwndMenu, LONG cx);

// Opens the submenu of the menu bar whose mnemonic is ch (either case), as
// Alt with that letter does; false when no entry has it. GUI thread only.
bool MenuOpenByMnemonic(HWND hwndMenu, char ch);

// Check a MENU or ACCELTABLE statement of a script being loaded: 0, or the
// line of its first bad item or entry.
int MenuCheckResource(const ResourceNode& menu);
int AccelCheckResource(const ResourceNode& table);
