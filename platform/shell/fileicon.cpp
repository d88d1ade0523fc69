// File icons from the MIME database and the icon theme.
#include "platform/fileicon.h"

#include "platform/drivemap.h"
#include "platform/win/message_p.h"
#include "platform/win/pointer_p.h"
#include "platform/win/window_p.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex g_lock;
std::map<std::string, std::string> g_names; // MIME type -> icon name
std::map<std::string, HPOINTER> g_shared;   // icon name -> shared handle

// The theme's name for the type's icon; theme lookups run on the GUI thread.
std::string IconNameOf(const QMimeType& type) {
    QString name = type.iconName();
    bool themed = false;
    CoreRunOnGuiThread([&] {
        CoreUseDesktopIconTheme();
        themed = QIcon::hasThemeIcon(name);
    });
    return (themed ? name : type.genericIconName()).toStdString();
}

} // namespace

HPOINTER WinLoadFileIcon(PCSZ pszFileName, BOOL fPrivate) {
    Os2Path path;
    if (!pszFileName || ResolveOs2Path(pszFileName, &path) != 0) return 0;
    static const QMimeDatabase database;
    const QString host = QString::fromStdString(path.host);
    const QMimeType type = QFileInfo(host).isDir() ? database.mimeTypeForName("inode/directory")
                                                   : database.mimeTypeForFile(host, QMimeDatabase::MatchExtension);
    const std::string key = type.name().toStdString();
    std::string icon;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto known = g_names.find(key);
        if (known != g_names.end()) icon = known->second;
    }
    // Not under the lock: the GUI thread may be waiting for it meanwhile.
    if (icon.empty()) icon = IconNameOf(type);
    if (fPrivate) return CorePointerOfIcon(icon);
    std::lock_guard<std::mutex> guard(g_lock);
    g_names.emplace(key, icon);
    HPOINTER& shared = g_shared[icon];
    if (!shared) shared = CorePointerOfIcon(icon);
    return shared;
}
