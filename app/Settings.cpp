// Reading and writing the settings profile and the stored window positions.
#include "app/Settings.h"

#include "app/AppState.h"
#include "config/UserPrograms.h"
#include "config/ViewerTable.h"
#include "fileops/ReportError.h"
#include "panels/TitledPane.h"
#include "platform/bseerr.h"
#include "platform/doschars.h"
#include "platform/dosdrive.h"
#include "platform/pmmsgbox.h"
#include "platform/profile.h"
#include "platform/winpos.h"
#include "resources/dvIDs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A stored filter word always lists read-only files, directories and
// archived files; without one, hidden and system files are listed too.
constexpr ULONG AlwaysListed = FILE_READONLY | FILE_DIRECTORY | FILE_ARCHIVED;
constexpr ULONG DefaultFilters = AlwaysListed | FILE_HIDDEN | FILE_SYSTEM;

// Set by the start-up task once it has read every key the settings loading
// owns. A close that comes earlier finds those fields still empty and must
// not store them over the user's settings.
std::atomic<bool> settingsLoaded{false};

// A key whose stored text did not fit its field, and what the field held
// when the loading ended. The early loading (main thread) keeps its keys
// first; the start-up task adds its own after them, and the close reads
// those only once settingsLoaded says the task is done.
struct KeptText {
    char key[16];
    const char* field;
    char loaded[PathSize];
};
constexpr ULONG MaxKeptTexts = 64;
KeptText keptTexts[MaxKeptTexts];
ULONG keptCount = 0;
ULONG earlyKeptCount = 0;

void KeepStoredText(PCSZ key, const char* field) {
    if (keptCount == MaxKeptTexts) return;
    KeptText& kept = keptTexts[keptCount++];
    snprintf(kept.key, sizeof kept.key, "%s", key);
    kept.field = field;
}

// What the fields of the keys kept since `from` hold now that loading ended.
void NoteKeptFields(ULONG from) {
    for (ULONG i = from; i < keptCount; ++i)
        snprintf(keptTexts[i].loaded, sizeof keptTexts[i].loaded, "%s", keptTexts[i].field);
}

// True when key's stored text is kept: it did not fit, and the user has not
// given the field another value since.
bool KeepsStoredText(PCSZ key, PCSZ text) {
    const ULONG count = settingsLoaded.load(std::memory_order_acquire) ? keptCount : earlyKeptCount;
    for (ULONG i = 0; i < count; ++i)
        if (!strcmp(keptTexts[i].key, key)) return !strcmp(keptTexts[i].loaded, text);
    return false;
}

// The bare profile name means the file in the start-up directory.
void EnterStartupDirectory() {
    DosSetDefaultDisk(AppState.startupDrive);
    DosSetCurrentDir(AppState.startupPath);
}

HINI OpenProfile() { return PrfOpenProfile(AppState.anchorBlock, ProfileName); }

// Whether the stored text of key (up to its first NUL) fits size bytes.
bool StoredTextFits(HINI profile, PCSZ key, ULONG size) {
    ULONG stored = 0;
    if (!PrfQueryProfileSize(profile, ProfileApp, key, &stored) || stored <= size) return true;
    std::unique_ptr<char[]> whole(new char[stored]());
    PrfQueryProfileData(profile, ProfileApp, key, whole.get(), &stored);
    return strnlen(whole.get(), stored) < size;
}

// The text of a key into a cleared buffer; the bytes copied, NUL included
// (0 absent, 1 empty). A text that does not fit counts as absent, and the
// close keeps it in the profile (KeepsStoredText).
ULONG ReadText(HINI profile, PCSZ key, char* buffer, ULONG size) {
    memset(buffer, 0, size);
    if (!StoredTextFits(profile, key, size)) {
        KeepStoredText(key, buffer);
        return 0;
    }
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

void WriteText(HINI profile, PCSZ key, PCSZ text) {
    if (!KeepsStoredText(key, text)) PrfWriteProfileString(profile, ProfileApp, key, text);
}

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
        // A longer menu name is cut to its first 13 characters.
        UserKey(key, i + 1, "Name");
        memset(p.menuName, 0, sizeof p.menuName);
        ULONG nameCount = PrfQueryProfileString(profile, ProfileApp, key, nullptr, p.menuName, sizeof p.menuName);
        p.menuName[platform::CharsSpan(p.menuName, MenuNameChars)] = '\0';
        bool present = p.program[0] != '\0';
        // A program without a name of its own is listed as "User Prog" too.
        if (!present || nameCount == 0) strcpy(p.menuName, "User Prog");
        UpdateUserProgramMenuItem(i);
    }
}

// Bookmark 1 keeps the source path start-up put there (StartDovrel) unless
// a usable text is stored for it: the source path itself may have changed
// on the main thread meanwhile.
void LoadBookmarks(HINI profile) {
    char preset[PathSize];
    snprintf(preset, sizeof preset, "%s", AppState.bookmarks[0]);
    for (int i = 0; i < 10; ++i) {
        char key[8];
        snprintf(key, sizeof key, "Dir%d", i + 1);
        ULONG count = ReadText(profile, key, AppState.bookmarks[i], PathSize);
        if (i == 0 && count < 2) snprintf(AppState.bookmarks[0], PathSize, "%s", preset);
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

// Answers why the first position that could not be stored failed, or 0.
APIRET StoreWindowPositions() {
    const struct {
        PCSZ key;
        HWND window;
    } positions[] = {
        {AppState.secondInstance ? "AltPosition" : "Position", AppState.frameWindow},
        {"Directories", AppState.treeContainer},
        {"Files", AppState.fileContainer},
        {"StatusBar1", AppState.statusLine1},
        {"StatusBar2", AppState.statusLine2},
        {"Toolbar", AppState.toolbarWindow},
        {"Drivebar", AppState.driveBarWindow},
    };
    APIRET failure = NO_ERROR;
    for (const auto& p : positions)
        if (!WinStoreWindowPos(PositionsApp, p.key, p.window) && !failure) failure = PrfQueryStoreError();
    return failure;
}

// The box of a failed storing; true when the user asks to try again.
bool AskToRetryStore(const StoreOutcome& outcome) {
    char reason[160];
    ErrorMessageText(outcome.profile ? outcome.profile : outcome.positions, reason, sizeof reason);
    char text[sizeof reason + 64];
    snprintf(text, sizeof text, "%s could not be stored:\n%s",
             outcome.profile ? "The settings in Dovrel.ini" : "The window positions", reason);
    return WinMessageBox(HWND_DESKTOP, AppState.frameWindow, text, "ERROR!", ID_MESSAGEBOX,
                         MB_RETRYCANCEL | MB_ERROR) == MBID_RETRY;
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
    NoteKeptFields(0);
    earlyKeptCount = keptCount;
}

void LoadTitleSettings() {
    HINI profile = AppState.profile;
    const ULONG from = keptCount;
    if (ReadText(profile, "Treetitlefont", AppState.treeTitleFont, sizeof AppState.treeTitleFont) >= 2)
        AppState.treePane->SetTitleFont(AppState.treeTitleFont);
    if (ReadText(profile, "Filestitlefont", AppState.filesTitleFont, sizeof AppState.filesTitleFont) >= 2)
        AppState.filesPane->SetTitleFont(AppState.filesTitleFont);
    ReadWord(profile, "Activetitlecolor", &AppState.activeTitleBackground);
    ReadWord(profile, "Passivetitlecolor", &AppState.passiveTitleBackground);
    NoteKeptFields(from);
    earlyKeptCount = keptCount;
}

void LoadSettings() {
    EnterStartupDirectory();
    const ULONG from = keptCount;
    HINI profile = AppState.profile = OpenProfile();
    LoadViewerTable(profile);
    LoadPrograms(profile);
    LoadUserPrograms(profile);
    LoadBookmarks(profile);
    AppState.dirRefreshSeconds = ReadWordOr(profile, "DirRefresh", 0);
    AppState.driveRefreshSeconds = ReadWordOr(profile, "DriveRefresh", 0);
    PrfCloseProfile(profile);
    NoteKeptFields(from);
    settingsLoaded.store(true, std::memory_order_release);
    DosSetDefaultDisk(AppState.sourceDrive);
}

StoreOutcome StoreSettings() {
    bool loaded = settingsLoaded.load(std::memory_order_acquire);
    EnterStartupDirectory();
    HINI profile = AppState.profile = OpenProfile();
    StoreOutcome outcome{profile ? NO_ERROR : PrfQueryStoreError(), NO_ERROR};
    if (loaded) StoreViewerTable(profile);
    StoreTexts(profile, loaded);
    WriteWord(profile, "Filters", AppState.attributeFilter);
    WriteWord(profile, "View", AppState.viewMode);
    WriteWord(profile, "Sort", AppState.sortOrder);
    WriteWord(profile, "ToolBarPos", AppState.toolBarPos);
    WriteWord(profile, "DividerPos", ULONG(AppState.treeWidth));
    outcome.positions = StoreWindowPositions();
    WriteText(profile, "Treetitlefont", AppState.treeTitleFont);
    WriteText(profile, "Filestitlefont", AppState.filesTitleFont);
    WriteWord(profile, "Passivetitlecolor", AppState.passiveTitleBackground);
    WriteWord(profile, "Activetitlecolor", AppState.activeTitleBackground);
    if (loaded) {
        WriteWord(profile, "DirRefresh", AppState.dirRefreshSeconds);
        WriteWord(profile, "DriveRefresh", AppState.driveRefreshSeconds);
    }
    if (profile && !PrfCloseProfile(profile)) outcome.profile = PrfQueryStoreError();
    DosSetDefaultDisk(AppState.sourceDrive);
    return outcome;
}

void StoreSettingsOnClose() {
    for (;;) {
        StoreOutcome outcome = StoreSettings();
        if (outcome.profile == NO_ERROR && outcome.positions == NO_ERROR) return;
        if (!AskToRetryStore(outcome)) return;
    }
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
