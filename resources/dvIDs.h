// Resource and window identifiers of Dovrel: menus, commands, dialogs and
// their controls, bitmaps and pointers, help panels, timers and the object
// window's messages. Shared by the code and the resource scripts of this
// folder, so every value is a #define the resource scripts can read too.
#pragma once

// ---- Main window and its inner windows ----
// The frame and its resources (menu, accelerator table, icon).
#define ID_MAINFRAME 1000
// The titled panes: pane frame, title, container.
#define ID_TREEPANE 200
#define ID_TREETITLE 201
#define ID_TREECONTAINER 202
#define ID_FILESPANE 300
#define ID_FILESTITLE 301
#define ID_FILECONTAINER 302
// The status lines, children of the frame.
#define ID_STATUSLINE1 598
#define ID_STATUSLINE2 599
// The object window "DVObject" of the start-up task thread.
#define ID_OBJECTWINDOW 50
// The window id of the program's message boxes.
#define ID_MESSAGEBOX 508
// The timers on the main client window: directory refresh, drive list refresh.
#define ID_DIRREFRESHTIMER 22222
#define ID_DRIVEREFRESHTIMER 22223

// Messages of the object window "DVObject" (above WM_USER): a drop on a
// pane handed over by the main window, and the refresh another running copy
// asks for after it wrote into this copy's directory.
#define DropOnPane 0x2000
#define RefreshAfterDrop 0x2001
// Sent to the object window by the main thread before its windows go: the
// object window takes no more work on them.
#define MainWindowsClosing 0x2002
// Posted to the main client window by a drop on a drive button or by the
// object window for a drop on a pane, so that Choose Destination opens on
// the main thread once the drag has ended (mp1: the drop).
#define ConfirmDrop 0x2011

// A watched directory of the main window changed (mp1 = the watch), and the
// timer that tries an update again while the file list is busy.
#define DirectoryChanged 0x2010
#define ID_WATCHRETRYTIMER 22224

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
// Drive bar (bar window 400): buttons 401 upward, the last one "*"; the
// command table takes 401 to 426 as drive buttons.
#define ID_DRIVEBAR 400
#define IDD_FIRSTDRIVE 401
#define IDD_LASTDRIVE 426

// ---- Directory tree ----
// The icons of an expanded and of a collapsed directory.
#define IDP_TREEEXPANDED 298
#define IDP_TREECOLLAPSED 299

// ---- Other windows and dialogs ----
#define ID_ZIPVIEWER 260
#define DLG_COPY 500
#define DLG_DELETE 600
#define DLG_CREATEDIR 700
#define DLG_RENAME 800
#define DLG_MOVE 900
#define DLG_ATTRIBUTES 1100
#define DLG_APPEND 2800
#define DLG_ZIPNAME 1800
#define DLG_DESTINATION 2300
#define DLG_BOOKMARKS 2400
#define DLG_VOLUMELABEL 2500

// Confirm Delete (dialog 600): the list, Delete and Cancel.
#define DID_DELETELIST 601
#define DID_DELETEGO 602
#define DID_DELETECANCEL 603

// Change File Attributes (dialog 1100): the four attribute boxes, the list,
// the date and time spin buttons and the four buttons.
#define DID_ATTRREADONLY 1101
#define DID_ATTRHIDDEN 1102
#define DID_ATTRSYSTEM 1103
#define DID_ATTRARCHIVE 1104
#define DID_ATTRLIST 1105
#define DID_ATTRMONTH 1106
#define DID_ATTRDAY 1107
#define DID_ATTRYEAR 1108
#define DID_ATTRHOUR 1109
#define DID_ATTRMINUTE 1110
#define DID_ATTRAMPM 1111
#define DID_ATTRCHANGE 1112
#define DID_ATTRCHANGEDATE 1113
#define DID_ATTRCHANGEBOTH 1114
#define DID_ATTRCANCEL 1115

// Append Files (dialog 2800): the target field, Help, the list, the
// delete-sources box, Cancel and Append.
#define DID_APPENDTARGET 2801
#define DID_APPENDHELP 2802
#define DID_APPENDLIST 2803
#define DID_APPENDDELETE 2804
#define DID_APPENDCANCEL 2805
#define DID_APPENDGO 2806

// Zip Name Input (dialog 1800): the new name, Cancel, Accept and the list
// of the destination's zip files.
#define DID_ZIPNAME 1801
#define DID_ZIPCANCEL 1802
#define DID_ZIPACCEPT 1803
#define DID_ZIPLIST 1804

// The zip viewer (frame and resources 260): the title line, the status line
// and the container of its client; its menu, File (263) with its items and
// Help (268) with General Help.
#define ID_ZIPTITLE 261
#define ID_ZIPSTATUS 262
#define ID_ZIPCONTAINER 263
#define IDM_ZIPFILE 263
#define IDM_ZIPVIEW 264
#define IDM_ZIPEXTRACT 265
#define IDM_ZIPCOMMENT 266
#define IDM_ZIPQUIT 267
#define IDM_ZIPHELP 268
#define IDM_ZIPGENERALHELP 269
#define IDM_ZIPDELETE 270
#define IDM_ZIPEXTRACTPATH 271
// The message window of comments: its frame and its text.
#define ID_MESSAGEWINDOW 100
#define ID_MESSAGETEXT 101

// Settings notebook (dialog 1300): the notebook, its Help and Done buttons.
#define DLG_NOTEBOOK 1300
#define ID_NOTEBOOK 1301
#define DID_NOTEBOOKHELP 1302
#define DID_NOTEBOOKDONE 1303

// The notebook's pages, each a dialog of its own, and their fields.
// Paths.
#define DLG_PATHSPAGE 1400
#define DID_DEFAULTSOURCE 1401
#define DID_DEFAULTDESTINATION 1402
// Viewers: the extension list, the viewer of the selected one, the new
// extension and the buttons.
#define DLG_VIEWERSPAGE 1200
#define DID_VIEWEREXTENSIONS 1201
#define DID_VIEWERNAME 1202
#define DID_VIEWERDEFAULTS 1203
#define DID_VIEWERCANCEL 1204
#define DID_VIEWERNEWEXTENSION 1205
#define DID_VIEWERDELETE 1207
#define DID_VIEWERACCEPT 1208
// Editor.
#define DLG_EDITORPAGE 1500
#define DID_EDITORNAME 1501
#define DID_EDITORPARAMETERS 1502
// Archiver: zip, then unzip.
#define DLG_ARCHIVERPAGE 1600
#define DID_ARCHIVERNAME 1601
#define DID_ARCHIVERPARAMETERS 1602
#define DID_UNARCHIVERNAME 1603
#define DID_UNARCHIVERPARAMETERS 1604
// User programs 1 to 8, a page each: program, parameters, working
// directory and menu name.
#define DLG_USERPAGE1 1700
#define DLG_USERPAGE2 2000
#define DLG_USERPAGE3 2100
#define DLG_USERPAGE4 2200
#define DLG_USERPAGE5 2001
#define DLG_USERPAGE6 2002
#define DLG_USERPAGE7 2003
#define DLG_USERPAGE8 2004
#define DID_USER1PROGRAM 1701
#define DID_USER1PARAMETERS 1702
#define DID_USER1DIRECTORY 1705
#define DID_USER1MENUNAME 1713
#define DID_USER2PROGRAM 1703
#define DID_USER2PARAMETERS 1704
#define DID_USER2DIRECTORY 1706
#define DID_USER2MENUNAME 1714
#define DID_USER3PROGRAM 1707
#define DID_USER3PARAMETERS 1708
#define DID_USER3DIRECTORY 1709
#define DID_USER3MENUNAME 1715
#define DID_USER4PROGRAM 1710
#define DID_USER4PARAMETERS 1711
#define DID_USER4DIRECTORY 1712
#define DID_USER4MENUNAME 1716
#define DID_USER5PROGRAM 1717
#define DID_USER5PARAMETERS 1718
#define DID_USER5DIRECTORY 1719
#define DID_USER5MENUNAME 1729
#define DID_USER6PROGRAM 1720
#define DID_USER6PARAMETERS 1721
#define DID_USER6DIRECTORY 1722
#define DID_USER6MENUNAME 1730
#define DID_USER7PROGRAM 1723
#define DID_USER7PARAMETERS 1724
#define DID_USER7DIRECTORY 1725
#define DID_USER7MENUNAME 1731
#define DID_USER8PROGRAM 1726
#define DID_USER8PARAMETERS 1727
#define DID_USER8DIRECTORY 1728
#define DID_USER8MENUNAME 1732
// Refresh: the two timers' check boxes and spin buttons, and the line that
// tells how the source drive's changes become known.
#define DLG_REFRESHPAGE 2600
#define DID_REFRESHDIRECTORIES 2601
#define DID_REFRESHDRIVES 2603
#define DID_DIRECTORYSECONDS 2604
#define DID_DRIVESECONDS 2605
#define DID_REFRESHWAY 2606
// Search.
#define DLG_SEARCHPAGE 2700
#define DID_SEARCHTOOLNAME 2701
#define DID_SEARCHTOOLPARAMETERS 2702

// Directory Bookmarks (dialog 2400): the list and its buttons.
#define DID_BOOKMARKLIST 2401
#define DID_BOOKMARKCANCEL 2402
#define DID_BOOKMARKADD 2403
#define DID_BOOKMARKHELP 2404

// Modify Volume Label (dialog 2500): the drives, the label and the buttons.
#define DID_LABELDRIVES 2501
#define DID_LABELTEXT 2502
#define DID_LABELACCEPT 2503
#define DID_LABELCANCEL 2504

// Static texts and group boxes of the templates, which nothing looks up.
#define ID_TEXT (-1)

// Choose Destination (dialog 2300): the operation's radio buttons, the
// tree, the target and the pattern with its label, Replace and the buttons.
#define DID_DESTCOPY 2301
#define DID_DESTMOVE 2303
#define DID_DESTZIP 2309
#define DID_DESTUNZIP 2310
#define DID_DESTAPPEND 2313
#define DID_DESTTREE 2302
#define DID_DESTHELP 2304
#define DID_DESTCANCEL 2305
#define DID_DESTOK 2306
#define DID_DESTREPLACE 2307
#define DID_DESTTARGET 2308
#define DID_DESTPATTERN 2311
#define DID_DESTPATTERNLABEL 2312

// Copy Files (dialog 500): OK, the destination and pattern fields, Cancel,
// Help, Accept Path/Name and Replace Existing Files.
#define DID_COPYOK 501
#define DID_COPYDESTINATION 502
#define DID_COPYPATTERN 503
#define DID_COPYCANCEL 504
#define DID_COPYHELP 505
#define DID_COPYACCEPT 506
#define DID_COPYREPLACE 507

// Move Files (dialog 900): the list's label, the list, Cancel, Move,
// Overwrite Existing Files and the destination field.
#define DID_MOVELABEL 901
#define DID_MOVELIST 902
#define DID_MOVECANCEL 903
#define DID_MOVEGO 904
#define DID_MOVEREPLACE 905
#define DID_MOVEDESTINATION 906

// Rename File or Directory (dialog 800): the new name, Accept Name, OK,
// Cancel and the current name.
#define DID_RENAMENEW 801
#define DID_RENAMEACCEPT 802
#define DID_RENAMEOK 803
#define DID_RENAMECANCEL 804
#define DID_RENAMECURRENT 805

// Create Directory (dialog 700): the name, Cancel, Create and Accept Name.
#define DID_CREATEDIRNAME 701
#define DID_CREATEDIRCANCEL 702
#define DID_CREATEDIRGO 703
#define DID_CREATEDIRACCEPT 704

// About box (dialog 1900): its bitmap (pointer resource and control) and
// its three lines.
#define DLG_ABOUT 1900
#define ID_ABOUTBITMAP 1901
#define DID_ABOUTVERSION 1902
#define DID_ABOUTRIGHTS 1903
#define DID_ABOUTMAKER 1904

// ---- Help ----
// The help table and the panels of the help library Dovrel.hlp.
#define ID_HELPTABLE 250
#define PANEL_GENERAL 1000
#define PANEL_KEYS 1200
#define PANEL_FILE 2100
#define PANEL_REFRESHDISPLAY 2109
#define PANEL_COPY 2110
#define PANEL_APPEND 2115
#define PANEL_MOVE 2120
#define PANEL_DELETE 2130
#define PANEL_RENAME 2140
#define PANEL_UNMARKALL 2150
#define PANEL_MARKALL 2160
#define PANEL_ATTRIBUTES 2170
#define PANEL_CLOSE 2180
#define PANEL_DIRECTORIES 2200
#define PANEL_CREATEDIR 2210
#define PANEL_SETDESTINATION 2220
#define PANEL_SWAPDIRS 2230
#define PANEL_TREESIZE 2240
#define PANEL_BOOKMARKS 2250
#define PANEL_DRIVES 2300
#define PANEL_NEXTDRIVE 2310
#define PANEL_PREVDRIVE 2320
#define PANEL_REFRESHLABELS 2330
#define PANEL_WRITELABEL 2340
#define PANEL_VIEW 2400
#define PANEL_DETAILHEADINGS 2405
#define PANEL_DETAILSVIEW 2410
#define PANEL_ICONSVIEW 2415
#define PANEL_FLOWEDVIEW 2420
#define PANEL_NAMESVIEW 2425
#define PANEL_SORTNAMEUP 2430
#define PANEL_SORTNAMEDOWN 2431
#define PANEL_SORTAGEUP 2435
#define PANEL_SORTAGEDOWN 2436
#define PANEL_SORTSIZEUP 2440
#define PANEL_SORTSIZEDOWN 2441
#define PANEL_SORTEXTUP 2445
#define PANEL_SORTEXTDOWN 2446
#define PANEL_SHOWHIDDEN 2450
#define PANEL_SHOWSYSTEM 2455
#define PANEL_DIVIDERRIGHT 2460
#define PANEL_DIVIDERLEFT 2465
#define PANEL_OPTIONS 2500
#define PANEL_PRINT 2510
#define PANEL_EDIT 2520
#define PANEL_SEARCHTOOL 2528
#define PANEL_FORCEZIPVIEWER 2529
#define PANEL_ZIP 2530
#define PANEL_UNZIP 2540
#define PANEL_UNZIPTODIR 2545
#define PANEL_TESTZIP 2550
#define PANEL_USERPROGRAMS 2560
#define PANEL_DESKTOPOBJECT 2570
#define PANEL_NOTEBOOK 2600
#define PANEL_TOOLBAR 2700
#define PANEL_SETTINGS 2800
#define PANEL_PRODUCTINFO 3000
#define PANEL_ZIPVIEWER 3200
