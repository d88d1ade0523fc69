// The settings profile "Dovrel.ini" (application "Dovrel.exe") and the stored
// window positions of the user profile (application "Dovrel").
//
// The profile is open only while settings are read or written; its handle
// is in AppState.profile meanwhile. Read failures give the key's default.
//
// A stored text that does not fit its field (a path of more than 4,095
// bytes) is not used: the key's default applies, as for a missing key,
// and the stored value stays in the profile until the user gives the field
// a value of its own; a cut copy would name another file.
//
// When the close cannot store the settings (a read-only start-up folder, a
// full file system), a box says why and offers to try again; the profile
// keeps what it held before.
#pragma once

#include "platform/os2def.h"

constexpr PCSZ ProfileName = "Dovrel.ini";
constexpr PCSZ ProfileApp = "Dovrel.exe";
constexpr PCSZ PositionsApp = "Dovrel";

// The early reading of start-up, in the start-up directory: opens the
// profile into AppState.profile (left open) and reads DSource and
// DDestination with the byte counts the start-up rules need (NUL included,
// 0 when absent), then Filters, View, Sort, ToolBarPos and DividerPos.
void LoadEarlySettings(ULONG* sourceCount, ULONG* destinationCount);
// Start-up, once the stored positions restored: the pane title fonts and
// the title background colours, from the still open profile.
void LoadTitleSettings();

// The settings the start-up task loads: viewer table, programs, user
// programs with their menu items, bookmarks, refresh intervals. Opens and
// closes the profile itself (start-up directory made current first).
void LoadSettings();
// What a storing could not do: why the profile and why the window
// positions could not be stored (0 when they were).
struct StoreOutcome {
    APIRET profile;
    APIRET positions;
};
// Writes every setting and window position, in the order of the close.
// Until LoadSettings has finished, the keys it reads are left as the file
// has them (a close right after the start keeps the user's settings).
StoreOutcome StoreSettings();
// The close's storing: StoreSettings, and while it fails the box with the
// reason (caption "ERROR!", Retry and Cancel), until it succeeds or the
// user gives up.
void StoreSettingsOnClose();
// Writes the built-in viewer table to the profile at once and into AppState.
void InstallDefaultViewers();
