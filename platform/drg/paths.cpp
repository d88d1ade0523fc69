/*
 * Converts between drive paths and host paths; on failure the result is false and the caller's
 * string stays as it was. For a host file, only its folder is looked up in the drives.
 */
#include "platform/bseerr.h"
#include "platform/drg/paths_p.h"
#include "platform/drivemap.h"

bool DrgHostOfDrivePath(const std::string& drivePath, std::string* host) {
    Os2Path p;
    if (ResolveOs2Path(drivePath.c_str(), &p) != NO_ERROR) return false;
    *host = p.host;
    return true;
}

bool DrgDriveFolderOfHost(const std::string& hostFolder, std::string* driveFolder) {
    Os2Path p;
    bool onDrive = false;
    if (HostFolderToOs2(hostFolder.c_str(), &p, &onDrive) != NO_ERROR || !onDrive) return false;
    std::string text = Os2Text(p);
    if (text.back() != '\\') text += '\\';
    if (text.size() > CCHMAXPATH) return false;
    *driveFolder = text;
    return true;
}

bool DrgDrivePathOfHost(const std::string& hostPath, std::string* drivePath) {
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash + 1 == hostPath.size()) return false;
    // For /a.txt the slash is at 0, where substr would give an empty folder.
    std::string folder = slash == 0 ? "/" : hostPath.substr(0, slash);
    std::string name = hostPath.substr(slash + 1);
    std::string driveFolder;
    if (!IsOs2Name(name.c_str()) || !DrgDriveFolderOfHost(folder, &driveFolder)) return false;
    std::string text = driveFolder + name;
    if (text.size() > CCHMAXPATH) return false;
    *drivePath = text;
    return true;
}
