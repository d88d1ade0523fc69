/*
 * Plays the desktop's part in a drag. DragFrom installs a hook and sends the main window
 * CN_INITDRAG; when the layer's drag calls the hook, the test's function gets the DRAGINFO and
 * sends drag messages through DragOver, DragLeave and DropOn, at points from OnRecord,
 * OnEmptySpace or OnWindow. QtDrop takes another way and sends Qt's own drag events to a top-level
 * widget.
 */
#include "tests/support/dragdriver.h"

#include "app/AppState.h"
#include "platform/pmcnr.h"
#include "platform/win/window_p.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

const std::function<void(PDRAGINFO)>* script = nullptr;

HWND RunScript(HWND, PDRAGINFO d, const DRAGIMAGE*) {
    if (script) (*script)(d);
    return 0;
}

// Puts the operation and the point into the DRAGINFO as well as the point into mp2, so a handler
// finds the same position in either place. Coordinates have to fit 16 bits.
MRESULT Send(HWND window, ULONG msg, PDRAGINFO d, USHORT operation, POINTL at) {
    d->usOperation = operation;
    d->xDrop = SHORT(at.x);
    d->yDrop = SHORT(at.y);
    return WinSendMsg(window, msg, d, MPFROM2SHORT(at.x, at.y));
}

POINTL OnDesktop(HWND window, LONG x, LONG y) {
    POINTL p{x, y};
    WinMapWindowPoints(window, HWND_DESKTOP, &p, 1);
    return p;
}

} // namespace

MRESULT DragFrom(HWND container, FileRecord* record, const std::function<void(PDRAGINFO)>& drive) {
    // Only the address is kept, which is enough because WinSendMsg returns after the drag is over;
    // it is cleared below, before the caller's function object can go away.
    script = &drive;
    PlatformSetDragHook(RunScript);
    // A null record stands for a drag that began on no record.
    CNRDRAGINIT init{container, record ? &record->core : nullptr, 0, 0, 0, 0};
    USHORT id = USHORT(WinQueryWindowUShort(container, QWS_ID));
    MRESULT r = WinSendMsg(AppState.clientWindow, WM_CONTROL, MPFROM2SHORT(id, CN_INITDRAG), &init);
    PlatformSetDragHook(nullptr);
    script = nullptr;
    return r;
}

std::string DragOffer(const char* type) {
    // The first call, without a buffer, answers the size; the second fills the bytes.
    std::string bytes(DrgQueryDragOffer(type, 0, nullptr), '\0');
    DrgQueryDragOffer(type, ULONG(bytes.size()), bytes.data());
    return bytes;
}

MRESULT DragOver(HWND window, PDRAGINFO d, USHORT operation, POINTL at) {
    return Send(window, DM_DRAGOVER, d, operation, at);
}

void DragLeave(HWND window, PDRAGINFO d) { WinSendMsg(window, DM_DRAGLEAVE, d, nullptr); }

MRESULT DropOn(HWND window, PDRAGINFO d, USHORT operation, POINTL at) {
    return Send(window, DM_DROP, d, operation, at);
}

POINTL OnRecord(HWND container, const FileRecord* record) {
    // Lets pending Qt events run first, so that the rectangle reflects changes still waiting in
    // the queue.
    QApplication::processEvents();
    RECTL r{};
    QUERYRECORDRECT q{sizeof q, const_cast<PRECORDCORE>(&record->core), FALSE, CMA_TEXT};
    WinSendMsg(container, CM_QUERYRECORDRECT, &r, &q);
    // Two units inside the left edge of the text and halfway up: a bottom of 40 and a top of 56
    // give y = 48.
    return OnDesktop(container, r.xLeft + 2, (r.yBottom + r.yTop) / 2);
}

POINTL OnEmptySpace(HWND container) {
    QApplication::processEvents();
    return OnDesktop(container, 3, 3);
}

POINTL OnWindow(HWND window) {
    SWP swp{};
    WinQueryWindowPos(window, &swp);
    return OnDesktop(window, swp.cx / 2, swp.cy / 2);
}

bool QtDrop(HWND target, const QMimeData& mime, bool ctrl, bool shift) {
    CoreWindow* w = CoreFind(target);
    if (!w || !w->widget) return false;
    QWidget* top = w->widget->window();
    // The events go to the top-level widget, so the point must be in its coordinates. A 200 by 100
    // window gives (100, 50) before mapping, and at the middle it makes no difference whether y
    // counts from the top or the bottom.
    QPoint at = w->widget->mapTo(top, QPoint(w->cx / 2, w->cy / 2));
    Qt::KeyboardModifiers keys =
        (ctrl ? Qt::ControlModifier : Qt::NoModifier) | (shift ? Qt::ShiftModifier : Qt::NoModifier);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(top, &enter);
    QDropEvent drop(QPointF(at), actions, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(top, &drop);
    return drop.isAccepted();
}

// The caller owns the result; QtDrop only borrows it by reference.
QMimeData* FilesAsUris(const std::vector<std::string>& hostPaths) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& p : hostPaths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    mime->setUrls(urls);
    return mime;
}
