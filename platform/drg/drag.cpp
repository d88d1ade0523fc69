// DrgDrag: the drag itself, on Qt's drag and drop. The drag offers its own
// data (dragdata_p.h) for copies of the program and a text/uri-list of its
// items for other programs; Ctrl, Shift or neither choose the operation at
// the window under the pointer (droptarget.cpp).
#include "platform/drg/drag_p.h"
#include "platform/drg/dragdata_p.h"
#include "platform/drg/link_p.h"
#include "platform/drg/paths_p.h"
#include "platform/drg/renderlink_p.h"
#include "platform/drg/strhandle_p.h"
#include "platform/win/message_p.h"
#include "platform/win/window_p.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QWidget>
#include <cstring>
#include <unistd.h>

namespace {

PFNDRAGHOOK g_hook = nullptr;

// State of the one drag in progress. Drag fills it before anything can look at it and clears it at
// the end. offer is set only while a hook stands in for Qt.
struct Running {
    PDRAGINFO info = nullptr;
    ULONG nonceHigh = 0, nonceLow = 0;
    HWND droppedOn = 0;
    QMimeData* offer = nullptr;
};
Running g_running;

// Resolves the items' string handles to plain text once, so that DrgNoteDrag and Offer work from
// the same copy.
std::vector<DragItemText> ItemTexts(PDRAGINFO p) {
    std::vector<DragItemText> texts;
    for (ULONG i = 0; i < DrgQueryDragitemCount(p); ++i) {
        const DRAGITEM* d = DrgQueryDragitemPtr(p, i);
        texts.push_back(DragItemText{d->ulItemID, d->fsSupportedOps, d->fsControl, DrgText(d->hstrType),
                                     DrgText(d->hstrRMF), DrgText(d->hstrContainerName), DrgText(d->hstrSourceName),
                                     DrgText(d->hstrTargetName)});
    }
    return texts;
}

// An item's host folder ending in "/", or "" when its container names none.
std::string HostFolderOf(const DragItemText& t) {
    std::string host;
    if (t.container.empty() || !DrgHostOfDrivePath(t.container, &host)) return "";
    if (host.back() != '/') host += '/';
    return host;
}

// Takes the nonce from g_running, so Drag must have set it first. An item without a host folder
// still goes into the private data, with an empty folder, but adds no URL. The caller owns the
// result.
QMimeData* Offer(HWND source, const std::vector<DragItemText>& items) {
    DragData data;
    data.copy = ULONG(getpid());
    data.nonceHigh = g_running.nonceHigh;
    data.nonceLow = g_running.nonceLow;
    data.link = LinkAddress();
    data.sourceWindow = source;
    data.sourceWord = WinQueryWindowULong(source, QWL_USER);
    QList<QUrl> urls;
    for (const DragItemText& t : items) {
        std::string folder = HostFolderOf(t);
        data.items.push_back(DragDataItem{t.id, t.supportedOps, t.control, t.type, t.rmf, folder, t.source, t.target});
        // The folder already ends in "/", so "/home/u/" and "a.txt" join to "/home/u/a.txt".
        if (!folder.empty()) urls.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit((folder + t.source).c_str())));
    }
    auto* mime = new QMimeData;
    // Without a link the drag still reaches this copy's windows and other
    // programs; only another copy cannot ask it to render.
    if (!data.link.empty()) mime->setData(kDragDataType, QByteArray::fromStdString(EncodeDragData(data)));
    if (!urls.isEmpty()) mime->setUrls(urls);
    return mime;
}

// The pages the pointer carries: one for a file, three for several.
QPixmap ImageOf(const DRAGIMAGE* image) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    int pages = image && image->hImage == SPTR_MULTFILE ? 3 : 1;
    // Pages are painted from back to front. With three, i = 2 goes first at (12, 2) and i = 0 last
    // at (4, 10), covering the others.
    for (int i = pages - 1; i >= 0; --i) {
        QRect page(4 + 4 * i, 2 + 4 * (pages - 1 - i), 20, 24);
        p.fillRect(page, Qt::white);
        p.setPen(QColor(60, 60, 60));
        p.drawRect(page.adjusted(0, 0, -1, -1));
    }
    return pm;
}

HWND RunQtDrag(HWND source, const DRAGIMAGE* image, QMimeData* offer) {
    CoreWindow* w = CoreFind(source);
    if (!w || !w->widget) {
        // QDrag takes ownership of the offer in setMimeData; on this path no QDrag exists, so it
        // is deleted here.
        delete offer;
        return 0;
    }
    auto* drag = new QDrag(w->widget);
    drag->setMimeData(offer);
    QPixmap pm = ImageOf(image);
    drag->setPixmap(pm);
    // The offsets place the image's lower left corner relative to the pointer with y upward, while
    // Qt counts the hot spot down from the top left. Offsets (0, -16) on the 32-pixel image give
    // (0, 16).
    if (image) drag->setHotSpot(QPoint(-image->cxOffset, pm.height() + image->cyOffset));
    // exec runs a nested event loop until the drag ends. A drop on one of this copy's windows is
    // handled inside it and sets droppedOn through DrgNoteLocalDrop.
    Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (g_running.droppedOn) return g_running.droppedOn;
    // Without a local window, an accepted action means that something outside this copy took the
    // drop, which is reported as HWND_DESKTOP.
    return done == Qt::IgnoreAction ? 0 : HWND_DESKTOP;
}

HWND Drag(HWND source, PDRAGINFO pdinfo, const DRAGIMAGE* image) {
    pdinfo->hwndSource = source;
    g_running = Running{pdinfo, 0, 0, 0, nullptr};
    DrgRandomPair(&g_running.nonceHigh, &g_running.nonceLow);
    std::vector<DragItemText> items = ItemTexts(pdinfo);
    // Noted before the drag starts, so the nonce is on record by the time a target can see it in
    // the offer.
    DrgNoteDrag(g_running.nonceHigh, g_running.nonceLow, source, items);
    QMimeData* offer = Offer(source, items);
    HWND target;
    if (g_hook) {
        g_running.offer = offer;
        target = g_hook(source, pdinfo, image);
        // The hook only borrows the offer, so it is deleted here; RunQtDrag disposes of its own.
        delete offer;
    } else {
        target = RunQtDrag(source, image, offer);
    }
    g_running = Running{};
    return target;
}

} // namespace

// Returns 0 when nothing took the drop. A block that is no longer live counts as having no items,
// so it is turned away here too.
HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, PDRAGIMAGE pdimg, ULONG cdimg, LONG, PVOID) {
    if (!DrgQueryDragitemCount(pdinfo) || !CoreFind(hwndSource)) return 0;
    const DRAGIMAGE* image = cdimg ? pdimg : nullptr;
    HWND target = 0;
    // The lambda writes target by reference, so this relies on the call returning only after Drag
    // has finished.
    CoreRunOnGuiThread([&] { target = Drag(hwndSource, pdinfo, image); });
    return target;
}

// The test of info matters between drags: the cleared state has nonce 0, 0, which would otherwise
// match a request for zeros.
PDRAGINFO DrgLocalDragInfo(ULONG nonceHigh, ULONG nonceLow) {
    const Running& r = g_running;
    return r.info && r.nonceHigh == nonceHigh && r.nonceLow == nonceLow ? r.info : nullptr;
}

void DrgNoteLocalDrop(HWND target) { g_running.droppedOn = target; }

void PlatformSetDragHook(PFNDRAGHOOK hook) { g_hook = hook; }

// Answers only while a drag hook runs. The result is the full size even if less was copied: with
// 100 bytes offered and cbBuffer 40, it copies 40 and returns 100. A null pBuffer just asks for
// the size.
ULONG DrgQueryDragOffer(PCSZ pszType, ULONG cbBuffer, PVOID pBuffer) {
    if (!g_running.offer || !pszType) return 0;
    QByteArray bytes = g_running.offer->data(QString::fromLatin1(pszType));
    ULONG n = std::min<ULONG>(cbBuffer, ULONG(bytes.size()));
    if (pBuffer) memcpy(pBuffer, bytes.constData(), n);
    return ULONG(bytes.size());
}
