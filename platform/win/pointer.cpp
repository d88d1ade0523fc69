// The mouse pointer, and pointer (icon) handles: the system's SPTR_* shapes,
// POINTER resources and file icons, shown from the desktop's icon theme.
#include "platform/res/resource_p.h"
#include "platform/win/message_p.h"
#include "platform/win/pointer_p.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <map>
#include <mutex>

// System pointers are their SPTR_* numbers; loaded pointers count from 0x1000.

namespace {

HPOINTER g_pointer = SPTR_ARROW;

struct LoadedPointer {
    std::string iconName;
};
std::mutex g_pointerLock;
std::map<HPOINTER, LoadedPointer> g_pointers;
HPOINTER g_nextPointer = 0x1000;

Qt::CursorShape ShapeOf(HPOINTER p) {
    switch (p) {
    case SPTR_WAIT: return Qt::WaitCursor;
    case SPTR_TEXT: return Qt::IBeamCursor;
    case SPTR_SIZE: return Qt::SizeAllCursor;
    case SPTR_MOVE: return Qt::SizeAllCursor;
    case SPTR_ILLEGAL: return Qt::ForbiddenCursor;
    case SPTR_FILE:
    case SPTR_FOLDER:
    case SPTR_MULTFILE: return Qt::DragCopyCursor;
    }
    return Qt::ArrowCursor;
}

// A plain drawn image for an icon the theme does not have, so that no button
// is ever blank: a rounded tile with the first letters of the icon's name.
QIcon DrawnIcon(const std::string& name) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    uint hash = qHash(QString::fromStdString(name));
    p.setBrush(QColor::fromHsv(int(hash % 360), 110, 200));
    p.setPen(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    QString label = QString::fromStdString(name).section('-', 1, 1).left(2);
    if (label.isEmpty()) label = QString::fromStdString(name).left(2);
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, label.toUpper());
    return QIcon(pm);
}

} // namespace

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL) { return (HPOINTER)iptr; }

BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
    if (!CoreIsGuiThread()) {
        CoreRunOnGuiThread([&] { WinSetPointer(HWND_DESKTOP, hptrNew); });
        return TRUE;
    }
    if (!QCoreApplication::instance()) return FALSE;
    g_pointer = hptrNew;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    Qt::CursorShape shape = ShapeOf(hptrNew);
    if (shape != Qt::ArrowCursor) QApplication::setOverrideCursor(QCursor(shape));
    return TRUE;
}

HPOINTER WinQueryPointer(HWND) { return g_pointer; }

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG idres) {
    const ResourceNode* node = ResourceFind("POINTER", idres);
    std::string name = node && node->args.size() > 1 ? node->args[1].text : "image-missing";
    std::lock_guard<std::mutex> guard(g_pointerLock);
    HPOINTER h = g_nextPointer++;
    g_pointers[h] = LoadedPointer{name};
    return h;
}

HPOINTER CorePointerOfIcon(const std::string& iconName) {
    std::lock_guard<std::mutex> guard(g_pointerLock);
    HPOINTER h = g_nextPointer++;
    g_pointers[h] = LoadedPointer{iconName};
    return h;
}

BOOL WinDestroyPointer(HPOINTER hptr) {
    std::lock_guard<std::mutex> guard(g_pointerLock);
    return g_pointers.erase(hptr) ? TRUE : FALSE;
}

void CoreUseDesktopIconTheme() {
    static const bool done = [] {
        // Outside a desktop session Qt names no theme but hicolor, which
        // holds none of the action icons; the installed desktop theme fills
        // in.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == "hicolor")
            QIcon::setFallbackThemeName("Adwaita");
        // Qt's platforms without a desktop (VNC, offscreen) know no icon
        // folders at all: the freedesktop ones are added, ...
        QStringList paths = QIcon::themeSearchPaths();
        QStringList folders = {QDir::homePath() + "/.icons"};
        QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + "/.local/share");
        folders << dataHome + "/icons";
        for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(':'))
            if (!dir.isEmpty()) folders << dir + "/icons";
        for (const QString& folder : folders)
            if (!paths.contains(folder)) paths << folder;
        QIcon::setThemeSearchPaths(paths);
        // ... and they name no theme, without which Qt looks at no fallback.
        if (QIcon::themeName().isEmpty()) QIcon::setThemeName("hicolor");
        return true;
    }();
    (void)done;
}

// The icon of a pointer handle: the theme's icon of that name, else a drawn one.
QIcon CoreIconOf(HPOINTER hptr) {
    std::string name;
    {
        std::lock_guard<std::mutex> guard(g_pointerLock);
        auto it = g_pointers.find(hptr);
        if (it == g_pointers.end()) return QIcon();
        name = it->second.iconName;
    }
    CoreUseDesktopIconTheme();
    QIcon themed = QIcon::fromTheme(QString::fromStdString(name));
    return themed.isNull() ? DrawnIcon(name) : themed;
}
