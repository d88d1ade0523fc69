// The viewer table: file extensions and the viewer program of each, as
// stored under "ViewerType" (slots of 7 bytes: at most 6 characters and a
// NUL, then filler) and "Viewers" (slots of 51 bytes). Entry 0 is the
// default entry. The older "ViewerName" layout had viewer slots of 13 bytes.
#pragma once

#include "platform/os2def.h"

constexpr ULONG ViewerTypeSlot = 7;
constexpr ULONG ViewerSlot = 51;
constexpr ULONG OldViewerSlot = 13;

// The built-in table: 13 entries, each text followed by a NUL and blanks up
// to the slot size; 91 and 663 bytes.
constexpr ULONG DefaultViewerEntries = 13;
constexpr ULONG DefaultViewerTypesLength = DefaultViewerEntries * ViewerTypeSlot;
constexpr ULONG DefaultViewersLength = DefaultViewerEntries * ViewerSlot;

// New arrays of length + 1 bytes holding the built-in extension and viewer
// slots (the extra byte is 0).
char* NewDefaultViewerTypes();
char* NewDefaultViewerPrograms();

// Converts old 13-byte viewer slots: count = length / 13 slots; answers a new
// array of count * 51 + 1 bytes whose slot i starts with old slot i (the
// rest of each slot is 0).
char* ConvertViewerNames(const char* old, ULONG length);

// Entries of an extension array of this length (a remainder is ignored).
inline ULONG ViewerEntries(ULONG typesLength) { return typesLength / ViewerTypeSlot; }

// The table of AppState (viewerTypes, viewerPrograms, viewerTypesLength).
// Entry numbers count from 0; the texts are copied out NUL-terminated even
// when a stored slot lacks its NUL. Slots the program writes are filled
// with NULs after the text.
ULONG ViewerCount();
void QueryViewerExtension(ULONG entry, char out[ViewerTypeSlot]);
void QueryViewerProgram(ULONG entry, char out[ViewerSlot]);
// Stores a viewer text of at most 50 characters in the entry's slot.
void SetViewerProgram(ULONG entry, PCSZ viewer);
// Appends an entry with the extension (at most 6 characters) and an empty
// viewer: both arrays grow by a slot and the length becomes (n + 1) * 7.
// Answers the new entry's number.
ULONG AppendViewerEntry(PCSZ extension);
// Removes an entry, the later ones moving up a place, and the length
// becomes (n - 1) * 7. Entry 0, the default entry, and entries past the end
// are kept: false.
bool DeleteViewerEntry(ULONG entry);
