// The status lines of the main window and the number and drive helpers.
//
// A StatusArea adds one or two static text lines (ids 598 and 599) to a
// standard frame by replacing the frame's window procedure: on every
// formatting pass the frame puts line 1 along the bottom of its client area
// and line 2 just above it, each 17 pixels high and as wide as the client.
//
// Byte counts are 64-bit throughout: free space of large drives, listing and
// selection totals never wrap.
#pragma once

#include "platform/os2def.h"

constexpr LONG StatusLineHeight = 17;

// Room for the largest 64-bit count with its separators: 26 characters.
constexpr int ThousandsSize = 32;

// Writes v in decimal with "," between groups of three digits into out
// (at least ThousandsSize bytes) and returns out.
char* FormatThousands(ULONGLONG value, char* out);

class StatusArea {
public:
    // Creates the lines as children of frame (owner: the client), sets their
    // colours and font and replaces the frame procedure. lineCount: 1 or 2.
    StatusArea(HWND frame, HWND owner, USHORT lineCount);
    // Puts the previous frame procedure back and destroys the lines.
    ~StatusArea();

    void SetLine1Text(PCSZ text);
    void SetLine2Text(PCSZ text);

    HWND line1 = 0;
    HWND line2 = 0;
    HWND frame = 0;
    PFNWP previousFrameProc = nullptr;
    USHORT lineCount = 0;
    char fontName[13] = "5.System VIO";
    // The last source text of line 2, put back after a fly-over text.
    // "Source: " and four numbers with their words, room for 64-bit totals,
    // and the count of entries not shown.
    char lastSourceText[192] = "";
};

// The free space of a drive (1 = A) as the status texts show it: the free
// bytes with separators and " bytes free", or "not ready" when the drive's
// allocation cannot be read (a removable drive without its medium, a drive
// whose folder is gone). At least FreeSpaceTextSize bytes.
constexpr size_t FreeSpaceTextSize = ThousandsSize + 12;
void FormatFreeSpace(ULONG drive, char* out, size_t size);

// Shows the wait pointer while it asks for the drive's allocation
// information; 1 when it could be read (the drive is ready), else 0.
ULONG DriveReady(ULONG drive);

// Records the drive in AppState.sourceDrive and shows "X:\  N bytes free"
// (or "X:\  not ready") as the tree pane's title.
void ShowSourceFreeSpace(ULONG drive);

// Records drive and path as the destination and writes status line 1:
// "Destination: " with the path (a path over 40 characters shortened to its
// first three characters, "..." and its last 34) and the drive's free bytes.
void SetDestination(ULONG drive, PCSZ path);

// Writes status line 2 from the selection and the totals of the whole file
// list (SourceListTotals; count 0: the no-selection form) and keeps the
// text as the last source text.
void ShowSourceTotals(ULONG selectedCount, ULONGLONG selectedBytes);
// The same text for a change the user did not make (another program's):
// while a fly-over text is shown it is only kept, and shows when the
// pointer leaves the button.
void KeepSourceTotals(ULONG selectedCount, ULONGLONG selectedBytes);

// The last source text written to status line 2 (put back after a
// fly-over); "" before the first.
PCSZ LastSourceText();

// The texts themselves, for callers that need them without a window.
// The destination text: "Destination: ", 40 characters of up to 4 bytes, a
// blank, the free space text (FormatFreeSpace) and the NUL.
constexpr size_t DestinationTextSize = 13 + 40 * 4 + 1 + FreeSpaceTextSize;
// The path is measured in characters (UTF-8), so a cut never splits one.
void FormatDestinationText(PCSZ path, PCSZ freeSpace, char* out, size_t size);
// totalCount counts every record of the list, directories and ".." included.
void FormatSourceTotalsText(ULONG selectedCount, ULONGLONG selectedBytes, ULONG totalCount, ULONGLONG totalBytes,
                            char* out, size_t size);
// After the totals text: "(N not shown: path too long)" when the list left
// entries out; nothing when it left none out.
void AppendNotShownText(ULONG notShown, char* out, size_t size);
