// The menu items of the eight user programs on the Options menu.
#pragma once

#include "platform/os2def.h"

// A menu name keeps at most 13 characters (of up to four bytes each).
constexpr ULONG MenuNameChars = 13;

// Sets the item's text, in the menu bar and in the pop-up menu, to the menu
// name padded with blanks (or cut) to 16 characters followed by the
// accelerator text, and enables the item exactly when enabled is set.
// Characters are counted as characters, not bytes: a name of umlauts is
// padded as far as a name of ASCII letters.
void SetUserProgramMenuItem(PCSZ menuName, PCSZ acceleratorText, USHORT item, bool enabled);

// The item text of SetUserProgramMenuItem: 16 characters of up to four
// bytes, an accelerator text of up to eight, and the NUL.
constexpr ULONG UserProgramItemTextSize = 16 * 4 + 8 + 1;
void UserProgramItemText(PCSZ menuName, PCSZ acceleratorText, char out[UserProgramItemTextSize]);

// The menu item of user program index (0 to 7): 4307, 4308, 4310, 4311,
// 4314, 4315, 4316, 4317.
USHORT UserProgramItem(int index);
// SetUserProgramMenuItem for user program index from AppState: its menu
// name, its accelerator text ("~1\tAlt+1" for the first), enabled exactly
// when its program text is not empty.
void UpdateUserProgramMenuItem(int index);
