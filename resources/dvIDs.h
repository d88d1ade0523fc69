// Resource and window identifiers of Dovrel: menus, commands, dialogs and
// their controls, bitmaps and pointers. Shared by the code and the resource
// scripts of this folder.
#pragma once

#define ID_MAINFRAME 1000

// ---- Main menu (menu 1000, also the context menu) and its commands ----
// Submenus.
#define IDM_FILE 4000
#define IDM_DRIVES 4100
#define IDM_VIEW 4200
#define IDM_OPTIONS 4300
#define IDM_SETTINGS 4400
#define IDM_HELP 4500
#define IDM_DIRECTORIES 4600

// File.
#define IDM_COPY 4001
#define IDM_MOVE 4002
#define IDM_DELETE 4003
#define IDM_RENAME 4004
#define IDM_ATTRIBUTES 4006
#define IDM_MARKALL 4007
#define IDM_UNMARKALL 4008
#define IDM_REFRESHDISPLAY 4009
#define IDM_CLOSE 4010 // a command only: no item, key or button carries it
#define IDM_APPEND 4011
// "~Quit" is the system command SC_CLOSE (32772).

// Drives.
#define IDM_NEXTDRIVE 4102
#define IDM_PREVDRIVE 4103
#define IDM_REFRESHLABELS 4104
#define IDM_WRITELABEL 4105

// View.
#define IDM_DETAILSVIEW 4201
#define IDM_DETAILHEADINGS 4202
#define IDM_ICONSVIEW 4203
#define IDM_FLOWEDVIEW 4204
#define IDM_NAMESVIEW 4205
#define IDM_SORTNAMEUP 4206
#define IDM_SORTSIZEUP 4207
#define IDM_SORTAGEUP 4208
#define IDM_SORTEXTUP 4209
#define IDM_SHOWSYSTEM 4210
#define IDM_SHOWHIDDEN 4211
#define IDM_DIVIDERRIGHT 4212
#define IDM_DIVIDERLEFT 4213
#define IDM_SORTNAMEDOWN 4214
#define IDM_SORTSIZEDOWN 4215
#define IDM_SORTAGEDOWN 4216
#define IDM_SORTEXTDOWN 4217

// Options.
#define IDM_PRINT 4301
#define IDM_EDIT 4302
#define IDM_TESTZIP 4303
#define IDM_ZIP 4304
#define IDM_UNZIP 4305
#define IDM_FORCEZIPVIEWER 4306
#define IDM_USER1 4307
#define IDM_USER2 4308
#define IDM_SEARCHTOOL 4309
#define IDM_USER3 4310
#define IDM_USER4 4311
#define IDM_DESKTOPOBJECT 4312
#define IDM_UNZIPTODIR 4313
#define IDM_USER5 4314
#define IDM_USER6 4315
#define IDM_USER7 4316
#define IDM_USER8 4317

// Settings.
#define IDM_NOTEBOOK 4401
#define IDM_TOOLBAR 4402

// Help.
#define IDM_PRODUCTINFO 4501
#define IDM_GENERALHELP 4502
#define IDM_USINGHELP 4503
#define IDM_KEYSHELP 4504
#define IDM_CONTACTINFO 4505

// Directories.
#define IDM_CREATEDIR 4601
#define IDM_SETDESTINATION 4602
#define IDM_SWAPDIRS 4603
#define IDM_TREESIZE 4604
#define IDM_BOOKMARKS 4605

// ---- Main window bars ----
// Toolbar (bar window 100): button 101 + i shows pointer 150 + i.
#define ID_TOOLBAR 100
#define IDT_FLIP 101
#define IDT_DELETE 102
#define IDT_COPY 103
#define IDT_MOVE 104
#define IDT_RENAME 105
#define IDT_ATTRIBUTES 106
#define IDT_MARKALL 107
#define IDT_UNMARKALL 108
#define IDT_ZIP 109
#define IDT_UNZIP 110
#define IDT_SETDESTINATION 111
#define IDT_SWAPDIRS 112
#define IDT_EDIT 113
#define IDT_APPEND 114
#define IDT_SEARCHTOOL 115
#define IDT_REFRESH 116
#define IDT_DIVIDERRIGHT 117
#define IDT_DIVIDERLEFT 118
#define IDP_TOOLBAR_FIRST 150
// Drive bar (bar window 400): buttons 401 upward, the last one "*".
#define ID_DRIVEBAR 400
#define IDD_FIRSTDRIVE 401
