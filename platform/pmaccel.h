// Accelerator tables, read from the ACCELTABLE statements of the program's
// resource script and held by frames.
//
// What the program may rely on:
// - Accelerator tables turn WM_CHAR into WM_COMMAND (or WM_SYSCOMMAND, or
//   WM_HELP) for the frame that holds the table; WinGetMsg does this for the
//   frame of the window a WM_CHAR is meant for, and keys typed into a text
//   field meet the table before the field. A character entry matches its
//   character exactly (so Ctrl+letter tables list both cases), Shift, Ctrl
//   and Alt must be exactly as the entry says, key releases never match.
// - Every load of a table is a table of its own; a frame made with
//   FCF_ACCELTABLE holds the table of its resource id.
#pragma once

#include "platform/pmwin.h"

#define AF_CHAR 0x0001u
#define AF_VIRTUALKEY 0x0002u
#define AF_SCANCODE 0x0004u
#define AF_SHIFT 0x0008u
#define AF_CONTROL 0x0010u
#define AF_ALT 0x0020u
#define AF_LONEKEY 0x0040u
#define AF_SYSCOMMAND 0x0100u
#define AF_HELP 0x0200u

typedef struct _ACCEL {
    USHORT fs;
    USHORT key;
    USHORT cmd;
} ACCEL, *PACCEL;

HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
// Copies up to cbCopyMax bytes of the table as: USHORT cAccel, USHORT codepage,
// then cAccel ACCEL entries. Returns the bytes copied.
ULONG WinCopyAccelTable(HACCEL haccel, PVOID pAccelTable, ULONG cbCopyMax);
BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
HACCEL WinQueryAccelTable(HAB hab, HWND hwndFrame);
// Turns a WM_CHAR in *pqmsg into the table's WM_COMMAND/WM_SYSCOMMAND/WM_HELP
// addressed to hwndDst; answers TRUE when it did.
BOOL WinTranslateAccel(HAB hab, HWND hwndDst, HACCEL haccel, PQMSG pqmsg);
BOOL WinDestroyAccelTable(HACCEL haccel);
