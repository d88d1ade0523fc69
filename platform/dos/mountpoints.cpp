/*
 * Lists the mount points below an OS/2 directory as relative backslash names. The directory is
 * resolved to a host path, its links are followed, and each mount table entry is then compared
 * with it as text.
 */
#include "platform/mountpoints.h"

#include "platform/bseerr.h"
#include "platform/dos/errnomap_p.h"
#include "platform/dos/mounttable_p.h"
#include "platform/drivemap.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// The part of path below folder ("" when it is the folder itself), or
// false when it does not lie below it.
bool Below(const std::string& folder, const std::string& path, std::string* rest) {
    // The root already ends in the separator, so the general test, which expects a slash after the
    // folder, would not fit.
    if (folder == "/") {
        if (path.size() < 2 || path[0] != '/') return false;
        *rest = path.substr(1);
        return true;
    }
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/')
        return false;
    *rest = path.substr(folder.size() + 1);
    return true;
}

// "media/usb" as "media\usb"; false when a part holds a backslash.
bool Os2Form(std::string* relative) {
    if (relative->find('\\') != std::string::npos) return false;
    std::replace(relative->begin(), relative->end(), '/', '\\');
    return true;
}

} // namespace

APIRET PlatformQueryMountPoints(PCSZ pszDirectory, std::vector<std::string>* below) {
    if (!pszDirectory || !below) return ERROR_INVALID_PARAMETER;
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(pszDirectory, &path)) return rc;
    char real[PATH_MAX];
    // The mount table holds real paths, so a directory reached through a symbolic link would match
    // nothing without this step.
    if (!realpath(path.host.c_str(), real))
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                   : ApiretFromPathErrno(errno, path.host.c_str());
    struct stat st;
    if (stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    // Cleared only once the directory is known to be valid; earlier failures leave the caller's
    // list untouched.
    below->clear();
    for (const MountEntry& entry : ReadMountTable()) {
        std::string relative;
        if (!Below(real, entry.mountPoint, &relative) || !Os2Form(&relative)) continue;
        // Stacked mounts repeat a mount point, which is reported once.
        if (std::find(below->begin(), below->end(), relative) == below->end()) below->push_back(relative);
    }
    return NO_ERROR;
}
