// Driving a program dialog from a test as its user would: a command of the
// main window opens it, and a script answers it by messages (list items
// entered, spin buttons set, buttons clicked) while it is up.
//
//   RunDialog(IDM_DELETE, DLG_DELETE, [](HWND dialog) {
//       EnterOnItem(WinWindowFromID(dialog, DID_DELETELIST), 0);
//       Click(dialog, DID_DELETEGO);
//   });
//
// Message boxes the dialog shows are answered by the Dovrel fixture's box
// script (AnswerMessageBoxes); beeps are counted here.
#pragma once

#include "platform/os2def.h"

#include <functional>
#include <string>
#include <vector>

// Sends the command to the main client window; the dialog dialogId, when
// it comes up, is handed to drive. Answers whether it came up. A script
// that leaves the dialog up has it cancelled.
bool RunDialog(USHORT command, ULONG dialogId, const std::function<void(HWND dialog)>& drive);

// Clicks a push button of the dialog (BM_CLICK) and runs the messages, so
// that the dialog has acted on the command the button posts.
void Click(HWND dialog, USHORT id);
// Checks or clears a check box.
void Check(HWND dialog, USHORT id, bool on);
// The items of a list box, in list order.
std::vector<std::string> ListTexts(HWND list);
// Selects an item and presses Enter on it, as a double click would.
void EnterOnItem(HWND list, int index);
// The text a spin button shows.
std::string SpinText(HWND dialog, USHORT id);
// Sets a spin button's value (an index for a spin over an array).
void SetSpin(HWND dialog, USHORT id, long value);
// The text of a dialog item.
std::string ItemText(HWND dialog, USHORT id);

// Beeps since the last call, as frequency and duration pairs.
std::vector<std::pair<ULONG, ULONG>> TakeBeeps();
