// The container's window procedure: the CM_* messages, the keys it uses,
// help and context-menu requests, drops, creation and destruction.
#include "platform/cnr/container_p.h"
#include "platform/res/resource_p.h"
#include "platform/win/qtevents_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QListView>
#include <QStackedWidget>
#include <QTreeView>
#include <cstring>

namespace {

// The container's own messages (CM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"container", 0x0330, 0x0354};

// Builds the state, then the views, then the input connections. Creation data may be absent; the
// id and style then come from the core window.
MRESULT Create(HWND hwnd, CoreWindow* w, const CREATESTRUCT* cs) {
    auto* s = new CnrState;
    s->hwnd = hwnd;
    s->id = USHORT(cs ? cs->id : w->id);
    s->style = cs ? cs->flStyle : w->style;
    // Records start with one of two headers, chosen by style for the container's whole life.
    s->recordHeader = (s->style & CCS_MINIRECORDCORE) ? sizeof(MINIRECORDCORE) : sizeof(RECORDCORE);
    s->info.cb = sizeof(CNRINFO);
    s->info.flWindowAttr = CV_ICON;
    // From here on ContainerProc finds the state and handles messages itself; until then they go
    // to WinDefWindowProc.
    w->control = s;
    CnrCreateViews(s, CoreParentWidget(CoreFind(w->parent)));
    CnrConnectInput(s);
    // The state lives as long as the widgets that may still paint with it.
    QObject::connect(s->stack, &QObject::destroyed, [s] {
        CnrDestroyRecords(s);
        CnrDestroyFields(s);
        delete s;
    });
    CoreAttachWidget(w, s->stack);
    // Keys reach the focused view, not the stack: the views hand them to the
    // core too, which posts them back here as WM_CHAR.
    CoreInstallEventFilter(s->tree);
    CoreInstallEventFilter(s->list);
    return MRFROMLONG(FALSE);
}

// Empties the container but leaves the state alive, since the widgets may still paint with it; the
// handler set up in Create deletes it with the stack. That handler destroys records and fields
// again, and CnrDestroyFields then finds an empty list.
void Destroy(CoreWindow* w, CnrState* s) {
    // The reset encloses the freeing, so that the views drop their indexes instead of using nodes
    // that are gone.
    s->model->BeginReset();
    CnrDestroyRecords(s);
    CnrDestroyFields(s);
    s->model->EndReset();
    // Later messages find no state and take the default path in ContainerProc.
    w->control = nullptr;
}

// Copies no more than the caller's cb and answers the bytes copied: a cb of 8 gets the first 8
// bytes, an oversized one the whole structure. A null info gets 0.
LONG QueryInfo(CnrState* s, CNRINFO* info, ULONG cb) {
    if (!info) return 0;
    const ULONG n = std::min<ULONG>(cb, sizeof(CNRINFO));
    std::memcpy(info, &s->info, n);
    return LONG(n);
}

// Unpacks each message's parameters for the function that does the work. Where mp2 packs two
// values, the low half is the first argument and the high half the second, as with count and flags
// in CM_REMOVERECORD.
MRESULT Dispatch(CnrState* s, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case CM_ALLOCRECORD: return MRFROMP(CnrAllocRecords(s, LONGFROMMP(mp1), LONGFROMMP(mp2)));
    case CM_FREERECORD: return MRFROMLONG(CnrFreeRecords(s, static_cast<RECORDCORE**>(mp1), SHORT1FROMMP(mp2)));
    case CM_INSERTRECORD:
        return MRFROMLONG(CnrInsertRecords(s, static_cast<RECORDCORE*>(mp1), static_cast<RECORDINSERT*>(mp2)));
    case CM_REMOVERECORD:
        return MRFROMLONG(CnrRemoveRecords(s, static_cast<RECORDCORE**>(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)));
    case CM_QUERYRECORD: return MRFROMP(CnrQueryRecord(s, static_cast<RECORDCORE*>(mp1), SHORT1FROMMP(mp2)));
    case CM_QUERYRECORDEMPHASIS: return MRFROMP(CnrQueryEmphasis(s, static_cast<RECORDCORE*>(mp1), SHORT1FROMMP(mp2)));
    case CM_SETRECORDEMPHASIS:
        return MRFROMLONG(CnrSetEmphasis(s, static_cast<RECORDCORE*>(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)));
    // The program changes records directly in memory, so attributes are taken over first, then
    // texts, then everything is repainted. The records named in the message are not looked at: the
    // whole container is refreshed.
    case CM_INVALIDATERECORD:
        CnrSyncFromRecords(s);
        CnrTextsChanged(s);
        CnrRepaint(s);
        return MRFROMLONG(TRUE);
    case CM_SORTRECORD: CnrSortRecords(s, reinterpret_cast<PFNCNRSORT>(mp1), mp2); return MRFROMLONG(TRUE);
    case CM_ARRANGERECORDS: return MRFROMLONG(CnrArrangeRecords(s, reinterpret_cast<PFNCNRARRANGE>(mp1), mp2));
    case CM_SEARCHSTRING:
        return MRFROMP(CnrSearchString(s, static_cast<const SEARCHSTRING*>(mp1), static_cast<RECORDCORE*>(mp2)));
    case CM_SETCNRINFO:
        if (!mp1) return MRFROMLONG(FALSE);
        CnrSetInfo(s, static_cast<CNRINFO*>(mp1), LONGFROMMP(mp2));
        return MRFROMLONG(TRUE);
    case CM_QUERYCNRINFO: return MRFROMLONG(QueryInfo(s, static_cast<CNRINFO*>(mp1), SHORT1FROMMP(mp2)));
    case CM_ALLOCDETAILFIELDINFO: return MRFROMP(CnrAllocFields(s, SHORT1FROMMP(mp1)));
    case CM_INSERTDETAILFIELDINFO:
        return MRFROMLONG(CnrInsertFields(s, static_cast<FIELDINFO*>(mp1), static_cast<FIELDINFOINSERT*>(mp2)));
    case CM_REMOVEDETAILFIELDINFO:
        return MRFROMLONG(CnrRemoveFields(s, static_cast<FIELDINFO**>(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)));
    case CM_EXPANDTREE:
    case CM_COLLAPSETREE: return MRFROMLONG(CnrExpand(s, static_cast<RECORDCORE*>(mp1), msg == CM_EXPANDTREE));
    // The amount is signed, as scrolling goes both ways; the cast brings back negative values.
    case CM_SCROLLWINDOW: CnrScroll(s, SHORT1FROMMP(mp1), LONG(LONGFROMMP(mp2))); return MRFROMLONG(TRUE);
    case CM_QUERYVIEWPORTRECT: return MRFROMLONG(CnrViewportRect(s, static_cast<RECTL*>(mp1)));
    case CM_QUERYRECORDRECT:
        return MRFROMLONG(CnrRecordRect(s, static_cast<RECTL*>(mp1), static_cast<QUERYRECORDRECT*>(mp2)));
    default: CoreTraceUnhandled(kMessages, s->hwnd, msg); return nullptr;
    }
}

MRESULT EXPENTRY ContainerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    // Tested before the state is looked up, because Create is what makes it.
    if (msg == WM_CREATE && w) return Create(hwnd, w, static_cast<CREATESTRUCT*>(mp2));
    auto* s = w ? static_cast<CnrState*>(w->control) : nullptr;
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Only messages within these two bounds reach Dispatch; a case added there for a number
    // outside them would never run.
    if (msg >= CM_ALLOCDETAILFIELDINFO && msg <= CM_ARRANGERECORDS) return Dispatch(s, msg, mp1, mp2);
    switch (msg) {
    case WM_CHAR:
        // Keys the container has no use for go to the owner, whose answer is passed back. Without
        // an owner the key counts as not processed.
        if (CnrKey(s, mp1, mp2)) return MRFROMLONG(TRUE);
        if (HWND owner = WinQueryWindow(hwnd, QW_OWNER)) return WinSendMsg(owner, WM_CHAR, mp1, mp2);
        return MRFROMLONG(FALSE);
    case DM_DRAGOVER: return CnrDragNotice(s, CN_DRAGOVER, mp1, mp2);
    case DM_DRAGLEAVE: return CnrDragNotice(s, CN_DRAGLEAVE, mp1, mp2);
    case DM_DROP: return CnrDragNotice(s, CN_DROP, mp1, mp2);
    case WM_HELP: CnrNotifyHelp(s); return nullptr;
    // With no cursor the menu is requested for the container itself, as a null record.
    case WM_CONTEXTMENU: CnrNotifyContextMenu(s, s->cursor ? s->cursor->Record() : nullptr); return MRFROMLONG(TRUE);
    case WM_PRESPARAMCHANGED:
        // A new font changes every item's size.
        CnrTextsChanged(s);
        // The default procedure still has to see this message, as it does WM_DESTROY below.
        break;
    case WM_DESTROY: Destroy(w, s); break;
    default: break;
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

} // namespace

// Has to run before the first window of class WC_CONTAINER is created.
void ContainerRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(CCS_EXTENDSEL),      RESOURCE_NAME(CCS_MULTIPLESEL),    RESOURCE_NAME(CCS_SINGLESEL),
        RESOURCE_NAME(CCS_AUTOPOSITION),   RESOURCE_NAME(CCS_VERIFYPOINTERS), RESOURCE_NAME(CCS_READONLY),
        RESOURCE_NAME(CCS_MINIRECORDCORE),
    };
    ResourceAddNames(names);
    // 8 bytes of window words: QWL_USER carries the program's marker of its file lists.
    WinRegisterClass(0, WC_CONTAINER, ContainerProc, CS_CLIPSIBLINGS | CS_PARENTCLIP, 8);
}
