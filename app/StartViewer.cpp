#include "app/StartViewer.h"

#include "app/Launch.h"
#include "archive/OpenZipViewer.h"
#include "config/ViewerTable.h"
#include "panels/CursorMemory.h"
#include "panels/FileList.h"
#include "panels/PathText.h"
#include "panels/StatusArea.h"
#include "platform/dossession.h"
#include "platform/progargs.h"

#include <cstring>

namespace {

constexpr int NoEntry = -1;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Equal texts when the case of ASCII letters is ignored.
bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && AsciiLower(*a) == AsciiLower(*b); ++a, ++b) {}
    return AsciiLower(*a) == AsciiLower(*b);
}

// The text after the last full stop of the name, when that full stop is
// not its first character; otherwise "<none>".
std::string ExtensionOf(const char* name) {
    const char* dot = strrchr(name, '.');
    return dot && dot != name ? std::string(dot + 1) : std::string("<none>");
}

int FindViewerEntry(const std::string& extension) {
    if (!AppState.viewerTypes) return NoEntry;
    ULONG count = ViewerEntries(AppState.viewerTypesLength);
    for (ULONG k = 0; k < count; ++k)
        if (SameIgnoringCase(AppState.viewerTypes + k * ViewerTypeSlot, extension.c_str())) return int(k);
    return NoEntry;
}

const char* ViewerText(int entry) { return AppState.viewerPrograms + entry * ViewerSlot; }

// Step 4: the viewer of a table entry, with the quoted full path.
void StartEntryViewer(int entry, const FileRecord* record, bool epmBrowses) {
    EnterStartupDirectory();
    const char* viewer = ViewerText(entry);
    AppState.scratchText = PlatformQuoteArgument(RecordFullPath(record).c_str());
    AppState.parameterText.clear();
    PROGDETAILS& d = AppState.programDetails;
    d.pszStartupDir = nullptr;
    d.pszExecutable = (PSZ)viewer;
    if (IsCommandFileName(viewer)) {
        d.swpInitial.fl = SWP_HIDE;
        d.pszExecutable = (PSZ)AppState.shellName;
        AppState.parameterText += std::string("/C ") + viewer + " ";
    } else if (epmBrowses && strncmp(viewer, "<epm>", 5) == 0) {
        d.swpInitial.fl = SWP_ACTIVATE;
        d.pszExecutable = (PSZ) "EPM.EXE";
        AppState.parameterText += "'browse on' ";
    }
    AppState.parameterText += AppState.scratchText;
    d.progt.progc = PROG_DEFAULT;
    d.progt.fbVisible = SHE_VISIBLE;
    d.pszTitle = (PSZ) "Viewer";
    d.pszParameters = (PSZ)AppState.parameterText.c_str();
    StartProgram(AppState.parameterText.c_str(), SAF_STARTCHILDAPP | SAF_DESKTOPOPEN);
}

// Step 5, after any start of a viewer or of the file itself.
void AfterViewerStart(FileRecord* record) {
    Deselect(record);
    ReturnToSourceDrive();
    AppState.programDetails.swpInitial.fl = SWP_ACTIVATE;
}

// Steps 7 and 8: a program of this host runs itself; a command file runs
// through the command processor in a window that stays open.
void StartFileItself(const FileRecord* record, bool commandFile) {
    EnterStartupDirectory();
    std::string path = RecordFullPath(record);
    PROGDETAILS& d = AppState.programDetails;
    if (commandFile) {
        AppState.parameterText = "/K " + PlatformQuoteArgument(path.c_str());
        d.pszExecutable = (PSZ)AppState.shellName;
    } else {
        AppState.parameterText.clear();
        AppState.scratchText = path;
        d.pszExecutable = (PSZ)AppState.scratchText.c_str();
    }
    d.pszParameters = (PSZ)AppState.parameterText.c_str();
    d.pszStartupDir = AppState.sourcePath;
    d.progt.progc = PROG_DEFAULT;
    d.progt.fbVisible = SHE_VISIBLE;
    d.pszTitle = (PSZ) "Viewer";
    StartProgram(nullptr, SAF_INSTALLEDCMDLINE);
}

// Step 6: the zip viewer, and the displays brought up to date after it.
bool ShowInZipViewer(const FileRecord* record) {
    EnterStartupDirectory();
    AppState.parameterText = RecordFullPath(record);
    AppState.scratchText = AppState.destinationPath;
    if (AppState.scratchText.size() == 3) AppState.scratchText.resize(2);
    bool shown = OpenZipViewer(AppState.parameterText.c_str(), AppState.scratchText.c_str());
    ReturnToSourceDrive();
    if (!shown) return false;
    AppState.fileList->Clear();
    AppState.fileList->Fill(AppState.attributeFilter);
    ShowSourceTotals(0, 0);
    ShowSourceFreeSpace(AppState.sourceDrive);
    SetDestination(AppState.destinationDrive, AppState.destinationPath);
    WinSetFocus(HWND_DESKTOP, AppState.fileContainer);
    StartRestoreCursor();
    return true;
}

// The file is a program this host runs (execute permission and a format
// the kernel knows); otherwise it is shown as a file without an entry.
bool RunsOnThisHost(const FileRecord* record) {
    ULONG type = 0;
    return DosQueryAppType(RecordFullPath(record).c_str(), &type) == 0;
}

} // namespace

void StartViewer(FileRecord* record) {
    std::string extension = ExtensionOf(record->name);
    int entry = FindViewerEntry(extension);
    if (entry == NoEntry) {
        const char* ext = extension.c_str();
        if (SameIgnoringCase(ext, "zip") && ShowInZipViewer(record)) return;
        bool program = SameIgnoringCase(ext, "exe");
        bool commandFile = SameIgnoringCase(ext, "cmd") || SameIgnoringCase(ext, "bat");
        if ((program || commandFile) && RunsOnThisHost(record)) {
            StartFileItself(record, commandFile);
            AfterViewerStart(record);
            return;
        }
        if (ViewerEntries(AppState.viewerTypesLength) == 0) return;
        entry = 0;
    }
    StartEntryViewer(entry, record, true);
    AfterViewerStart(record);
}

void ForceZipViewer() {
    FileRecord* record = SelectedFileRecord();
    if (!record) return;
    CopyText(AppState.restoreCursorRequest.name, sizeof AppState.restoreCursorRequest.name, record->name);
    int entry = FindViewerEntry("zip");
    if (entry != NoEntry) {
        StartEntryViewer(entry, record, false);
        AfterViewerStart(record);
    } else {
        ShowInZipViewer(record);
    }
    StartRestoreCursor();
}
