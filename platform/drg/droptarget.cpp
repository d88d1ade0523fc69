// Drops on this copy's windows. A drag over them is one of three: this
// copy's own (its block as DrgDrag has it), another copy's (a block made
// here from the drag's own data, its source a stand-in that can ask that
// copy to render), or local files from another program (a block made here
// from the text/uri-list, its source HWND_DESKTOP). The window under the
// pointer hears of it by DM_DRAGOVER, DM_DRAGLEAVE and DM_DROP.
#include "platform/drg/drag_p.h"
#include "platform/drg/dragdata_p.h"
#include "platform/drg/draginfo_p.h"
#include "platform/drg/droptarget_p.h"
#include "platform/drg/link_p.h"
#include "platform/drg/paths_p.h"
#include "platform/drg/standin_p.h"
#include "platform/drivemap.h"
#include "platform/win/widget_p.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kFileRMF = "<DRM_OS2FILE, DRF_UNKNOWN>";

// The drag over this copy's windows, from its entry to its drop or leave.
struct Session {
    PDRAGINFO info = nullptr;
    bool made = false; // made here: freed when the drag leaves or drops
    HWND over = 0;     // the window that last had DM_DRAGOVER
    MRESULT answer = nullptr;
};
Session g_session;

struct Item {
    ULONG id = 0, ops = DO_COPYABLE | DO_MOVEABLE, control = 0;
    std::string type = "Unknown", rmf = kFileRMF, container, source, target;
};

PDRAGINFO Make(HWND source, HWND standIn, const std::vector<Item>& items) {
    if (items.empty()) {
        if (standIn) WinDestroyWindow(standIn);
        return nullptr;
    }
    PDRAGINFO p = DrgMakeForeignInfo(ULONG(items.size()), standIn);
    if (!p) return nullptr;
    p->hwndSource = source;
    for (ULONG i = 0; i < items.size(); ++i) {
        const Item& t = items[i];
        DRAGITEM d{source,
                   t.id,
                   DrgAddStrHandle(t.type.c_str()),
                   DrgAddStrHandle(t.rmf.c_str()),
                   DrgAddStrHandle(t.container.c_str()),
                   DrgAddStrHandle(t.source.c_str()),
                   DrgAddStrHandle(t.target.c_str()),
                   0,
                   0,
                   USHORT(t.control),
                   USHORT(t.ops)};
        DrgSetDragitem(p, &d, sizeof d, i);
    }
    return p;
}

// Another copy's drag: the folders in this copy's drives where they are
// there (a folder no drive holds keeps its host path, so that the item
// still names where it comes from); names this copy cannot write are left
// out.
PDRAGINFO FromOtherCopy(const DragData& data) {
    if (!LinkIsAddress(data.link)) return nullptr;
    StandIn s;
    s.link = data.link;
    s.handle = data.sourceWindow;
    s.nonceHigh = data.nonceHigh;
    s.nonceLow = data.nonceLow;
    HWND standIn = DrgMakeStandIn(s, data.sourceWord);
    std::vector<Item> items;
    for (const DragDataItem& d : data.items) {
        if (!IsOs2Name(d.source.c_str()) || !IsOs2Name(d.target.c_str())) continue;
        Item t{d.id, d.supportedOps, d.control, d.type, d.rmf, d.folder, d.source, d.target};
        if (!d.folder.empty() && !DrgDriveFolderOfHost(d.folder, &t.container)) t.container = d.folder;
        items.push_back(t);
    }
    return Make(standIn, standIn, items);
}

// Local files of another program, each by its place in this copy's
// drives. A file no drive holds keeps its host folder, so that the window
// that takes the drop can tell the user it was left out; a drag of such
// files alone is not taken at all.
PDRAGINFO FromDesktop(const QList<QUrl>& urls) {
    std::vector<Item> items;
    bool onDrive = false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        std::string host = url.toLocalFile().toLocal8Bit().toStdString();
        while (host.size() > 1 && host.back() == '/') host.pop_back();
        std::string path;
        bool known = DrgDrivePathOfHost(host, &path);
        onDrive = onDrive || known;
        if (!known) path = host;
        size_t cut = path.rfind(known ? '\\' : '/') + 1;
        Item t;
        t.id = ULONG(items.size());
        t.container = path.substr(0, cut);
        t.source = t.target = path.substr(cut);
        items.push_back(t);
    }
    if (!onDrive) items.clear();
    return Make(HWND_DESKTOP, 0, items);
}

bool Begin(const QMimeData* mime) {
    g_session = Session{};
    if (!mime) return false;
    DragData data;
    if (mime->hasFormat(kDragDataType) && DecodeDragData(mime->data(kDragDataType).toStdString(), &data)) {
        if (data.copy == ULONG(getpid())) {
            g_session.info = DrgLocalDragInfo(data.nonceHigh, data.nonceLow);
        } else {
            g_session.info = FromOtherCopy(data);
            g_session.made = true;
        }
    } else if (mime->hasUrls()) {
        g_session.info = FromDesktop(mime->urls());
        g_session.made = true;
    }
    return g_session.info != nullptr;
}

void End() {
    if (g_session.made && g_session.info) DrgFreeDraginfo(g_session.info);
    g_session = Session{};
}

USHORT OperationOf(Qt::KeyboardModifiers m) {
    bool ctrl = m & Qt::ControlModifier, shift = m & Qt::ShiftModifier;
    if (ctrl && shift) return DO_LINK;
    if (ctrl) return DO_COPY;
    if (shift) return DO_MOVE;
    return DO_DEFAULT;
}

void Leave() {
    if (g_session.over) WinSendMsg(g_session.over, DM_DRAGLEAVE, g_session.info, nullptr);
    g_session.over = 0;
    g_session.answer = nullptr;
}

// The window under the pointer and the pointer on the desktop, taken from
// the window's own widget, wherever it lies in the top-level one.
HWND Under(QWidget* widget, QPointF position, POINTL* desktop) {
    QWidget* top = widget->window();
    QPoint at = widget->mapTo(top, position.toPoint());
    QWidget* inner = top->childAt(at);
    CoreWindow* w = CoreWindowOfWidget(inner ? inner : top);
    if (!w || !w->widget) return 0;
    QPoint local = w->widget->mapFrom(top, at);
    *desktop = POINTL{local.x(), w->cy - 1 - local.y()};
    WinMapWindowPoints(w->hwnd, HWND_DESKTOP, desktop, 1);
    return w->hwnd;
}

bool Droppable() { return SHORT1FROMMR(g_session.answer) == DOR_DROP; }

Qt::DropAction ActionOf(MRESULT answer) { return SHORT2FROMMR(answer) == DO_COPY ? Qt::CopyAction : Qt::MoveAction; }

void Move(QWidget* widget, QDropEvent* e) {
    POINTL at{0, 0};
    HWND hwnd = Under(widget, e->position(), &at);
    if (hwnd != g_session.over) Leave();
    g_session.over = hwnd;
    PDRAGINFO p = g_session.info;
    p->usOperation = OperationOf(e->modifiers());
    p->xDrop = SHORT(at.x);
    p->yDrop = SHORT(at.y);
    g_session.answer = hwnd ? WinSendMsg(hwnd, DM_DRAGOVER, p, MPFROM2SHORT(at.x, at.y)) : nullptr;
    if (Droppable()) {
        e->setDropAction(ActionOf(g_session.answer));
        e->accept();
    } else {
        e->ignore();
    }
}

void Drop(QWidget* widget, QDropEvent* e) {
    Move(widget, e);
    if (!Droppable()) {
        Leave();
        End();
        return;
    }
    Qt::DropAction action = ActionOf(g_session.answer);
    PDRAGINFO p = g_session.info;
    WinSendMsg(g_session.over, DM_DROP, p, MPFROM2SHORT(p->xDrop, p->yDrop));
    if (!g_session.made) DrgNoteLocalDrop(g_session.over);
    e->setDropAction(action);
    e->accept();
    End();
}

} // namespace

bool DrgHandleDragEvent(QWidget* widget, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (!Begin(e->mimeData())) {
            e->ignore();
            return true;
        }
        Move(widget, e);
        // Entering is taken even where no drop would be, so that the moves
        // over the other windows of this one follow.
        e->accept();
        return true;
    }
    case QEvent::DragMove:
        if (!g_session.info) return false;
        Move(widget, static_cast<QDropEvent*>(event));
        return true;
    case QEvent::DragLeave:
        Leave();
        End();
        return true;
    case QEvent::Drop:
        if (!g_session.info) return false;
        Drop(widget, static_cast<QDropEvent*>(event));
        return true;
    default: return false;
    }
}
