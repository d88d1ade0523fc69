// The drive map and the OS/2 path conversion of the platform layer.
//
// Drive letters A: to Z: (numbers 1 to 26) stand for host folders. The map
// comes from DOVREL_DRIVES ("C=/;H=/home/ann", entries split by ';', empty
// entries ignored); without it C: is "/", and from D: on come the user's home
// and the real file systems mounted under /media, /mnt and /run/media, in
// mount point order. A map that names no drive at all is refused like a
// malformed one. A mapped drive whose folder is missing (or is no folder)
// is not ready, like a removable drive without its medium: a call on a path
// of it fails with ERROR_NOT_READY, and nothing is ever created beneath it,
// not even the drive's folder itself. (The folder is looked at only when a
// call fails or names the drive's root, so that the calls that succeed pay
// nothing for it.)
//
// The layer keeps the default drive and each drive's current directory itself;
// the process's working directory is never changed. At start they come from
// the host working directory: the drive whose root is its longest prefix.
// When the working directory lies under no drive, the default drive is the
// lowest mapped one at its root, and names without a drive and a leading
// backslash ("Dovrel.ini", "C:NAME") resolve in the host working directory
// for as long as that drive and its root stay current, so that a file the
// program keeps in its start-up directory lands where it was started,
// never in the root of a drive of the user's.
//
// Every call that takes an OS/2 path resolves it here: "C:\DIR\FILE",
// "C:REL" (against C's current directory), "\DIR" (default drive), "REL"
// (default drive, current directory); '\' and '/' both separate, "." and ".."
// are applied. A path longer than 4,095 bytes (CCHMAXPATH) with its drive,
// before or after resolving, or with a name longer than 255, fails with
// ERROR_FILENAME_EXCED_RANGE (206); nothing is ever truncated.
// Names are compared as the host stores them (case-sensitive). All functions
// are safe to call from any thread.
#pragma once

#include "platform/os2def.h"

#include <string>

// Reads the map. Returns 0, or 1 after writing a message naming the malformed
// DOVREL_DRIVES entry (or saying that it names no drive) to stderr; the
// program's start stops on 1. If the program never calls it, the first use
// of a drive does, and a malformed map then ends the process with status 2
// after the message.
int DriveMapInit();

// Tests only: forget the map and the current directories, so that the next
// use reads DOVREL_DRIVES and the working directory again.
void DriveMapResetForTest();

// Bit 0 = A: ... bit 25 = Z: for every mapped drive.
ULONG DriveMapBits();
bool DriveMapped(ULONG drive);
// Host folder of a mapped drive ("/" or a path without trailing '/').
std::string DriveRoot(ULONG drive);
// True when the drive is mapped and its folder is there (a directory).
bool DriveFolderPresent(ULONG drive);
// True when a host path lies on a mapped drive (the one whose folder is its
// longest prefix) whose folder is missing.
bool OnDriveWithoutFolder(const std::string& hostPath);

ULONG CurrentDrive();
void SetCurrentDrive(ULONG drive); // drive must be mapped
// Current directory of a mapped drive, from its root without a leading
// backslash ("" at the root, "DIR\SUB" below it).
std::string CurrentDirOf(ULONG drive);
void SetCurrentDirOf(ULONG drive, const std::string& dir);

struct Os2Path {
    ULONG drive = 0;
    std::string dir;  // from the root, no leading backslash: "" or "DIR\FILE"
    std::string host; // the host path
};

// Resolves an OS/2 path. Errors: ERROR_INVALID_DRIVE (unmapped or bad
// letter), ERROR_NOT_READY (the path is the root of a drive whose folder is
// missing), ERROR_FILENAME_EXCED_RANGE, ERROR_INVALID_NAME (empty path).
APIRET ResolveOs2Path(PCSZ path, Os2Path* out);

// The drive path of a host folder, as a folder named on the command line
// needs it. A relative hostPath is taken against the process's working
// directory; "." and ".." are applied to its text and links are kept as
// named, so the path shows the names the user gave. When a drive's folder
// holds the path (the longest such root wins), *out is that drive and the
// directory below its root, and *onDrive is true. When none holds it, *out
// is the root of the nearest drive, the one whose folder shares the most
// leading folder names with the path (the lowest letter on a tie), and
// *onDrive is false. Errors: ERROR_PATH_NOT_FOUND (nothing there),
// ERROR_DIRECTORY (not a folder, nor a link to one), ERROR_INVALID_NAME (a
// name below the root holds '\'), ERROR_FILENAME_EXCED_RANGE (longer than an
// OS/2 path), ERROR_INVALID_DRIVE (no drive is mapped).
APIRET HostFolderToOs2(PCSZ hostPath, Os2Path* out, bool* onDrive);

// Full OS/2 text of a resolved path: "C:\" or "C:\DIR\FILE".
std::string Os2Text(const Os2Path& path);

// True when a host name can be written as an OS/2 name (it holds no '\').
bool IsOs2Name(const char* name);

// Parses a DOVREL_DRIVES text into roots[0..25] (empty = unmapped). Returns
// "" or the first malformed entry.
std::string ParseDriveMap(const std::string& text, std::string roots[26]);
