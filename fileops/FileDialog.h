// What the file dialogs that list records share (Confirm Delete, Change
// File Attributes, Append Files): the list box of the snapshot's entries,
// taking an entry off it, the help the dialog owns while it is up, the
// pointer during the work and the close of a dialog with nothing listed.
#pragma once

#include "fileops/SelectionSnapshot.h"

#include <cstddef>

// Inserts each entry of the snapshot into the list box, sorted ascending
// by the text that text() makes for it, with the entry as the item's handle.
void ListSnapshotEntries(HWND list, SelectionSnapshot* snapshot,
                         void (*text)(const SnapshotEntry* entry, char* out, size_t size));
// The entry of the item at index, or null.
SnapshotEntry* ListedEntry(HWND list, LONG index);
// Items left in the list.
LONG ListedCount(HWND list);
// LN_ENTER: the selected item leaves the list, and its record in the pane
// is no longer selected. Answers its entry, or null without a selection.
SnapshotEntry* TakeSelectedItemOff(HWND list, const SelectionSnapshot* snapshot);

// WM_ACTIVATE: an activated dialog gets the help instance.
void TakeHelpOnActivate(HWND dialog, MPARAM mp1);
// After the dialog: the main window has the help instance again.
void GiveHelpBack();
// Shows a panel of the help library by its resource id.
void ShowHelpPanel(USHORT panel);

// An action button pressed on an empty list: the dialog closes with a short
// beep.
void DismissWithBeep(HWND dialog, ULONG result);

void ShowWaitPointer();
void ShowArrowPointer();
