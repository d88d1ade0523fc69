// Driving the settings notebook of a started Dovrel from a test, as its user
// does: open it with its command, turn to pages, type into fields and leave
// them.
//
//   OpenSettingsNotebook([](HWND dlg) {
//       HWND page = TurnToPage(dlg, 2);
//       TypeInto(page, 1501, "vi");
//       WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(1303), nullptr);
//   });
#pragma once

#include "platform/pmwin.h"

#include <functional>
#include <string>

// Sends the command of the settings notebook (4401) to the main window and
// runs steps inside the notebook once it is up; returns when it closed.
void OpenSettingsNotebook(const std::function<void(HWND dlg)>& steps);
// Page index 0 to 13 in notebook order: its id.
ULONG NotebookPageId(HWND dlg, int index);
// The page's window, 0 while it has none.
HWND PageWindow(HWND dlg, int index);
// Turns the notebook to the page (loading it as the notebook does) and
// answers its window.
HWND TurnToPage(HWND dlg, int index);
// Gives the field the focus, sets its text and moves the focus on to the
// notebook's Done button, so the field hands its text back.
void TypeInto(HWND page, USHORT field, const char* text);
std::string FieldText(HWND page, USHORT field);
// A key-down of a virtual key to a window, as the keyboard sends it.
void PressKey(HWND hwnd, USHORT vk);
// The item's text in a menu.
std::string MenuItemText(HWND menu, USHORT item);
bool MenuItemEnabled(HWND menu, USHORT item);
