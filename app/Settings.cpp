// Reading and writing the settings profile and the stored window positions.
#include "app/Settings.h"

#include "app/AppState.h"
#include "config/UserPrograms.h"
#include "config/ViewerTable.h"
#include "panels/TitledPane.h"
#include "platform/dosdrive.h"
#include "platform/profile.h"
#include "platform/winpos.h"
#include "resources/dvIDs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr USHORT UserProgramItems[8] = {IDM_USER1, IDM_USER2, IDM_USER3, IDM_USER4,
                                        IDM_USER5, IDM_USER6, IDM_USER7, IDM_USER8};

// A stored filter word always lists read-only files, directories and
// archived files; without one, hidden and system files are listed too.
constexpr ULONG AlwaysListed = FILE_READONLY | FILE_DIRECTORY | FILE_ARCHIVED;
constexpr ULONG DefaultFilters = AlwaysListed | FILE_HIDDEN | FILE_SYSTEM;

// Set by the start-up task once it has read every key the settings loading
// owns. A close that comes earlier finds those fields still empty and must
// not store them over the user's settings.
std::atomic<bool> settingsLoaded{false};

// The bare profile name means the file in the start-up directory.
void EnterStartupDirectory() {
    DosSetDefaultDisk(AppState.startupDrive);
    DosSetCurrentDir(AppState.startupPath);
}

HINI OpenProfile() { return PrfOpenProfile(AppState.anchorBlock, ProfileName); }

// The text of a key into a cleared buffer; the bytes copied, NUL included
// (0 absent, 1 empty).
ULONG ReadText(HINI profile, PCSZ key, char* buffer, ULONG size) {
    memset(buffer, 0, size);
    return PrfQueryProfileString(profile, ProfileApp, key, nullptr, buffer, size);
}

// A text that falls back to its default when absent or empty.
void ReadTextOr(HINI profile, PCSZ key, char* buffer, ULONG size, PCSZ fallback) {
    if (ReadText(profile, key, buffer, size) < 2) snprintf(buffer, size, "%s", fallback);
}

// A 4-byte word, least significant byte first; false when absent.
bool ReadWord(HINI profile, PCSZ key, ULONG* value) {
    BYTE bytes[4] = {};
    ULONG size = sizeof bytes;
    PrfQueryProfileData(profile, ProfileApp, key, bytes, &size);
    if (size == 0) return false;
    *value = ULONG(bytes[0]) | ULONG(bytes[1]) << 8 | ULONG(bytes[2]) << 16 | ULONG(bytes[3]) << 24;
    return true;
}

ULONG ReadWordOr(HINI profile, PCSZ key, ULONG fallback) {
    ULONG value = fallback;
    ReadWord(profile, key, &value);
    return value;
}

void WriteText(HINI profile, PCSZ key, PCSZ text) { PrfWriteProfileString(profile, ProfileApp, key, text); }

void WriteWord(HINI profile, PCSZ key, ULONG value) {
    BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    PrfWriteProfileData(profile, ProfileApp, key, bytes, sizeof bytes);
}

// A binary value of its stored length into a new zeroed array of at least
// minimum + 1 bytes; answers the stored length.
char* ReadBinary(HINI profile, PCSZ key, ULONG minimum, ULONG* length) {
    ULONG stored = 0;
    PrfQueryProfileSize(profile, ProfileApp, key, &stored);
    char* data = new char[std::max(stored, minimum) + 1]();
    ULONG size = stored;
    PrfQueryProfileData(profile, ProfileApp, key, data, &size);
    if (length) *length = size;
    return data;
}

void LoadViewerTable(HINI profile) {
    ULONG typesLength = 0;
    PrfQueryProfileSize(profile, ProfileApp, "ViewerType", &typesLength);
    if (typesLength == 0) {
        InstallDefaultViewers();
        return;
    }
    delete[] AppState.viewerTypes;
    delete[] AppState.viewerPrograms;
    AppState.viewerTypes = ReadBinary(profile, "ViewerType", 0, &AppState.viewerTypesLength);
    // Every entry has a viewer slot, even when the stored viewers are fewer:
    // the missing ones are empty.
    ULONG slotsNeeded = ViewerEntries(AppState.viewerTypesLength) * ViewerSlot;
    ULONG oldLength = 0;
    if (PrfQueryProfileSize(profile, ProfileApp, "ViewerName", &oldLength) && oldLength > 0) {
        char* old = ReadBinary(profile, "ViewerName", 0, &oldLength);
        char* converted = ConvertViewerNames(old, oldLength);
        ULONG convertedLength = oldLength / OldViewerSlot * ViewerSlot;
        AppState.viewerPrograms = new char[std::max(convertedLength, slotsNeeded) + 1]();
        memcpy(AppState.viewerPrograms, converted, convertedLength);
        delete[] converted;
        delete[] old;
        PrfWriteProfileData(profile, ProfileApp, "ViewerName", nullptr, 0);
    } else {
        AppState.viewerPrograms = ReadBinary(profile, "Viewers", slotsNeeded, nullptr);
    }
}

void LoadPrograms(HINI profile) {
    ReadTextOr(profile, "EdName", AppState.editorName, PathSize, "EPM.EXE");
    ReadText(profile, "EdParms", AppState.editorParameters, PathSize);
    ReadTextOr(profile, "SearchToolName", AppState.searchToolName, PathSize, "PMSeek.EXE");
    ReadText(profile, "STParms", AppState.searchToolParameters, PathSize);
    ReadTextOr(profile, "Archiver", AppState.archiverName, PathSize, "ZIP.EXE");
    if (ReadText(profile, "ArchiverParms", AppState.archiverParameters, PathSize) == 0)
        strcpy(AppState.archiverParameters, "-j8");
    ReadTextOr(profile, "UnArchiver", AppState.unarchiverName, PathSize, "UNZIP.EXE");
    if (ReadText(profile, "UnArchiverParms", AppState.unarchiverParameters, PathSize) == 0)
        strcpy(AppState.unarchiverParameters, "-j");
}

void UserKey(char* key, int n, PCSZ what) { snprintf(key, 16, "User%d%s", n, what); }

void LoadUserPrograms(HINI profile) {
    for (int i = 0; i < 8; ++i) {
        UserProgram& p = AppState.userPrograms[i];
        char key[16];
        UserKey(key, i + 1, "Prog");
        ReadText(profile, key, p.program, PathSize);
        UserKey(key, i + 1, "Parms");
        ReadText(profile, key, p.parameters, PathSize);
        UserKey(key, i + 1, "Dir");
        ReadText(profile, key, p.directory, PathSize);
        UserKey(key, i + 1, "Name");
        ULONG nameCount = ReadText(profile, key, p.menuName, 14);
        bool present = p.program[0] != '\0';
        // A program without a name of its own is listed as "User Prog" too.
        if (!present || nameCount == 0) strcpy(p.menuName, "User Prog");
        char accelerator[16];
        snprintf(accelerator, sizeof accelerator, "~%d\tAlt+%d", i + 1, i + 1);
        SetUserProgramMenuItem(p.menuName, accelerator, UserProgramItems[i], present);
    }
}

void LoadBookmarks(HINI profile) {
    for (int i = 0; i < 10; ++i) {
        char key[8];
        snprintf(key, sizeof key, "Dir%d", i + 1);
        ULONG count = ReadText(profile, key, AppState.bookmarks[i], PathSize);
        if (i == 0 && count < 2) snprintf(AppState.bookmarks[0], PathSize, "%s", AppState.sourcePath);
    }
}

void StoreViewerTable(HINI profile) {
    ULONG entries = ViewerEntries(AppState.viewerTypesLength);
    if (!AppState.viewerTypes || !AppState.viewerPrograms) return;
    PrfWriteProfileData(profile, ProfileApp, "Viewers", AppState.viewerPrograms, entries * ViewerSlot + 1);
    PrfWriteProfileData(profile, ProfileApp, "ViewerType", AppState.viewerTypes, entries * ViewerTypeSlot + 1);
}

void StoreTexts(HINI profile, bool loaded) {
    WriteText(profile, "DSource", AppState.defaultSourcePath);
    WriteText(profile, "DDestination", AppState.defaultDestinationPath);
    if (!loaded) return;
    WriteText(profile, "EdName", AppState.editorName);
    WriteText(profile, "EdParms", AppState.editorParameters);
    WriteText(profile, "Archiver", AppState.archiverName);
    WriteText(profile, "ArchiverParms", AppState.archiverParameters);
    WriteText(profile, "UnArchiver", AppState.unarchiverName);
    WriteText(profile, "UnArchiverParms", AppState.unarchiverParameters);
    WriteText(profile, "SearchToolName", AppState.searchToolName);
    WriteText(profile, "STParms", AppState.searchToolParameters);
    for (int i = 0; i < 8; ++i) {
        const UserProgram& p = AppState.userPrograms[i];
        char key[16];
        UserKey(key, i + 1, "Prog");
        WriteText(profile, key, p.program);
        UserKey(key, i + 1, "Parms");
        WriteText(profile, key, p.parameters);
        UserKey(key, i + 1, "Dir");
        WriteText(profile, key, p.directory);
        UserKey(key, i + 1, "Name");
        WriteText(profile, key, p.menuName);
    }
    for (int i = 0; i < 10; ++i) {
        char key[8];
        snprintf(key, sizeof key, "Dir%d", i + 1);
        WriteText(profile, key, AppState.bookmarks[i]);
    }
}

void StoreWindowPositions() {
    WinStoreWindowPos(PositionsApp, AppState.secondInstance ? "AltPosition" : "Position", AppState.frameWindow);
    WinStoreWindowPos(PositionsApp, "Directories", AppState.treeContainer);
    WinStoreWindowPos(PositionsApp, "Files", AppState.fileContainer);
    WinStoreWindowPos(PositionsApp, "StatusBar1", AppState.statusLine1);
    WinStoreWindowPos(PositionsApp, "StatusBar2", AppState.statusLine2);
    WinStoreWindowPos(PositionsApp, "Toolbar", AppState.toolbarWindow);
    WinStoreWindowPos(PositionsApp, "Drivebar", AppState.driveBarWindow);
}

} // namespace

void LoadEarlySettings(ULONG* sourceCount, ULONG* destinationCount) {
    HINI profile = AppState.profile = OpenProfile();
    *sourceCount = ReadText(profile, "DSource", AppState.defaultSourcePath, PathSize);
    *destinationCount = ReadText(profile, "DDestination", AppState.defaultDestinationPath, PathSize);
    ULONG filters = 0;
    AppState.attributeFilter = ReadWord(profile, "Filters", &filters) ? filters | AlwaysListed : DefaultFilters;
    AppState.viewMode = ReadWordOr(profile, "View", 2);
    AppState.sortOrder = ReadWordOr(profile, "Sort", 1);
    AppState.toolBarPos = ReadWordOr(profile, "ToolBarPos", 0);
    AppState.dividerPos = ReadWordOr(profile, "DividerPos", 0);
}

void LoadTitleSettings() {
    HINI profile = AppState.profile;
    if (ReadText(profile, "Treetitlefont", AppState.treeTitleFont, sizeof AppState.treeTitleFont) >= 2)
        AppState.treePane->SetTitleFont(AppState.treeTitleFont);
    if (ReadText(profile, "Filestitlefont", AppState.filesTitleFont, sizeof AppState.filesTitleFont) >= 2)
        AppState.filesPane->SetTitleFont(AppState.filesTitleFont);
    ReadWord(profile, "Activetitlecolor", &AppState.activeTitleBackground);
    ReadWord(profile, "Passivetitlecolor", &AppState.passiveTitleBackground);
}

void LoadSettings() {
    EnterStartupDirectory();
    HINI profile = AppState.profile = OpenProfile();
    LoadViewerTable(profile);
    LoadPrograms(profile);
    LoadUserPrograms(profile);
    LoadBookmarks(profile);
    AppState.dirRefreshSeconds = ReadWordOr(profile, "DirRefresh", 0);
    AppState.driveRefreshSeconds = ReadWordOr(profile, "DriveRefresh", 0);
    PrfCloseProfile(profile);
    settingsLoaded.store(true, std::memory_order_release);
    DosSetDefaultDisk(AppState.sourceDrive);
}

void StoreSettings() {
    bool loaded = settingsLoaded.load(std::memory_order_acquire);
    EnterStartupDirectory();
    HINI profile = AppState.profile = OpenProfile();
    if (loaded) StoreViewerTable(profile);
    StoreTexts(profile, loaded);
    WriteWord(profile, "Filters", AppState.attributeFilter);
    WriteWord(profile, "View", AppState.viewMode);
    WriteWord(profile, "Sort", AppState.sortOrder);
    WriteWord(profile, "ToolBarPos", AppState.toolBarPos);
    WriteWord(profile, "DividerPos", ULONG(AppState.treeWidth));
    StoreWindowPositions();
    WriteText(profile, "Treetitlefont", AppState.treeTitleFont);
    WriteText(profile, "Filestitlefont", AppState.filesTitleFont);
    WriteWord(profile, "Passivetitlecolor", AppState.passiveTitleBackground);
    WriteWord(profile, "Activetitlecolor", AppState.activeTitleBackground);
    if (loaded) {
        WriteWord(profile, "DirRefresh", AppState.dirRefreshSeconds);
        WriteWord(profile, "DriveRefresh", AppState.driveRefreshSeconds);
    }
    PrfCloseProfile(profile);
    DosSetDefaultDisk(AppState.sourceDrive);
}

void InstallDefaultViewers() {
    EnterStartupDirectory();
    // A handle of its own: the loading that calls it keeps using its handle.
    HINI profile = OpenProfile();
    delete[] AppState.viewerTypes;
    delete[] AppState.viewerPrograms;
    AppState.viewerTypes = NewDefaultViewerTypes();
    AppState.viewerPrograms = NewDefaultViewerPrograms();
    PrfWriteProfileData(profile, ProfileApp, "ViewerType", AppState.viewerTypes, DefaultViewerTypesLength);
    PrfWriteProfileData(profile, ProfileApp, "Viewers", AppState.viewerPrograms, DefaultViewersLength);
    PrfCloseProfile(profile);
    AppState.viewerTypesLength = DefaultViewerTypesLength;
    DosSetDefaultDisk(AppState.sourceDrive);
}
