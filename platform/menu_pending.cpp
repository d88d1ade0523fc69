// Stand-ins until the menu and accelerator control lands; that change removes this file.
#include "platform/pmmenu.h"
HWND WinLoadMenu(HWND, HMODULE, ULONG) { return 0; }
HACCEL WinLoadAccelTable(HAB, HMODULE, ULONG) { return 0; }
BOOL WinTranslateAccel(HAB, HWND, HACCEL, PQMSG) { return FALSE; }
