// Inside drag and drop: names between this copy's drives and the host.
// Names travel between programs as host paths, since two copies may map
// their drives differently. Not for the program.
#pragma once

#include <string>

// The host path of a drive path ("C:\DIR\NAME"); false when it names no
// drive of this copy's map or is too long.
bool DrgHostOfDrivePath(const std::string& drivePath, std::string* host);
// The drive path of an existing host folder, ending in "\" ("C:\" or
// "C:\DIR\"); false when no drive holds it.
bool DrgDriveFolderOfHost(const std::string& hostFolder, std::string* driveFolder);
// The drive path of a host path below an existing folder ("C:\DIR\NAME");
// false when no drive holds the folder, the name cannot be written as a
// drive path's name, or the whole is longer than a drive path may be.
bool DrgDrivePathOfHost(const std::string& hostPath, std::string* drivePath);
