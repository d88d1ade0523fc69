/*
 * Turns a selection into an archiver command line and starts the archiver on it. StartArchiver
 * picks the case: TreeParameters puts a tree's names into the command itself, while WriteList puts
 * single records into a temporary file that Start passes on as standard input. The ZipRun carries
 * that file's handle and name between the calls. After a successful start it must be kept until
 * the archiver has ended and then given to EndArchiver; when the start fails, StartArchiver does
 * that itself.
 */
#include "archive/ZipCreate.h"

#include "app/AppState.h"
#include "archive/ChildStart.h"
#include "archive/ZipArguments.h"
#include "archive/ZipTree.h"
#include "fileops/FileDialog.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dostemp.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstring>
#include <vector>

namespace {

constexpr ULONG TempNameSize = 4096;

// The drive path of the zip file: the target, the separator and the name.
std::string ZipFilePath(const char* target, const char* name) {
    // The target must not be empty, since back() reads its last character; "C:" and "C:\" both
    // give "C:\" and the name.
    std::string path = target;
    if (path.back() != '\\') path += '\\';
    return path + name;
}

// Drives count from 1, so drive 3 is 3 + 0x40 = 'C' and gives "C:\".
std::string DriveRoot(ULONG drive) { return std::string(1, char(drive + 0x40)) + ":\\"; }

std::string DrivePath(ULONG drive, const char* fromRoot) { return std::string(1, char(drive + 0x40)) + ":" + fromRoot; }

// The user's archiver parameters as options of their own: "-j8" and "j8"
// both give "-j8" ("-@j8" on the original system, which Unix zip does not
// read), "-b C:\TMP" stays whole.
std::string UserOptions() {
    // The leading blank lets the result follow "-@" directly; empty parameters add nothing, not
    // even a lone hyphen, which would be an argument of its own.
    const char* p = AppState.archiverParameters;
    if (!*p) return "";
    return std::string(" ") + (p[0] == '-' ? "" : "-") + p;
}

bool HoldsLineEnd(const char* name) { return strpbrk(name, "\r\n") != nullptr; }

bool WantsWholeDrive(HWND owner) {
    return WinMessageBox(HWND_DESKTOP, owner,
                         "No Files or Directories were selected.\nDo you want to Zip the entire Drive?", "ZIP QUERY!",
                         ID_MESSAGEBOX, MB_OKCANCEL | MB_QUERY) == MBID_OK;
}

// "-r" and the names of a tree; false (after a box) when its folders
// cannot be read.
bool TreeParameters(HWND owner, const std::string& zipFile, const std::string& directory, std::string* parameters) {
    std::vector<std::string> names;
    if (TreeNames(directory.c_str(), &names) != NO_ERROR) {
        std::string text = "Can't read the directory\n" + directory;
        WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "ERROR!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
        return false;
    }
    *parameters = "-r -y";
    // The zip file goes before the names, because the archiver takes its first plain argument as
    // the archive.
    AppendArgument(parameters, zipFile);
    for (const std::string& name : names) AppendArgument(parameters, name);
    return true;
}

// The list file of the selected records, one name a line; names with a
// line end are added to the parameters instead.
bool WriteList(HWND owner, SelectionSnapshot* snapshot, ZipRun* run, std::string* parameters) {
    char name[TempNameSize];
    if (DosCreateTempFile("", &run->listFile, name, sizeof name) != NO_ERROR) {
        SayTemporaryFileFailed(owner);
        return false;
    }
    // Kept in run before anything is written, so that EndArchiver can delete the file when a later
    // step fails.
    run->listName = name;
    std::string lines;
    for (ULONG i = 0; i < snapshot->count; ++i) {
        SnapshotEntry& entry = snapshot->entries[i];
        entry.done = TRUE;
        std::string relative = DriveRelativeName(entry.fullPath);
        if (HoldsLineEnd(entry.fullPath))
            AppendArgument(parameters, relative);
        else
            lines += relative + '\n';
    }
    ULONG written = 0, at = 0;
    // Writing leaves the file position behind the last name; without the move back to 0 the
    // archiver would begin reading there and find no names.
    bool ok = DosWrite(run->listFile, lines.data(), ULONG(lines.size()), &written) == NO_ERROR &&
              DosSetFilePtr(run->listFile, 0, FILE_BEGIN, &at) == NO_ERROR;
    if (!ok) SayTemporaryFileFailed(owner);
    return ok;
}

HAPP Start(HWND notify, const ZipRequest& request, const std::string& parameters, const ZipRun& run) {
    PROGDETAILS details{};
    details.Length = sizeof details;
    details.progt.progc = PROG_WINDOWABLEVIO;
    details.progt.fbVisible = SHE_VISIBLE;
    details.pszTitle = (PSZ) "Archiver";
    details.pszExecutable = AppState.archiverName;
    // details only points to these characters, so root must live until StartWithHandles has
    // returned.
    std::string root = DriveRoot(request.snapshot->sourceDrive);
    details.pszStartupDir = (PSZ)root.c_str();
    details.swpInitial.fl = SWP_ACTIVATE;
    ChildHandles handles;
    handles.input = run.listFile;
    ShowWaitPointer();
    HAPP app = StartWithHandles(notify, &details, parameters.c_str(), 0, handles);
    ShowArrowPointer();
    return app;
}

} // namespace

ZipStart StartArchiver(HWND notify, const ZipRequest& request, const char* name, ZipRun* run) {
    SelectionSnapshot* snapshot = request.snapshot;
    std::string zipFile = ZipFilePath(request.target, name);
    std::string parameters;
    // An empty selection is dealt with first, so that the branches below can read entries[0]; with
    // parentFirst set they don't read it.
    if (!request.parentFirst && snapshot->count == 0) {
        if (!WantsWholeDrive(notify)) return ZipStart::Refused;
        if (!TreeParameters(notify, zipFile, DriveRoot(snapshot->sourceDrive), &parameters)) return ZipStart::Failed;
    } else if (request.parentFirst || (snapshot->entries[0].attributes & FILE_DIRECTORY)) {
        std::string directory = request.parentFirst ? std::string(snapshot->sourcePath)
                                                    : DrivePath(snapshot->sourceDrive, snapshot->entries[0].fullPath);
        // Only this first directory is zipped: records selected after it are neither taken nor
        // marked done.
        if (!request.parentFirst) snapshot->entries[0].done = TRUE;
        if (!TreeParameters(notify, zipFile, directory, &parameters)) return ZipStart::Failed;
    } else {
        // With "-j8" as the user's parameters this gives "-@ -j8 -y", followed by the zip file and
        // then by the names that no line can hold.
        parameters = "-@" + UserOptions() + " -y";
        AppendArgument(&parameters, zipFile);
        if (!WriteList(notify, snapshot, run, &parameters)) {
            EndArchiver(run);
            return ZipStart::Failed;
        }
    }
    run->app = Start(notify, request, parameters, *run);
    if (run->app) return ZipStart::Started;
    // A tree has no list file, so here this deletes something only after WriteList.
    EndArchiver(run);
    std::string text =
        std::string("Could not find ") + AppState.archiverName + ".\nCheck ARCHIVER path in Settings Notebook.";
    WinMessageBox(HWND_DESKTOP, notify, text.c_str(), "ERROR!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
    return ZipStart::Failed;
}

void EndArchiver(ZipRun* run) {
    // A zero handle means no list file; both fields are cleared below, so a second call does
    // nothing.
    if (run->listFile) {
        DosClose(run->listFile);
        DosDeleteTempFile(run->listName.c_str());
    }
    run->listFile = 0;
    run->listName.clear();
}
