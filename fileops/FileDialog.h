// What the file dialogs share (Copy, Move, Rename, Create Directory,
// Confirm Delete, Change File Attributes, Append Files): the list box of
// the snapshot's entries, taking an entry off it, the help the dialog owns
// while it is up, entry fields that hold a whole path, the Accept buttons
// that only move the focus, the pointer during the work and the close of a
// dialog with nothing listed.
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

// After the dialog: the main window has the help instance again.
void GiveHelpBack();
// Shows a panel of the help library by its resource id.
void ShowHelpPanel(USHORT panel);
// Runs dialog id modally with its procedure, owned by owner; the main
// window has the help instance again afterwards.
void RunFileDialog(HWND owner, PFNWP procedure, ULONG id);
// WM_ACTIVATE, WM_CLOSE and WM_HELP of a dialog whose help is one panel:
// the help instance is the dialog's while it is active and the main
// window's from its close; F1 shows the panel. Answers true for WM_HELP,
// which needs no further answer.
bool FileDialogFrame(HWND dialog, ULONG msg, MPARAM mp1, USHORT panel);

// Sets an entry field's text limit to a whole path (4,095 characters) and
// its text, the cursor at the end.
void SetEntryText(HWND dialog, ULONG id, PCSZ text);
// Reads a path field into out (size bytes) and its length into *length
// (when not null). A text that does not fit is never cut: the box of
// ERROR_FILENAME_EXCED_RANGE shows over the dialog, the field gets the
// focus and the answer is false.
bool QueryPathField(HWND dialog, ULONG id, char* out, size_t size, ULONG* length);
// Gives the focus to a control of the dialog (an Accept button moves it to
// the action button, so that a second Enter confirms).
void FocusControl(HWND dialog, ULONG id);

// An action button pressed on an empty list: the dialog closes with a short
// beep.
void DismissWithBeep(HWND dialog, ULONG result);

void ShowWaitPointer();
void ShowArrowPointer();
