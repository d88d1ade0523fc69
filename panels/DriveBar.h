// The drive bar: one text button per drive of the drive map, in letter
// order and labelled "C:", then the bookmark button "*"; and the volume
// label table whose texts the drive buttons' fly-over shows.
#pragma once

#include "platform/os2def.h"

constexpr USHORT DriveButtonWidth = 24;
constexpr USHORT DriveButtonHeight = 20;

// Reads the drive map into AppState.drivePresent, makes the labels and
// driveBarSpec (grid for the client's current size, the toolbar's values
// copied in) and the drive bar with its extent. With rebuild the previous
// labels, ButtonBarSpec and bar are freed first, and the new buttons take
// drops as the first ones do (DriveButtonDrop.h).
void BuildDriveBar(bool rebuild);

// Reads the volume label of drive first (single) or of first through Z:
// into AppState.volumeLabels. A drive whose label cannot be read gets an
// empty label, or "?" when its medium is removable.
void RefreshVolumeLabels(ULONG first, bool single);
