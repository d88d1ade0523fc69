// Direct manipulation: dragging items out of a window and dropping them on
// another, inside one running copy, between two running copies, and to and
// from other desktop programs, on Qt's drag and drop.
//
// What the program may rely on:
// - DrgAllocDraginfo gives a zeroed DRAGINFO with room for cditem items; the
//   allocating side frees it with DrgFreeDraginfo once DrgDrag has returned.
//   A window that gets DM_DRAGOVER or DM_DROP takes an access to it
//   (DrgAccessDraginfo) and frees that access (DrgFreeDraginfo) when done.
//   The block stays valid while its allocator or any access holds it, so a
//   drop taken on with an access during DM_DROP may be carried out later on
//   another thread. Calls on a block that is gone answer FALSE.
// - DrgDrag runs the drag on the GUI thread and returns when it ends: the
//   window the items were dropped on, HWND_DESKTOP for another program, or 0
//   when the drag was cancelled. While it runs, the window under the pointer
//   gets DM_DRAGOVER (mp1 the DRAGINFO, mp2 MPFROM2SHORT(x, y) on the desktop)
//   with usOperation DO_COPY while Ctrl is held, DO_MOVE while Shift is held,
//   DO_DEFAULT with neither, DO_LINK with both; it answers
//   MRFROM2SHORT(DOR_*, DO_*). DOR_DROP shows that a drop would be taken with
//   that operation; any other answer shows that it would not. Moving on to
//   another window sends DM_DRAGLEAVE to the last one; releasing the button
//   over a window that answered DOR_DROP sends it DM_DROP.
// - The items travel with the drag: a drag also offers its items to other
//   programs as a text/uri-list of host paths (container name and source
//   name joined), so file managers and the desktop can take them.
// - A drag from another running copy arrives with a DRAGINFO whose
//   hwndSource is a stand-in window of this copy: its QWL_USER word is the
//   user word of the other copy's source window, and DrgSendTransferMsg of
//   DM_RENDER to it asks the other copy to render (the names travel as host
//   paths, each copy reading them in its own drive map). The other copy
//   answers at once, before it does any work; TRUE means it took the
//   request.
// - A drag of local files from another desktop program (a text/uri-list)
//   arrives with hwndSource HWND_DESKTOP, each file one item whose
//   container name is its folder as a drive path ("C:\DIR\") and whose
//   source and target names are its name; type "Unknown", rendering
//   "<DRM_OS2FILE, DRF_UNKNOWN>", copyable and movable. Files that no drive
//   holds are left out; a drag with none left is not offered to windows.
// - A render request from another copy reaches the window that started the
//   drag as DM_RENDER with a DRAGTRANSFER (valid during the message) whose
//   hstrRenderToName is a path of this copy's drives, and whose hwndClient
//   stands in for the other copy's window that received the drop, with its
//   parents and their user words; a word that names a window of the other
//   copy names a stand-in here, and messages posted to a stand-in (above
//   WM_USER, both parameters 0) reach the other copy's window. Only the
//   last drag this copy started can be rendered, and only once.
// - String handles hold a copy of their text until DrgDeleteStrHandle.
// - DrgGetPS gives a presentation space over a window for drag emphasis;
//   WinDrawBorder with DB_DESTINVERT on it inverts a border, so drawing the
//   same border twice restores the window.
// - Every call may be made from any thread.
#pragma once

#include "platform/pmwin.h"

// ---- Messages -----------------------------------------------------------------------------
#define DM_RENDER 0x0324
#define DM_ENDCONVERSATION 0x032b
#define DM_DRAGLEAVE 0x032d
#define DM_DRAGOVER 0x032e
#define DM_DROP 0x032f

// ---- Operations (usOperation) and what an item supports (fsSupportedOps) --------------------
#define DO_COPYABLE 0x0001
#define DO_MOVEABLE 0x0002
#define DO_LINKABLE 0x0004
#define DO_COPY 0x0010
#define DO_MOVE 0x0020
#define DO_LINK 0x0018
#define DO_DEFAULT 0xBFFE
#define DO_UNKNOWN 0xBFFF

// ---- Drag-over answers --------------------------------------------------------------------
#define DOR_NODROP 0x0000
#define DOR_DROP 0x0001
#define DOR_NODROPOP 0x0002
#define DOR_NEVERDROP 0x0003

// DM_ENDCONVERSATION mp2.
#define DMFL_TARGETSUCCESSFUL 0x0001
#define DMFL_TARGETFAIL 0x0002

// DRAGIMAGE fl.
#define DRG_ICON 0x00000001

// WinDrawBorder flCmd.
#define DB_DESTINVERT 0x0004
#define DB_STANDARD 0x0100

// ---- Records -------------------------------------------------------------------------------
typedef struct _DRAGITEM {
    HWND hwndItem;
    ULONG ulItemID;
    HSTR hstrType;
    HSTR hstrRMF;
    HSTR hstrContainerName;
    HSTR hstrSourceName;
    HSTR hstrTargetName;
    SHORT cxOffset;
    SHORT cyOffset;
    USHORT fsControl;
    USHORT fsSupportedOps;
} DRAGITEM, *PDRAGITEM;

// The items follow the record; DrgQueryDragitemPtr finds them.
typedef struct _DRAGINFO {
    ULONG cbDraginfo;
    USHORT cbDragitem;
    USHORT usOperation;
    HWND hwndSource;
    SHORT xDrop;
    SHORT yDrop;
    USHORT cditem;
    USHORT usReserved;
} DRAGINFO, *PDRAGINFO;

typedef struct _DRAGIMAGE {
    USHORT cb;
    USHORT cptl;
    LHANDLE hImage; // a pointer handle with DRG_ICON
    SIZEL sizlStretch;
    ULONG fl;
    SHORT cxOffset;
    SHORT cyOffset;
} DRAGIMAGE, *PDRAGIMAGE;

typedef struct _DRAGTRANSFER {
    ULONG cb;
    HWND hwndClient;
    PDRAGITEM pditem;
    HSTR hstrSelectedRMF;
    HSTR hstrRenderToName;
    ULONG ulTargetInfo;
    USHORT usOperation;
    USHORT fsReply;
} DRAGTRANSFER, *PDRAGTRANSFER;

// ---- Drag information ------------------------------------------------------------------------
PDRAGINFO DrgAllocDraginfo(ULONG cditem);
BOOL DrgAccessDraginfo(PDRAGINFO pdinfo);
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo);
// Copies an item into place iItem; cbBuffer is sizeof(DRAGITEM).
BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem);
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG i);
ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo);
// Deletes the string handles of every item.
BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo);

// Runs the drag from hwndSource (vkTerminate: VK_ENDDRAG, the button that
// started it); pdimg shows the items under the pointer.
HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, PDRAGIMAGE pdimg, ULONG cdimg, LONG vkTerminate, PVOID pRsvd);

// ---- String handles --------------------------------------------------------------------------
HSTR DrgAddStrHandle(PCSZ psz);
BOOL DrgDeleteStrHandle(HSTR hstr);
// Copies the text (NUL included, cut to cbBuffer, never inside a UTF-8
// character: doschars.h); answers the length copied.
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer);
ULONG DrgQueryStrNameLen(HSTR hstr);

// Whether the item's rendering mechanisms and formats ("<mech, fmt>" pairs
// and "(mech, ...)x(fmt, ...)" products, separated by commas) hold the pair;
// a null mechanism or format matches any.
BOOL DrgVerifyRMF(PDRAGITEM pditem, PCSZ pszMech, PCSZ pszFmt);

// ---- Transfers ---------------------------------------------------------------------------------
PDRAGTRANSFER DrgAllocDragtransfer(ULONG cdxfer);
BOOL DrgFreeDragtransfer(PDRAGTRANSFER pdxfer);
// Sends a transfer message (DM_RENDER) to the window that started the drag,
// in this copy or in another one.
MRESULT DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Emphasis ------------------------------------------------------------------------------------
HPS DrgGetPS(HWND hwnd);
BOOL DrgReleasePS(HPS hps);
// Draws a border cx wide and cy high inside the rectangle (window
// coordinates); DB_DESTINVERT inverts what is there.
BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack, ULONG flCmd);

// ---- Tests -----------------------------------------------------------------------------------------
// With a drag handler set, DrgDrag runs no Qt drag: it calls the handler on
// the GUI thread with the source window and the DRAGINFO, and answers what
// the handler answers (the window the handler dropped on, or 0). The handler
// drives the targets by messages (DM_DRAGOVER, DM_DROP) as the layer would.
typedef HWND (*PFNDRAGHOOK)(HWND hwndSource, PDRAGINFO pdinfo, const DRAGIMAGE* pdimg);
void PlatformSetDragHook(PFNDRAGHOOK hook);
// While a drag handler runs: the bytes the drag offers other programs under
// a MIME type ("text/uri-list", or the copies' own type), as the desktop
// would take them; copies up to cbBuffer bytes and answers the whole size
// (0 when nothing is offered under that type).
ULONG DrgQueryDragOffer(PCSZ pszType, ULONG cbBuffer, PVOID pBuffer);
