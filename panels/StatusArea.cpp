// The status lines added to the main frame, the byte-count formatting and
// the drive helpers.
#include "panels/StatusArea.h"

#include "app/AppState.h"
#include "app/Check.h"
#include "panels/TitledPane.h"
#include "platform/dosdrive.h"
#include "platform/pmframe.h"
#include "platform/pmstatic.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr ULONG LineStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_PARENTCLIP | SS_TEXT | DT_VCENTER;

// Created with no size or position; the frame gives each line its place when it handles
// WM_FORMATFRAME.
HWND MakeLine(HWND frame, HWND owner, PCSZ text, ULONG id) {
    return WinCreateWindow(frame, WC_STATIC, text, LineStyle, 0, 0, 0, 0, owner, HWND_BOTTOM, id, nullptr, nullptr);
}

void SetColours(HWND line, ULONG background, ULONG foreground) {
    WinSetPresParam(line, PP_BACKGROUNDCOLOR, sizeof background, &background);
    WinSetPresParam(line, PP_FOREGROUNDCOLOR, sizeof foreground, &foreground);
}

StatusArea* AreaOf(HWND frame) {
    auto* area = static_cast<StatusArea*>(WinQueryWindowPtr(WinWindowFromID(frame, ID_STATUSLINE1), QWL_USER));
    Check(area != nullptr, "status frame procedure without its StatusArea");
    return area;
}

// Appends a line's entry at the client's bottom and lifts the client above it.
void FormatLine(PSWP swp, ULONG& count, SWP& client, HWND line) {
    swp[count++] =
        SWP{SWP_SIZE | SWP_MOVE | SWP_SHOW, StatusLineHeight, client.cx, client.y, client.x, HWND_TOP, line, 0, 0};
    client.cy -= StatusLineHeight;
    client.y += StatusLineHeight;
}

MRESULT StatusFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    StatusArea* area = AreaOf(hwnd);
    switch (msg) {
    // The frame sizes its SWP array by this count, so it must grow by exactly the number of
    // entries WM_FORMATFRAME appends.
    case WM_QUERYFRAMECTLCOUNT:
        return MRFROMLONG(LONGFROMMR(area->previousFrameProc(hwnd, msg, mp1, mp2)) + area->lineCount);
    case WM_FORMATFRAME: {
        // The previous procedure fills in the standard controls first; its count is also the index
        // of the first free entry.
        ULONG count = LONGFROMMR(area->previousFrameProc(hwnd, msg, mp1, mp2));
        auto* swp = static_cast<PSWP>(mp1);
        HWND clientWindow = WinWindowFromID(hwnd, FID_CLIENT);
        // Points into the array itself, so that shrinking the client in FormatLine changes what
        // the frame applies.
        SWP* client = nullptr;
        for (ULONG i = 0; i < count; ++i)
            if (swp[i].hwnd == clientWindow) client = &swp[i];
        Check(client != nullptr, "status frame without a client");
        // The order decides the stacking: the line formatted first gets the bottom edge.
        FormatLine(swp, count, *client, area->line1);
        if (area->lineCount == 2) FormatLine(swp, count, *client, area->line2);
        return MRFROMLONG(count);
    }
    }
    return area->previousFrameProc(hwnd, msg, mp1, mp2);
}

// FALSE asks for the shared system pointer rather than a copy, so there is nothing to destroy
// afterwards.
void ShowSystemPointer(LONG pointer) { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, pointer, FALSE)); }

// Paths are counted and cut in characters, not bytes, so that a UTF-8 name
// is never split inside a character.
bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CharacterCount(PCSZ text) {
    size_t count = 0;
    for (; *text; ++text) count += !ContinuationByte(*text);
    return count;
}

// Bytes taken by the first `count` characters of text.
int LeadingBytes(PCSZ text, size_t count) {
    PCSZ p = text;
    // Stops at the first byte of the character after the last one wanted, so all bytes of that
    // last one are included. In "aéb" two characters take 3 bytes. A shorter text gives its full
    // length.
    for (; *p; ++p)
        if (!ContinuationByte(*p) && count-- == 0) break;
    return int(p - text);
}

// The start of the last `count` characters of text.
PCSZ TrailingCharacters(PCSZ text, size_t count) {
    // Walks back from the end and counts a character only on reaching its first byte, so the
    // result never points inside one. A text with fewer characters is returned whole.
    PCSZ p = text + strlen(text);
    while (count > 0 && p > text)
        if (!ContinuationByte(*--p)) --count;
    return p;
}

} // namespace

StatusArea::StatusArea(HWND frameWindow, HWND owner, USHORT count) : frame(frameWindow), lineCount(count) {
    line1 = MakeLine(frame, owner, " yy ", ID_STATUSLINE1);
    if (lineCount == 2) line2 = MakeLine(frame, owner, " xx ", ID_STATUSLINE2);
    SetColours(line1, 0xDCDCDC, 0x040444);
    WinSetPresParam(line1, PP_FONTNAMESIZE, strlen(fontName) + 1, fontName);
    if (line2) {
        WinSetPresParam(line2, PP_FONTNAMESIZE, strlen(fontName) + 1, fontName);
        SetColours(line2, 0x8CBCDC, 0x040418);
    }
    // The pointer must be stored before the frame is subclassed, because StatusFrameProc looks it
    // up on every message.
    WinSetWindowPtr(line1, QWL_USER, this);
    previousFrameProc = WinSubclassWindow(frame, StatusFrameProc);
}

StatusArea::~StatusArea() {
    WinSubclassWindow(frame, previousFrameProc);
    WinDestroyWindow(line1);
    if (line2) WinDestroyWindow(line2);
}

void StatusArea::SetLine1Text(PCSZ text) { WinSetWindowText(line1, text); }

void StatusArea::SetLine2Text(PCSZ text) {
    // With a single line line2 stays 0 and the text is dropped.
    if (line2) WinSetWindowText(line2, text);
}

char* FormatThousands(ULONGLONG value, char* out) {
    char digits[24];
    int length = snprintf(digits, sizeof digits, "%llu", (unsigned long long)value);
    // The leading group takes the digits left over from the groups of three: 1234567 has lead 1
    // and two groups, giving "1,234,567". With 123456 lead is 0, and the test below avoids a comma
    // at the front.
    int groups = length / 3, lead = length % 3;
    char* p = out;
    memcpy(p, digits, lead);
    p += lead;
    if (groups > 0 && lead > 0) *p++ = ',';
    for (int g = 0; g < groups; ++g) {
        memcpy(p, digits + lead + 3 * g, 3);
        p += 3;
        if (g + 1 < groups) *p++ = ',';
    }
    *p = '\0';
    return out;
}

void FormatFreeSpace(ULONG drive, char* out, size_t size) {
    FSALLOCATE info{};
    if (DosQueryFSInfo(drive, FSIL_ALLOC, &info, sizeof info) != 0) {
        snprintf(out, size, "not ready");
        return;
    }
    char number[ThousandsSize];
    snprintf(out, size, "%s bytes free", FormatThousands(FsAllocFreeBytes(info), number));
}

ULONG DriveReady(ULONG drive) {
    ShowSystemPointer(SPTR_WAIT);
    FSALLOCATE info{};
    APIRET rc = DosQueryFSInfo(drive, FSIL_ALLOC, &info, sizeof info);
    // Restored before the result is examined, so a failed query does not leave the wait pointer
    // showing.
    ShowSystemPointer(SPTR_ARROW);
    return rc == 0 ? 1 : 0;
}

void ShowSourceFreeSpace(ULONG drive) {
    AppState.sourceDrive = drive;
    char freeSpace[FreeSpaceTextSize];
    FormatFreeSpace(drive, freeSpace, sizeof freeSpace);
    char text[8 + FreeSpaceTextSize];
    // Drive numbers start at 1, so 3 + 64 is the code of 'C'.
    snprintf(text, sizeof text, "%c:\\  %s", char(drive + 64), freeSpace);
    if (AppState.treePane) AppState.treePane->SetTitleText(text);
}

void FormatDestinationText(PCSZ path, PCSZ freeSpace, char* out, size_t size) {
    // The short form has 3 + 3 + 34 = 40 characters, so the path part never exceeds the 40 that
    // DestinationTextSize allows for. The precision of %.*s counts bytes, hence LeadingBytes.
    if (CharacterCount(path) > 40)
        snprintf(out, size, "Destination: %.*s...%s %s", LeadingBytes(path, 3), path, TrailingCharacters(path, 34),
                 freeSpace);
    else
        snprintf(out, size, "Destination: %s %s", path, freeSpace);
}

void SetDestination(ULONG drive, PCSZ path) {
    AppState.destinationDrive = drive;
    // A caller may pass the stored path itself to refresh the free space; snprintf must not copy a
    // buffer onto itself.
    if (path != AppState.destinationPath) snprintf(AppState.destinationPath, PathSize, "%s", path);
    char freeSpace[FreeSpaceTextSize];
    FormatFreeSpace(drive, freeSpace, sizeof freeSpace);
    char text[DestinationTextSize];
    FormatDestinationText(AppState.destinationPath, freeSpace, text, sizeof text);
    if (AppState.statusArea) AppState.statusArea->SetLine1Text(text);
}

void FormatSourceTotalsText(ULONG selectedCount, ULONGLONG selectedBytes, ULONG totalCount, ULONGLONG totalBytes,
                            char* out, size_t size) {
    char selected[ThousandsSize], all[ThousandsSize];
    FormatThousands(totalBytes, all);
    if (selectedCount != 0)
        snprintf(out, size, "Source: %lu of %lu Files selected using %s of %s bytes", (unsigned long)selectedCount,
                 (unsigned long)totalCount, FormatThousands(selectedBytes, selected), all);
    else
        snprintf(out, size, "Source: %lu File(s) using %s bytes ", (unsigned long)totalCount, all);
}

void AppendNotShownText(ULONG notShown, char* out, size_t size) {
    if (notShown == 0) return;
    size_t used = strlen(out);
    // Without room for at least one character and the NUL, the text stays as it is.
    if (used + 1 >= size) return;
    // The no-selection text already ends in a blank and the selection text does not, so a blank is
    // added only where needed.
    snprintf(out + used, size - used, "%s(%lu not shown: path too long)", used && out[used - 1] == ' ' ? "" : " ",
             (unsigned long)notShown);
}

// Points into the StatusArea's own buffer: the contents change with the next totals text, and the
// pointer is valid only while that object lives.
PCSZ LastSourceText() { return AppState.statusArea ? AppState.statusArea->lastSourceText : ""; }
