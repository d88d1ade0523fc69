// Internal: the drive labels Dovrel keeps for drives whose file system it may
// not relabel, in the user's configuration ($XDG_CONFIG_HOME/dovrel/
// volumelabels, else ~/.config/dovrel/volumelabels).
//
// The file holds one "C=LABEL" line per drive, letters A to Z. A label runs
// to its line's end, or to a NUL or CR before it, so a damaged or CRLF file
// gives the same labels it shows; lines of another form are skipped, and a
// later line for a drive wins. Labels are written back exactly as read.
#pragma once

#include "platform/os2def.h"

#include <map>
#include <string>

using VolumeLabels = std::map<char, std::string>;

VolumeLabels ParseVolumeLabels(const std::string& text);
std::string FormatVolumeLabels(const VolumeLabels& labels);

// The stored labels; none when the file is missing or unreadable.
VolumeLabels ReadVolumeLabels();
// Replaces the file atomically: 0, ERROR_ACCESS_DENIED or ERROR_WRITE_FAULT.
APIRET WriteVolumeLabels(const VolumeLabels& labels);
