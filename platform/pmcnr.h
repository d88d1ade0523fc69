// The container control (WC_CONTAINER): records that the container allocates
// with the caller's own bytes behind the record core, inserted in batches
// (flat or as a tree), queried in item order and by emphasis, sorted by the
// caller's comparator, and shown in the tree, details, text, name, flowed and
// icon views. Notifications reach the owner as WM_CONTROL with
// MPFROM2SHORT(id, CN_*) and the notice record in mp2.
//
// What the program may rely on:
// - CM_ALLOCRECORD(cbExtra, n) returns n zeroed records chained through
//   preccNextRecord; each has cb = sizeof(RECORDCORE) (MINIRECORDCORE with
//   CCS_MINIRECORDCORE) and cbExtra bytes of the caller's right behind it.
//   The records stay where they are until freed.
// - Item order is the order of siblings; CMA_NEXT and CMA_PREV stay among
//   the siblings of a tree level, CMA_FIRSTCHILD descends. Emphasis queries
//   walk the whole tree, parents before their children.
// - The record attribute word is the truth: bits the caller writes directly
//   show after CM_INVALIDATERECORD. Every emphasis change made by the user or
//   by CM_SETRECORDEMPHASIS sends CN_EMPHASIS with the changed bits.
// - CM_SORTRECORD orders each tree level among its siblings; records that
//   compare equal keep their order.
// - CM_ARRANGERECORDS (the layer's own) hands the caller's function every
//   record of the top level in item order, once, and takes the new order it
//   answers: a caller that prepares its sort keys once per record orders a
//   large list faster than a comparator called for every pair can.
// - CM_SEARCHSTRING finds a record by its text in one call, however many
//   records the container holds.
// - CM_EXPANDTREE and CM_COLLAPSETREE always notify the owner
//   (CN_EXPANDTREE / CN_COLLAPSETREE), as a user's expansion does.
// - Keys: Home, End, Up, Down, PageUp, PageDown move the cursor (and the
//   selection with it in a single-selection container); Left and Right move
//   across the columns of a flowed view, close and open tree branches and
//   scroll the details view; Space toggles the cursored record's selection
//   in a multiple-selection container; Enter gives CN_ENTER, F1 CN_HELP.
//   Other keys go to the owner as WM_CHAR.
// - Mouse: button 1 selects (a click toggles with CCS_MULTIPLESEL, a sweep
//   selects what it passes), a double click gives CN_ENTER; button 2 gives
//   CN_CONTEXTMENU when released where it was pressed and CN_INITDRAG when it
//   moves. While button 1 is down on it the container holds the capture
//   (WinQueryCapture). Every pointer move over it, and while it holds the
//   capture every move at all, reaches the container's window procedure as
//   WM_MOUSEMOVE, mp1 = MPFROM2SHORT(x, y) in its own coordinates (y may
//   lie outside it then), so a subclass sees a sweep that leaves the
//   records; the container does not scroll on its own during a sweep.
// - Drops: DM_DRAGOVER, DM_DRAGLEAVE and DM_DROP become CN_DRAGOVER,
//   CN_DRAGLEAVE and CN_DROP to the owner with a CNRDRAGINFO (valid only
//   during WM_CONTROL); the owner's answer to CN_DRAGOVER is the
//   container's answer to DM_DRAGOVER.
// - Notice records (mp2): CN_ENTER a NOTIFYRECORDENTER, CN_EMPHASIS a
//   NOTIFYRECORDEMPHASIS, CN_INITDRAG a CNRDRAGINIT, CN_DRAGOVER, CN_DROP
//   and CN_DRAGLEAVE a CNRDRAGINFO, all valid only during
//   WM_CONTROL; CN_EXPANDTREE and CN_COLLAPSETREE the record; CN_CONTEXTMENU
//   the record under the pointer; CN_HELP the cursored record (or null). A
//   user's expansion reaches the owner just after the view handled it.
// - Owner drawing: with CA_OWNERDRAW (text, name, flowed, icon and tree
//   views) or a CFA_OWNER column (details view) the owner gets WM_DRAWITEM
//   (mp1 = container id, mp2 = POWNERITEM whose hItem is a
//   PCNRDRAWITEMINFO; idItem CMA_ICON for the icon part, CMA_TEXT for the
//   text). The owner answers TRUE when it drew the part; FALSE lets the
//   container draw it. The drawing calls are in pmgpi.h.
// - Failures answer 0 (or -1 where PM answers -1, noted per message).
#pragma once

#include "platform/pmdrag.h"
#include "platform/pmwin.h"

// ---- Styles ----------------------------------------------------------------------
#define CCS_EXTENDSEL 0x00000001u
#define CCS_MULTIPLESEL 0x00000002u
#define CCS_SINGLESEL 0x00000004u
#define CCS_AUTOPOSITION 0x00000008u
#define CCS_VERIFYPOINTERS 0x00000010u
#define CCS_READONLY 0x00000020u
#define CCS_MINIRECORDCORE 0x00000040u

// ---- Views and attributes (flWindowAttr) ------------------------------------------------
#define CV_TEXT 0x00000001u
#define CV_NAME 0x00000002u
#define CV_ICON 0x00000004u
#define CV_DETAIL 0x00000008u
#define CV_FLOW 0x00000010u
#define CV_MINI 0x00000020u
#define CV_TREE 0x00000040u

#define CA_OWNERDRAW 0x00004000u
#define CA_DETAILSVIEWTITLES 0x00008000u
#define CA_DRAWICON 0x00040000u
#define CA_TREELINE 0x00400000u

// ---- Record attributes (flRecordAttr) ---------------------------------------------------
#define CRA_SELECTED 0x00000001u
#define CRA_TARGET 0x00000002u
#define CRA_CURSORED 0x00000004u
#define CRA_INUSE 0x00000008u
#define CRA_RECORDREADONLY 0x00000040u
#define CRA_EXPANDED 0x00000080u
#define CRA_COLLAPSED 0x00000100u
#define CRA_SOURCE 0x00004000u

// ---- Column attributes (FIELDINFO flData, flTitle) -----------------------------------------
#define CFA_LEFT 0x00000001u
#define CFA_RIGHT 0x00000002u
#define CFA_CENTER 0x00000004u
#define CFA_TOP 0x00000008u
#define CFA_VCENTER 0x00000010u
#define CFA_BOTTOM 0x00000020u
#define CFA_INVISIBLE 0x00000040u
#define CFA_SEPARATOR 0x00000200u
#define CFA_HORZSEPARATOR 0x00000400u
#define CFA_STRING 0x00000800u
#define CFA_OWNER 0x00001000u
#define CFA_FITITLEREADONLY 0x00010000u
#define CFA_ULONG 0x00020000u
// The layer's own addition: a 64-bit unsigned number (file sizes past 4 GiB).
#define CFA_ULONGLONG 0x01000000u

// ---- Messages ----------------------------------------------------------------------------
#define CM_ALLOCDETAILFIELDINFO 0x0330
#define CM_ALLOCRECORD 0x0331
#define CM_FREERECORD 0x0336
#define CM_INSERTDETAILFIELDINFO 0x0338
#define CM_INSERTRECORD 0x0339
#define CM_INVALIDATERECORD 0x033b
#define CM_QUERYCNRINFO 0x033d
#define CM_QUERYRECORD 0x0340
#define CM_QUERYRECORDEMPHASIS 0x0341
#define CM_QUERYRECORDRECT 0x0343
#define CM_QUERYVIEWPORTRECT 0x0344
#define CM_REMOVEDETAILFIELDINFO 0x0345
#define CM_REMOVERECORD 0x0346
#define CM_SCROLLWINDOW 0x0347
#define CM_SETCNRINFO 0x0349
#define CM_SETRECORDEMPHASIS 0x034a
#define CM_SORTRECORD 0x034b
#define CM_SEARCHSTRING 0x034c
#define CM_COLLAPSETREE 0x034e
#define CM_EXPANDTREE 0x034f
// The layer's own addition (see above).
#define CM_ARRANGERECORDS 0x0352

// ---- Notifications (high half of WM_CONTROL's mp1) -------------------------------------------
#define CN_DRAGLEAVE 102
#define CN_DRAGOVER 103
#define CN_DROP 104
#define CN_ENTER 106
#define CN_INITDRAG 107
#define CN_EMPHASIS 108
#define CN_COLLAPSETREE 116
#define CN_EXPANDTREE 117
#define CN_HELP 118
#define CN_CONTEXTMENU 119

// ---- Message parameter flags ---------------------------------------------------------------
// Insertion order (RECORDINSERT pRecordOrder, FIELDINFOINSERT pFieldInfoOrder)
// and CM_QUERYRECORD / CM_QUERYRECORDEMPHASIS positions; these stand in for
// record pointers, as on PM.
#define CMA_TOP 0x0001u
#define CMA_FIRST 0x0010u
#define CMA_END 0x0040u
#define CMA_PREV 0x0080u
#define CMA_NEXT 0x0100u
#define CMA_HORIZONTAL 0x0200u
#define CMA_VERTICAL 0x0400u
#define CMA_ICON 0x0800u
#define CMA_TEXT 0x1000u
#define CMA_FIRSTCHILD 0x0002u // CM_QUERYRECORD commands of the tree
#define CMA_ITEMORDER 0x0001u  // search order
#define CMO_TOP 0x0001u        // RECORDINSERT zOrder

// CNRINFO field mask of CM_SETCNRINFO.
#define CMA_FLWINDOWATTR 0x0004u
#define CMA_LINESPACING 0x0008u
#define CMA_SLBITMAPORICON 0x0080u
#define CMA_TREEICON 0x0400u
#define CMA_CXTREEINDENT 0x1000u
#define CMA_CXTREELINE 0x2000u
#define CMA_SLTREEBITMAPORICON 0x4000u

// CM_INVALIDATERECORD flags.
#define CMA_NOREPOSITION 0x0001u
#define CMA_REPOSITION 0x0002u
#define CMA_TEXTCHANGED 0x0004u

// CM_REMOVERECORD / CM_REMOVEDETAILFIELDINFO flags.
#define CMA_FREE 0x0001u
#define CMA_INVALIDATE 0x0002u

// CM_QUERYVIEWPORTRECT coordinate choice.
#define CMA_WINDOW 0x0002u

// ---- Records -------------------------------------------------------------------------------
typedef struct _TREEITEMDESC {
    HBITMAP hbmExpanded;
    HBITMAP hbmCollapsed;
    HPOINTER hptrExpanded;
    HPOINTER hptrCollapsed;
} TREEITEMDESC, *PTREEITEMDESC;

// The record core; the caller's own fields follow it in the same block.
typedef struct _RECORDCORE {
    ULONG cb;
    ULONG flRecordAttr;
    POINTL ptlIcon;
    struct _RECORDCORE* preccNextRecord;
    PSZ pszIcon;
    HPOINTER hptrIcon;
    HPOINTER hptrMiniIcon;
    HBITMAP hbmBitmap;
    HBITMAP hbmMiniBitmap;
    PTREEITEMDESC pTreeItemDesc;
    PSZ pszText;
    PSZ pszName;
    PSZ pszTree;
} RECORDCORE, *PRECORDCORE;

// The short record core of CCS_MINIRECORDCORE containers: every view shows
// pszIcon.
typedef struct _MINIRECORDCORE {
    ULONG cb;
    ULONG flRecordAttr;
    POINTL ptlIcon;
    struct _MINIRECORDCORE* preccNextRecord;
    PSZ pszIcon;
    HPOINTER hptrIcon;
} MINIRECORDCORE, *PMINIRECORDCORE;

// A details column. offStruct is the offset of the column's data from the
// start of the record: a PSZ for CFA_STRING, a ULONG for CFA_ULONG, a
// 64-bit number for CFA_ULONGLONG.
// pTitleData is the title text. cxWidth 0 sizes the column to its contents.
typedef struct _FIELDINFO {
    ULONG cb;
    ULONG flData;
    ULONG flTitle;
    PVOID pTitleData;
    ULONG offStruct;
    PVOID pUserData;
    struct _FIELDINFO* pNextFieldInfo;
    ULONG cxWidth;
} FIELDINFO, *PFIELDINFO;

// CM_INSERTDETAILFIELDINFO: pFieldInfoOrder is CMA_FIRST, CMA_END or the
// column to insert after.
typedef struct _FIELDINFOINSERT {
    ULONG cb;
    PFIELDINFO pFieldInfoOrder;
    ULONG fInvalidateFieldInfo;
    ULONG cFieldInfoInsert;
} FIELDINFOINSERT, *PFIELDINFOINSERT;

// CM_INSERTRECORD: pRecordOrder is CMA_FIRST, CMA_END or the sibling to
// insert after; pRecordParent the tree parent (null for the top level).
typedef struct _RECORDINSERT {
    ULONG cb;
    PRECORDCORE pRecordOrder;
    PRECORDCORE pRecordParent;
    ULONG fInvalidateRecord;
    ULONG zOrder;
    ULONG cRecordsInsert;
} RECORDINSERT, *PRECORDINSERT;

typedef struct _CNRINFO {
    ULONG cb;
    PVOID pSortRecord;
    PFIELDINFO pFieldInfoLast;
    PFIELDINFO pFieldInfoObject;
    PSZ pszCnrTitle;
    ULONG flWindowAttr;
    POINTL ptlOrigin;
    ULONG cDelta;
    ULONG cRecords; // all records, children included
    SIZEL slBitmapOrIcon;
    SIZEL slTreeBitmapOrIcon;
    HBITMAP hbmExpanded;
    HBITMAP hbmCollapsed;
    HPOINTER hptrExpanded;
    HPOINTER hptrCollapsed;
    LONG cyLineSpacing;
    LONG cxTreeIndent;
    LONG cxTreeLine;
    ULONG cFields;
    LONG xVertSplitbar;
} CNRINFO, *PCNRINFO;

// CM_QUERYRECORDRECT: fsExtent is CMA_ICON and/or CMA_TEXT.
typedef struct _QUERYRECORDRECT {
    ULONG cb;
    PRECORDCORE pRecord;
    ULONG fRightSplitWindow;
    ULONG fsExtent;
} QUERYRECORDRECT, *PQUERYRECORDRECT;

// CN_ENTER: fKey is TRUE for the Enter key, FALSE for a double click;
// pRecord is the record entered (null on empty space).
typedef struct _NOTIFYRECORDENTER {
    HWND hwndCnr;
    ULONG fKey;
    PRECORDCORE pRecord;
} NOTIFYRECORDENTER, *PNOTIFYRECORDENTER;

// CN_EMPHASIS: fEmphasisMask holds the attribute bits that changed.
typedef struct _NOTIFYRECORDEMPHASIS {
    HWND hwndCnr;
    PRECORDCORE pRecord;
    ULONG fEmphasisMask;
} NOTIFYRECORDEMPHASIS, *PNOTIFYRECORDEMPHASIS;

// CN_INITDRAG: the record under the pointer (null on empty space), the
// pointer in desktop coordinates, and its offset from the record's lower
// left corner.
typedef struct _CNRDRAGINIT {
    HWND hwndCnr;
    PRECORDCORE pRecord;
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
} CNRDRAGINIT, *PCNRDRAGINIT;

// CN_DRAGOVER, CN_DROP, CN_DRAGLEAVE: the drag and the record under the
// pointer (null on empty space, and always for CN_DRAGLEAVE).
typedef struct _CNRDRAGINFO {
    PDRAGINFO pDragInfo;
    PRECORDCORE pRecord;
} CNRDRAGINFO, *PCNRDRAGINFO;

// WM_DRAWITEM from a container: OWNERITEM::hItem points at this.
// pFieldInfo is the column in the details view, null elsewhere.
typedef struct _CNRDRAWITEMINFO {
    PRECORDCORE pRecord;
    PFIELDINFO pFieldInfo;
} CNRDRAWITEMINFO, *PCNRDRAWITEMINFO;

// Comparator of CM_SORTRECORD: negative when the first record comes first.
typedef SHORT (*PFNCNRSORT)(PRECORDCORE, PRECORDCORE, PVOID);

// The function of CM_ARRANGERECORDS: given the records of the top level in
// item order, it writes the new order into order[0..count): order[i] is the
// index in records of the record that is to come i-th. It runs on the
// container's thread and must not send the container messages.
typedef void (*PFNCNRARRANGE)(const PRECORDCORE* records, ULONG* order, ULONG count, PVOID arg);

// CM_SEARCHSTRING: the text searched for; fsPrefix TRUE matches it at the
// start of the record's text, FALSE anywhere in it; fsCaseSensitive FALSE
// compares the letters A-Z without case (other bytes as they are); usView
// names whose text is searched (CV_TEXT pszText, CV_NAME pszName, CV_ICON
// pszIcon, CV_TREE pszTree).
typedef struct _SEARCHSTRING {
    ULONG cb;
    PSZ pszSearch;
    ULONG fsPrefix;
    ULONG fsCaseSensitive;
    ULONG usView;
} SEARCHSTRING, *PSEARCHSTRING;

// Message parameters, as on PM:
//   CM_ALLOCRECORD          mp1 cbRecordData, mp2 count -> first record
//   CM_FREERECORD           mp1 PRECORDCORE*, mp2 count -> TRUE; FALSE when
//                           a record is still inserted
//   CM_INSERTRECORD         mp1 first record of a chain, mp2 PRECORDINSERT
//                           -> records in the container
//   CM_REMOVERECORD         mp1 PRECORDCORE* or null, mp2 MPFROM2SHORT(count,
//                           CMA_FREE|CMA_INVALIDATE); count 0 = all; children
//                           go with their parent -> records left, -1 on error
//   CM_QUERYRECORD          mp1 record, mp2 MPFROM2SHORT(CMA_FIRST|NEXT|PREV|
//                           FIRSTCHILD, CMA_ITEMORDER) -> record or null
//   CM_QUERYRECORDEMPHASIS  mp1 record to search after or CMA_FIRST,
//                           mp2 MPFROMSHORT(CRA_* bits, all required)
//   CM_SETRECORDEMPHASIS    mp1 record, mp2 MPFROM2SHORT(fOn, CRA_* bits)
//   CM_INVALIDATERECORD     mp1 PRECORDCORE* or null, mp2 MPFROM2SHORT(count,
//                           CMA_REPOSITION|CMA_NOREPOSITION|CMA_TEXTCHANGED)
//   CM_SORTRECORD           mp1 PFNCNRSORT, mp2 the comparator's third argument
//   CM_ARRANGERECORDS       mp1 PFNCNRARRANGE, mp2 its last argument -> TRUE;
//                           FALSE (and the order kept) when the order is
//                           not each index once
//   CM_SEARCHSTRING         mp1 PSEARCHSTRING, mp2 the record to search
//                           after or CMA_FIRST -> the first match among the
//                           records of the top level in item order, or null
//   CM_SETCNRINFO           mp1 PCNRINFO, mp2 CMA_* field mask
//   CM_QUERYCNRINFO         mp1 PCNRINFO, mp2 its size -> bytes copied
//   CM_ALLOCDETAILFIELDINFO mp1 count -> first FIELDINFO of a chain
//   CM_INSERTDETAILFIELDINFO mp1 first FIELDINFO, mp2 PFIELDINFOINSERT
//                           -> columns in the container
//   CM_REMOVEDETAILFIELDINFO mp1 PFIELDINFO* or null, mp2 MPFROM2SHORT(count,
//                           CMA_FREE|CMA_INVALIDATE) -> columns left, -1 on error
//   CM_EXPANDTREE / CM_COLLAPSETREE mp1 record
//   CM_SCROLLWINDOW         mp1 CMA_VERTICAL or CMA_HORIZONTAL, mp2 pixels
//                           (positive scrolls the contents towards the end)
//   CM_QUERYVIEWPORTRECT    mp1 PRECTL, mp2 MPFROM2SHORT(CMA_WINDOW, fRight)
//                           -> the visible part in window coordinates
//   CM_QUERYRECORDRECT      mp1 PRECTL, mp2 PQUERYRECORDRECT -> TRUE, the
//                           record's rectangle in window coordinates
//                           (FALSE when it is not laid out)
