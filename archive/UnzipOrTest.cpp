#include "archive/UnzipOrTest.h"

#include "app/AppState.h"
#include "app/Launch.h"
#include "archive/ChildStart.h"
#include "archive/ExtractGuard.h"
#include "archive/ZipArguments.h"
#include "fileops/FileDialog.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dossession.h"
#include "platform/dostemp.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

constexpr PCSZ CheckWindowClass = "DVUnzipCheck";
constexpr ULONG TempNameSize = 4096;

// An extraction waiting for the list of the zip file's names.
struct PendingExtraction {
    HAPP listing = NULLHANDLE;
    HFILE file = 0;
    std::string fileName;
    std::string target;     // drive path of the target folder
    std::string parameters; // of the extraction
    HWND owner = 0;
};

PendingExtraction pending;
HWND checkWindow = 0;
PROGDETAILS checkDetails;

// The zip file argument: the record's path on the snapshot's drive.
std::string ZipFileOf(const SelectionSnapshot* snapshot, const SnapshotEntry& entry) {
    return std::string(1, char(snapshot->sourceDrive + 0x40)) + ":" + entry.fullPath;
}

// "-" and the unarchiver's parameters without their own leading hyphen.
std::string UserOptions() {
    const char* u = AppState.unarchiverParameters;
    return std::string("-") + (u[0] == '-' ? u + 1 : u);
}

// Options that junk the members' folders write every member into the
// target folder itself, where no link lies on the way.
bool JunksFolders(const std::string& options) {
    size_t at = 0;
    while (at < options.size()) {
        size_t end = options.find(' ', at);
        std::string word = options.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (word.size() > 1 && word[0] == '-' && word[1] != '-' && word.find('j') != std::string::npos) return true;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

void SayNotStarted(HWND owner) {
    std::string text =
        std::string("Could not find ") + AppState.unarchiverName + ".\nCheck ARCHIVER path in Settings Notebook.";
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "UnZip Error!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
}

// The extraction itself, told to the main window when it ends.
void StartExtraction(const std::string& parameters, HWND owner) {
    EnterStartupDirectory();
    AppState.parameterText = parameters;
    PROGDETAILS& d = AppState.programDetails;
    d.progt.progc = PROG_WINDOWABLEVIO;
    d.progt.fbVisible = SHE_VISIBLE;
    d.pszTitle = (PSZ) "UnArchiver";
    d.pszExecutable = AppState.unarchiverName;
    d.pszStartupDir = nullptr;
    d.pszParameters = (PSZ)AppState.parameterText.c_str();
    d.swpInitial.fl = SWP_ACTIVATE;
    ShowWaitPointer();
    HAPP app = WinStartApp(AppState.clientWindow, &d, AppState.parameterText.c_str(), nullptr, SAF_STARTCHILDAPP);
    ShowArrowPointer();
    ReturnToSourceDrive();
    if (!app) SayNotStarted(owner);
}

void SayPassesLink(HWND owner, const std::string& target, const char* member) {
    std::string text = std::string("The zip file holds\n") + member + "\nwhose folder is a link in " + target +
                       ".\nNothing was extracted.";
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "UnZip Error!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
}

// The first listed name (one a line) whose way in target passes a link.
const char* NamePassingLink(char* names, const std::string& target) {
    for (char* line = names; *line;) {
        char* end = strchr(line, '\n');
        if (end) *end = '\0';
        if (*line && ListedNamePassesThroughLink(target.c_str(), line)) return line;
        if (!end) break;
        line = end + 1;
    }
    return nullptr;
}

void CheckEnded(HAPP app) {
    if (app != pending.listing) return;
    PendingExtraction done = pending;
    pending = PendingExtraction();
    std::vector<char> names;
    if (!ReadTempFile(done.file, done.fileName, &names)) {
        SayTemporaryFileFailed(done.owner);
        return;
    }
    // Whatever the listing's exit status, every name it wrote is looked at:
    // an archive the unarchiver lists only in part may still be extracted
    // in part. One it cannot list at all goes to the extraction all the
    // same, whose console then shows the unarchiver's own words about it.
    if (const char* member = NamePassingLink(names.data(), done.target)) {
        SayPassesLink(done.owner, done.target, member);
        return;
    }
    StartExtraction(done.parameters, done.owner);
}

MRESULT CheckWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_APPTERMINATENOTIFY: CheckEnded(HAPP(LONGFROMMP(mp1))); return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND CheckWindow() {
    if (checkWindow) return checkWindow;
    WinRegisterClass(AppState.anchorBlock, CheckWindowClass, CheckWindowProc, 0, 0);
    checkWindow = WinCreateWindow(HWND_OBJECT, CheckWindowClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    return checkWindow;
}

// Lists the zip file's names ("-Z1"); the extraction starts when the list
// has been looked through.
void ListBeforeExtracting(const std::string& zipFile, PendingExtraction request) {
    char name[TempNameSize];
    if (DosCreateTempFile("", &request.file, name, sizeof name) != NO_ERROR) {
        SayTemporaryFileFailed(request.owner);
        return;
    }
    request.fileName = name;
    checkDetails = PROGDETAILS{};
    checkDetails.Length = sizeof checkDetails;
    checkDetails.progt.fbVisible = SHE_INVISIBLE;
    checkDetails.pszExecutable = AppState.unarchiverName;
    checkDetails.swpInitial.fl = SWP_HIDE;
    std::string parameters = "-Z1";
    AppendArgument(&parameters, zipFile);
    ChildHandles handles;
    handles.output = request.file;
    request.listing = StartWithHandles(CheckWindow(), &checkDetails, parameters.c_str(), 0, handles);
    if (!request.listing) {
        DosClose(request.file);
        DosDeleteTempFile(name);
        SayNotStarted(request.owner);
        return;
    }
    pending = request;
}

void Extract(const std::string& zipFile, const std::string& target, bool newFolder, HWND owner) {
    std::string options = UserOptions();
    std::string parameters = options + " -^";
    AppendArgument(&parameters, zipFile);
    parameters += " -d";
    AppendArgument(&parameters, ExtractionTarget(target));
    // A folder made just now holds no link.
    if (newFolder || JunksFolders(options)) {
        StartExtraction(parameters, owner);
        return;
    }
    if (pending.listing) {
        DosBeep(200, 100);
        return;
    }
    PendingExtraction request;
    request.target = target;
    request.parameters = parameters;
    request.owner = owner;
    ListBeforeExtracting(zipFile, request);
}

void TestZipFile(const std::string& zipFile) {
    std::string parameters = "-tM";
    AppendArgument(&parameters, zipFile);
    AppState.parameterText = parameters;
    STARTDATA& s = AppState.startData;
    s.Related = SSF_RELATED_CHILD;
    s.FgBg = SSF_FGBG_FORE;
    s.PgmName = AppState.unarchiverName;
    s.PgmInputs = (PBYTE)AppState.parameterText.c_str();
    s.SessionType = SSF_TYPE_WINDOWABLEVIO;
    s.PgmControl = SSF_CONTROL_NOAUTOCLOSE;
    EnterStartupDirectory();
    ULONG session = 0;
    PID pid = 0;
    if (DosStartSession(&s, &session, &pid) != NO_ERROR) DosBeep(1000, 100);
    ReturnToSourceDrive();
}

// The new folder of Unzip to New Dir: the zip file's name up to its last
// full stop, in the destination directory.
bool MakeNewFolder(const SnapshotEntry& entry, HWND owner, std::string* folder) {
    std::string name = entry.name;
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    *folder = AppState.destinationPath;
    if (folder->back() != '\\') *folder += '\\';
    *folder += name;
    if (DosCreateDir(folder->c_str(), nullptr) == NO_ERROR) return true;
    std::string text = "Can't Create Directory for file name\n\"" + name + "\"\nIt may already exist!";
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "ERROR!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
    return false;
}

} // namespace

ULONG UnzipOrTest(USHORT command, HWND owner) {
    DropRequest& drop = AppState.dropRequest;
    const FileRecord* single = drop.singleRecord ? (const FileRecord*)drop.record : nullptr;
    SelectionSnapshot* snapshot = TakeSelectionSnapshot(AppState.fileContainer, single);
    if (!snapshot) return 1;
    ULONG result = 1;
    if (snapshot->count > 0) {
        const SnapshotEntry& entry = snapshot->entries[0];
        std::string zipFile = ZipFileOf(snapshot, entry);
        std::string folder;
        if (command == IDM_TESTZIP)
            TestZipFile(zipFile);
        else if (command == IDM_UNZIPTODIR && !MakeNewFolder(entry, owner, &folder))
            result = 0;
        else if (command == IDM_UNZIPTODIR)
            Extract(zipFile, folder, true, owner);
        else
            Extract(zipFile, AppState.destinationPath, false, owner);
    }
    FreeSelectionSnapshot(snapshot);
    return result;
}

void UnzipTo(PCSZ target, const SelectionSnapshot* snapshot, HWND owner) {
    if (!snapshot || snapshot->count == 0) return;
    Extract(ZipFileOf(snapshot, snapshot->entries[0]), target, false, owner);
}
