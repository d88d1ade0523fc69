// The drive bar and the volume label table.
#include "panels/DriveBar.h"

#include "app/AppState.h"
#include "panels/ButtonBar.h"
#include "panels/DriveButtonDrop.h"
#include "panels/PathText.h"
#include "platform/dosdrive.h"
#include "platform/pmbutton.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

// Bytes from one label to the next: letter, colon, terminating zero and one spare byte.
// ButtonBarSpec gets the same value, so MakeLabels and the bar agree on it.
constexpr USHORT LabelStride = 4;

// Counts the drives of the map into drivePresent; answers the count.
USHORT ReadDriveMap() {
    ULONG current = 0, map = 0;
    DosQueryCurrentDisk(&current, &map);
    USHORT drives = 0;
    // Bit 0 of the map is A:, bit 25 is Z:. A map with bits 2 and 3 set marks C: and D: and counts
    // 2.
    for (int d = 0; d < 26; ++d) {
        AppState.drivePresent[d] = (map >> d) & 1;
        drives += AppState.drivePresent[d];
    }
    return drives;
}

// "A:" for every present drive, then "*"; 4 bytes a label.
char* MakeLabels(USHORT buttons) {
    // The parentheses zero the array, which ends each label. Buttons must be the present drives
    // plus one: with C: and D: that is 3 labels in 12 bytes, at offsets 0, 4 and 8, the last for
    // the "*".
    char* labels = new char[buttons * LabelStride]();
    char* p = labels;
    for (int d = 0; d < 26; ++d)
        if (AppState.drivePresent[d]) {
            p[0] = char('A' + d);
            p[1] = ':';
            p += LabelStride;
        }
    p[0] = '*';
    return labels;
}

// Asks the drive's parameters, with the drive counted from 0 in the request (A = 0). Bit 0 of the
// device attributes is set for a fixed medium. A failing request counts as not removable, so such
// a drive gets the empty label and no "?".
bool RemovableMedium(ULONG drive) {
    BYTE params[2] = {0, BYTE(drive - 1)};
    BIOSPARAMETERBLOCK bpb{};
    ULONG paramLength = sizeof params, dataLength = sizeof bpb;
    APIRET rc = DosDevIOCtl(0, IOCTL_DISK, DSK_GETDEVICEPARAMS, params, sizeof params, &paramLength, &bpb, sizeof bpb,
                            &dataLength);
    return rc == 0 && !(bpb.fsDeviceAttr & 1);
}

void ReadVolumeLabel(ULONG drive) {
    VolumeLabel& entry = AppState.volumeLabels[drive - 1];
    // Emptied first, so that a drive that cannot be read does not keep the label of an earlier
    // medium.
    entry = VolumeLabel{};
    FSINFO info{};
    // Without this an empty drive would bring up the system's hard error box instead of just a
    // return code. It is switched on again right after the query.
    DosError(FERR_DISABLEHARDERR);
    APIRET rc = DosQueryFSInfo(drive, FSIL_VOLSER, &info, sizeof info);
    DosError(FERR_ENABLEHARDERR);
    if (rc == 0) {
        // At this information level the volume serial number stands at the start of the structure,
        // where the creation date is declared.
        memcpy(&entry.serial, &info.fdateCreation, sizeof entry.serial);
        // A table entry smaller than the label keeps whole characters only.
        CopyText(entry.text, sizeof entry.text, info.vol.szVolLabel);
        // Taken from the stored text, which may be shorter than the volume's own label.
        entry.length = UCHAR(strlen(entry.text));
    } else if (RemovableMedium(drive)) {
        strcpy(entry.text, "?");
        entry.length = 1;
    }
}

} // namespace

void BuildDriveBar(bool rebuild) {
    // One more than the drives, for the "*" button.
    USHORT buttons = ReadDriveMap() + 1;
    if (rebuild) delete[] AppState.driveLabels;
    AppState.driveLabels = MakeLabels(buttons);

    SWP client{};
    WinQueryWindowPos(AppState.clientWindow, &client);
    SHORT rows, columns;
    BarGrid(AppState.toolBarPos & BarsVertical, buttons, DriveButtonWidth, DriveButtonHeight, client.cx, client.cy,
            &rows, &columns);

    if (rebuild) delete AppState.driveBarSpec;
    const ButtonBarSpec* toolbar = AppState.toolbarSpec;
    // The spec points at the labels just made, so both are replaced together on a rebuild. Without
    // a toolbar its button sizes are 0.
    AppState.driveBarSpec = new ButtonBarSpec{DriveButtonWidth,
                                              DriveButtonHeight,
                                              BS_NOPOINTERFOCUS,
                                              USHORT(rows),
                                              USHORT(columns),
                                              buttons,
                                              toolbar ? toolbar->buttonWidth : 0u,
                                              toolbar ? toolbar->buttonHeight : 0u,
                                              USHORT(AppState.toolbarRows),
                                              USHORT(AppState.toolbarColumns),
                                              AppState.driveLabels,
                                              LabelStride};
    AppState.driveBarRows = rows;
    AppState.driveBarColumns = columns;
    AppState.driveButtonCount = SHORT(buttons);
    AppState.driveButtonWidth = DriveButtonWidth;
    AppState.driveButtonHeight = DriveButtonHeight;

    if (rebuild) delete AppState.driveBar;
    AppState.driveBar = new ButtonBar(AppState.clientWindow, ID_DRIVEBAR, AppState.driveBarSpec);
    AppState.driveBar->SetRowsColumns(USHORT(rows), USHORT(columns));
    // Points into the new bar object, so it has to be set again after each rebuild, as does the
    // window below.
    AppState.driveBarExtent = &AppState.driveBar->extent;
    AppState.driveBarWindow = AppState.driveBar->BarWindow();
    // The first build's buttons are subclassed later in the start-up.
    if (rebuild) SubclassDriveButtons();
}

// Drives count from 1, and first must be at least 1 because it indexes the table. With first 3,
// single reads C: alone, otherwise C: through Z: are read, present or not.
void RefreshVolumeLabels(ULONG first, bool single) {
    ULONG last = single ? first : 26;
    for (ULONG d = first; d <= last; ++d) ReadVolumeLabel(d);
}
