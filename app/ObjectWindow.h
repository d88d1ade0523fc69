// The object window "DVObject" (id 50) of the start-up task thread: it does
// the work handed over from the main window and from another running copy.
#pragma once

#include "platform/os2def.h"

constexpr ULONG DropOnPane = 0x2000;
constexpr ULONG RefreshAfterDrop = 0x2001;

MRESULT ObjectWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
