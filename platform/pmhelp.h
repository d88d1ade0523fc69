// The help manager: help instances over a help library, the help table of
// the resource script, and the help window.
//
// The help library is a UTF-8 text file of the layer's own format:
//
//   # a comment line
//   :panel 2110 Copy Files        starts panel 2110, titled "Copy Files"
//   Text lines run together into a paragraph; an empty line ends it.
//   - A line beginning with "- " is a list item.
//   :link 2120 Moving files       a link to panel 2120 (without a text, the
//                                 link shows that panel's title)
//
// Every line after the first :panel belongs to a panel; a panel id appears
// once; every link names a panel of the library. A library that breaks these
// rules is not loaded.
//
// The help table is a resource of the script:
//
//   HELPTABLE 250 { HELPITEM 1000, 1000, 1000 }       window id, subtable, extended help panel
//   HELPSUBTABLE 1000 { HELPSUBITEM 4001, 2110 ... }  item id, panel
//
// What the program may rely on:
// - WinCreateHelpInstance answers 0 (and sets ulReturnCode) when the library
//   cannot be found or read. A plain library name is looked for in the
//   current directory of the default drive, then in the folders of the HELP
//   environment variable (split by ';'; OS/2 paths, or host folders that
//   may also be joined by ':'), then beside the executable (a build
//   folder), then in share/dovrel beside the executable's folder (the
//   installed layout, PREFIX/bin and PREFIX/share/dovrel); a name with a
//   drive or a backslash is taken as an OS/2 path. phtHelpTable names the help table by resource id as
//   0xFFFF0000 | id (0: no table). The instance is a window handle.
// - WinAssociateHelpInstance ties the instance to a window (0 unties it) and
//   makes that window the instance's active window; when that window is
//   destroyed, the window associated before it is active again. WinQueryHelpInstance
//   finds the instance of a window, its owners or its parents; a frame
//   shares the instance of its client.
// - HM_DISPLAY_HELP: mp1 = panel id, mp2 = HM_RESOURCEID; both 0 shows help
//   on using help. HM_EXT_HELP shows the extended help panel the table gives
//   the active window (a client counts as its frame). HM_KEYS_HELP asks the
//   active window (a frame's client) with HM_QUERY_KEYS_HELP and shows the
//   panel it answers. Each answers 0, or an HMERR_* code when there is no
//   such panel.
// - F1 gives WM_HELP; its default processing shows the panel the table gives
//   the item (mp1, or the focus window's id when mp1 is 0) for the window
//   the instance is associated with, else that window's extended help.
// - The help window is a desktop window with the panel's text, its links,
//   Back, Forward and Contents; Esc hides it. It stays usable while a modal
//   dialog runs.
#pragma once

#include "platform/pmwin.h"

typedef struct _HELPTABLE HELPTABLE, *PHELPTABLE; // only given by resource id

#define CMIC_HIDE_PANEL_ID 0
#define CMIC_SHOW_PANEL_ID 1

typedef struct _HELPINIT {
    ULONG cb;
    ULONG ulReturnCode;
    PSZ pszTutorialName;
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PSZ pszHelpLibraryName;
} HELPINIT, *PHELPINIT;

#define HM_DISPLAY_HELP 0x0222
#define HM_EXT_HELP 0x0223
#define HM_KEYS_HELP 0x022c
#define HM_QUERY_KEYS_HELP 0x0230

#define HM_RESOURCEID 0
#define HM_PANELNAME 1

#define HMERR_NO_LIBRARY 0x1001u   // the library is not found
#define HMERR_LOAD_LIBRARY 0x1002u // the library cannot be read
#define HMERR_NO_PANEL 0x1003u     // no such panel, or none for the window

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
HWND WinQueryHelpInstance(HWND hwndApp);

// For tests: whether the instance's help window is shown, the panel it shows
// (0 for help on using help and the contents) and its plain text.
BOOL PlatformHelpQueryShown(HWND hwndHelpInstance, PULONG pidPanel, LONG cchText, PCH pchText);
