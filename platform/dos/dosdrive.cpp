/*
 * Answers queries about drives and changes their current directory, default drive and label.
 * Drives are numbered from 1 for A, and most calls first turn the number into a mapped drive, then
 * work on the host folder behind it. A label set here goes into a stored map keyed by drive
 * letter, and a volume query prefers that entry to the label the host knows for the file system.
 */
#include "platform/dosdrive.h"

#include "platform/bseerr.h"
#include "platform/dos/volumelabel_p.h"
#include "platform/doschars.h"
#include "platform/drivemap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The drive's number after resolving 0 to the default drive; 0 if unmapped.
ULONG MappedDrive(ULONG disknum) {
    ULONG drive = disknum == 0 ? CurrentDrive() : disknum;
    return DriveMapped(drive) ? drive : 0;
}

// Stat of a drive's folder; false when the drive is not ready.
bool ReadyRoot(ULONG drive, struct stat* st) { return stat(DriveRoot(drive).c_str(), st) == 0 && S_ISDIR(st->st_mode); }

// udev writes unsafe characters of a label as \xHH.
std::string DecodeUdevName(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p) {
        // Bytes of a UTF-8 label are negative chars, which isxdigit may not take.
        if (p[0] == '\\' && p[1] == 'x' && isxdigit(static_cast<unsigned char>(p[2])) &&
            isxdigit(static_cast<unsigned char>(p[3]))) {
            // "My\x20Disk" becomes "My Disk": the two digits give one byte, and p moves on three
            // so that the loop's own step passes the last digit. The tests before stop at the
            // terminator, so a cut-off escape is copied as it stands.
            out += static_cast<char>(strtol(std::string(p + 2, 2).c_str(), nullptr, 16));
            p += 3;
        } else {
            out += *p;
        }
    }
    return out;
}

// The label of the file system whose root is the drive's folder, or "".
std::string FileSystemLabel(const std::string& root, const struct stat& rootStat) {
    struct stat parent;
    std::string up = root == "/" ? "/" : root + "/..";
    // The same device number in the parent means the folder lies inside a larger file system,
    // whose label is not the drive's own. "/" has no parent to compare with.
    if (root != "/" && stat(up.c_str(), &parent) == 0 && parent.st_dev == rootStat.st_dev) return "";
    DIR* dir = opendir("/dev/disk/by-label");
    if (!dir) return "";
    std::string label;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat device;
        std::string path = std::string("/dev/disk/by-label/") + entry->d_name;
        // stat follows the link to the block device, whose st_rdev equals the st_dev of files on
        // the file system it holds.
        if (stat(path.c_str(), &device) == 0 && S_ISBLK(device.st_mode) && device.st_rdev == rootStat.st_dev) {
            label = DecodeUdevName(entry->d_name);
            break;
        }
    }
    closedir(dir);
    return label;
}

APIRET QueryAlloc(ULONG drive, PVOID pBuf, ULONG cbBuf) {
    if (cbBuf < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
    struct statvfs vfs;
    if (statvfs(DriveRoot(drive).c_str(), &vfs) != 0) return ERROR_NOT_READY;
    struct stat st;
    if (!ReadyRoot(drive, &st)) return ERROR_NOT_READY;
    FSALLOCATE info = {};
    // statvfs counts f_blocks in f_frsize units; f_bsize stands in only when that is zero.
    ULONGLONG unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    // Sector size times sectors per unit must give the unit back: 4096 becomes 512 and 8, while
    // 1000 becomes 1 and 1000.
    if (unit % 512 == 0) {
        info.cbSector = 512;
        info.cSectorUnit = static_cast<ULONG>(unit / 512);
    } else {
        info.cbSector = 1;
        info.cSectorUnit = static_cast<ULONG>(unit);
    }
    info.cUnit = vfs.f_blocks;
    info.cUnitAvail = vfs.f_bavail;
    memcpy(pBuf, &info, sizeof info);
    return NO_ERROR;
}

APIRET QueryVolume(ULONG drive, PVOID pBuf, ULONG cbBuf) {
    if (cbBuf < sizeof(FSINFO)) return ERROR_BUFFER_OVERFLOW;
    struct stat st;
    if (!ReadyRoot(drive, &st)) return ERROR_NOT_READY;
    FSINFO info = {};
    // Folds the upper half of the device number into 32 bits, so the serial stays the same only as
    // long as the device number does.
    ULONG serial = static_cast<ULONG>(st.st_dev ^ (st.st_dev >> 32));
    memcpy(&info.fdateCreation, &serial, sizeof serial);
    auto labels = ReadVolumeLabels();
    auto stored = labels.find(static_cast<char>('A' + drive - 1));
    std::string label = stored != labels.end() ? stored->second : FileSystemLabel(DriveRoot(drive), st);
    // Cut before the size goes into cch, since the label may come from the host with a length
    // never checked here.
    label.resize(platform::CharsSpan(label.c_str(), CCHMAXLABEL));
    info.vol.cch = static_cast<BYTE>(label.size());
    memcpy(info.vol.szVolLabel, label.c_str(), label.size() + 1);
    memcpy(pBuf, &info, sizeof info);
    return NO_ERROR;
}

// Bytes from 0x80 up pass, so UTF-8 labels can be checked byte by byte. The lower bound also keeps
// a zero byte from reaching strchr, which would match its terminator.
bool FatLabelChar(unsigned char c) { return c >= 0x20 && c != 0x7f && !strchr("\"*+,./:;<=>?[\\]|", c); }

// Does the host mark the block device holding st as removable?
bool RemovableDevice(const struct stat& st) {
    char path[96];
    snprintf(path, sizeof path, "/sys/dev/block/%u:%u", major(st.st_dev), minor(st.st_dev));
    char resolved[4096];
    // A device number without a sysfs entry, as a file system in memory has, counts as not
    // removable.
    if (!realpath(path, resolved)) return false;
    std::string device = resolved;
    // A partition's folder lies inside its disk's, and the flag belongs to the disk:
    // ".../sda/sda1" becomes ".../sda".
    if (access((device + "/partition").c_str(), F_OK) == 0) device = device.substr(0, device.find_last_of('/'));
    std::ifstream in(device + "/removable");
    int removable = 0;
    return (in >> removable) && removable == 1;
}

} // namespace

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
    if (!pdisknum || !plogical) return ERROR_INVALID_PARAMETER;
    *pdisknum = CurrentDrive();
    *plogical = DriveMapBits();
    return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG disknum) {
    // The number is tested as given; 0 is not turned into the default drive as in MappedDrive.
    if (!DriveMapped(disknum)) return ERROR_INVALID_DRIVE;
    SetCurrentDrive(disknum);
    return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
    if (!pcbBuf) return ERROR_INVALID_PARAMETER;
    ULONG drive = MappedDrive(disknum);
    if (!drive) return ERROR_INVALID_DRIVE;
    std::string dir = CurrentDirOf(drive);
    // The size includes the terminator, so a five-byte directory asks for 6. A null buffer serves
    // to ask for the size.
    if (!pBuf || *pcbBuf < dir.size() + 1) {
        *pcbBuf = static_cast<ULONG>(dir.size() + 1);
        return ERROR_BUFFER_OVERFLOW;
    }
    memcpy(pBuf, dir.c_str(), dir.size() + 1);
    return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ pszDir) {
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(pszDir, &path)) return rc;
    struct stat st;
    // Checked before the state changes, so a failed call leaves the current directory as it was.
    if (stat(path.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    SetCurrentDirOf(path.drive, path.dir);
    return NO_ERROR;
}

APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
    ULONG drive = MappedDrive(disknum);
    if (!drive) return ERROR_INVALID_DRIVE;
    if (!pBuf) return ERROR_INVALID_PARAMETER;
    if (infolevel == FSIL_ALLOC) return QueryAlloc(drive, pBuf, cbBuf);
    if (infolevel == FSIL_VOLSER) return QueryVolume(drive, pBuf, cbBuf);
    return ERROR_INVALID_LEVEL;
}

APIRET DosSetFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
    ULONG drive = MappedDrive(disknum);
    if (!drive) return ERROR_INVALID_DRIVE;
    if (infolevel != FSIL_VOLSER) return ERROR_INVALID_LEVEL;
    if (!pBuf || cbBuf < 1) return ERROR_INVALID_PARAMETER;
    const VOLUMELABEL* volume = static_cast<const VOLUMELABEL*>(pBuf);
    // cch is a byte count, and one byte of the array stays free for a terminator. The limit in
    // characters is tested separately below.
    if (volume->cch >= sizeof volume->szVolLabel) return ERROR_LABEL_TOO_LONG;
    // The count byte and the text must both lie in the buffer: cch 5 needs cbBuf of at least 6.
    if (cbBuf < 1u + volume->cch) return ERROR_INVALID_PARAMETER;
    std::string label(volume->szVolLabel, volume->cch);
    if (platform::CountChars(label.data(), label.size()) > CCHMAXLABEL) return ERROR_LABEL_TOO_LONG;
    for (char c : label)
        if (!FatLabelChar(static_cast<unsigned char>(c))) return ERROR_INVALID_NAME;
    struct stat st;
    if (!ReadyRoot(drive, &st)) return ERROR_NOT_READY;
    // The map is read, changed and written back whole, which keeps the other drives' labels. An
    // empty label erases the entry, so QueryVolume falls back to the file system's label.
    auto labels = ReadVolumeLabels();
    char letter = static_cast<char>('A' + drive - 1);
    if (label.empty())
        labels.erase(letter);
    else
        labels[letter] = label;
    return WriteVolumeLabels(labels);
}

APIRET DosError(ULONG error) { return NO_ERROR; }

APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax, PULONG pcbParmLen,
                   PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen) {
    if (category != IOCTL_DISK || function != DSK_GETDEVICEPARAMS) return ERROR_INVALID_FUNCTION;
    if (!pParams || cbParmLenMax < 2 || !pData || cbDataLenMax < sizeof(BIOSPARAMETERBLOCK))
        return ERROR_INVALID_PARAMETER;
    // The second parameter byte counts drives from 0, so 2 means drive 3, which is C.
    ULONG drive = static_cast<const BYTE*>(pParams)[1] + 1u;
    if (!DriveMapped(drive)) return ERROR_INVALID_DRIVE;
    struct stat st;
    // A drive whose folder is gone answers like one whose medium is out.
    bool removable = ReadyRoot(drive, &st) ? RemovableDevice(st) : true;
    // Fields not set below are returned as zero.
    BIOSPARAMETERBLOCK block = {};
    block.usBytesPerSector = 512;
    block.bDeviceType = removable ? DEVTYPE_UNKNOWN : DEVTYPE_FIXED;
    block.fsDeviceAttr = removable ? 0 : 1;
    memcpy(pData, &block, sizeof block);
    if (pcbParmLen) *pcbParmLen = 2;
    if (pcbDataLen) *pcbDataLen = sizeof block;
    return NO_ERROR;
}
