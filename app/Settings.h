// The settings profile "Dovrel.ini" (application "Dovrel.exe") and the stored
// window positions of the user profile (application "Dovrel").
#pragma once

#include "platform/os2def.h"

// The settings the start-up task loads: viewer table, programs, user
// programs with their menu items, bookmarks, refresh intervals. Opens and
// closes the profile itself (start-up directory made current first).
void LoadSettings();
// Writes every setting and window position, in the order of the close.
void StoreSettings();
// Writes the built-in viewer table to the profile at once and into AppState.
void InstallDefaultViewers();
