/*
 * Carries out the viewer's commands, most of them through a child program whose end is reported
 * later by a message. View, Extract and Delete note the member, start the child and record it with
 * Waits; ZipViewerChildEnded matches the end notice to that child and finishes the job according
 * to the state, and Done makes the viewer idle again. Viewing extracts into a temporary file,
 * which then goes to a viewer program or a nested ZipViewer. Each temporary file is held by name
 * in the viewer until it is deleted.
 */
#include "archive/ZipViewerActions.h"

#include "app/Launch.h"
#include "archive/ChildStart.h"
#include "archive/ExtractGuard.h"
#include "archive/MessageWindow.h"
#include "archive/ZipArguments.h"
#include "config/ViewerTable.h"
#include "fileops/FileDialog.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dostemp.h"
#include "platform/pmhelp.h"
#include "platform/pmmsgbox.h"
#include "platform/progargs.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

constexpr ULONG TempNameSize = 4096;
// An unarchiver exit status above this is a failure; 1 is a warning.
constexpr ULONG UnzipWarning = 1;
// An extension longer than this is not kept in the temporary file's name.
constexpr size_t KeptExtension = 32;
constexpr int NoEntry = -1;

// The container allows a single selection, so the first selected record is the only one; null when
// none is selected.
ZipEntryRecord* SelectedMember(ZipViewer* v) {
    return (ZipEntryRecord*)WinSendMsg(v->container, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                       MPFROMSHORT(CRA_SELECTED));
}

void SayNotStarted(ZipViewer* v, const std::string& program) {
    std::string text = "Could not find " + program + ".\nCheck ARCHIVER path in Settings Notebook.";
    WinMessageBox(HWND_DESKTOP, v->container, text.c_str(), "UnZip Error!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
}

// The per-start fields of the viewer's program description.
void SetDetails(ZipViewer* v, PROGCATEGORY category, PCSZ title, const std::string& executable, ULONG window) {
    v->details.progt.progc = category;
    v->details.progt.fbVisible = SHE_VISIBLE;
    v->details.pszTitle = (PSZ)title;
    // Only the pointer is stored, so the string has to live until the program is started. Every
    // start calls SetDetails again, so an old pointer is not used twice.
    v->details.pszExecutable = (PSZ)executable.c_str();
    v->details.pszStartupDir = nullptr;
    v->details.swpInitial.fl = window;
}

HAPP StartChild(ZipViewer* v, const std::string& parameters, const ChildHandles& handles) {
    ShowWaitPointer();
    HAPP app = StartWithHandles(v->client, &v->details, parameters.c_str(), SAF_STARTCHILDAPP, handles);
    // On success the wait pointer stays until Done; on failure no end notice will come, so it is
    // reset here.
    if (!app) ShowArrowPointer();
    return app;
}

// Called right after the start. The end notice is a message and gets handled only when control is
// back in the loop, so child is set by then.
void Waits(ZipViewer* v, ViewerState state, HAPP app) {
    v->state = state;
    v->child = app;
}

void Done(ZipViewer* v) {
    v->state = ViewerState::Idle;
    v->child = NULLHANDLE;
    WinSetFocus(HWND_DESKTOP, v->container);
    ShowArrowPointer();
}

// The suffix of the member's temporary file: its extension, when it is one
// a file name can keep.
std::string TempSuffix(const std::string& extension) {
    if (extension.empty() || extension.size() > KeptExtension) return "";
    // Read as unsigned char, since with a signed char the bytes from 0x80 up would be negative,
    // count as below 0x20 and cost the file its suffix.
    for (unsigned char c : extension)
        if (c < 0x20 || c == 0x7f || c == '\\') return "";
    return "." + extension;
}

// Passes over what is empty or zero and resets what it drops, so it can be called at any stage,
// also with only one of the two files made.
void DropTempFiles(ZipViewer* v) {
    if (!v->tempName.empty()) DosDeleteTempFile(v->tempName.c_str());
    if (v->errorFile) DosClose(v->errorFile);
    if (!v->errorName.empty()) DosDeleteTempFile(v->errorName.c_str());
    v->tempName.clear();
    v->errorName.clear();
    v->errorFile = 0;
}

// ---- Viewing ----------------------------------------------------------------------------

bool MakeViewFiles(ZipViewer* v, HFILE* member) {
    char name[TempNameSize], errors[TempNameSize];
    if (DosCreateTempFile(TempSuffix(v->extension).c_str(), member, name, sizeof name) != NO_ERROR) return false;
    // Stored at once, so that DropTempFiles finds the first file if the second cannot be made.
    v->tempName = name;
    if (DosCreateTempFile(".err", &v->errorFile, errors, sizeof errors) != NO_ERROR) {
        // On failure the member's handle is closed here; on success the caller has to close it.
        DosClose(*member);
        DropTempFiles(v);
        return false;
    }
    v->errorName = errors;
    return true;
}

void ViewEntry(ZipViewer* v) {
    v->extension = NameExtension(v->entryName);
    // Nested viewers are opened with depth 1, so a zip file inside a zip file can be viewed, but
    // not one inside that; this is settled before anything is extracted.
    if (SameTextIgnoringCase(v->extension.c_str(), "zip") && v->depth == 1) {
        WinMessageBox(HWND_DESKTOP, v->container, "Can't go deeper\n", "SORRY!", ID_MESSAGEBOX, MB_CANCEL | MB_WARNING);
        return;
    }
    HFILE member = 0;
    if (!MakeViewFiles(v, &member)) {
        SayTemporaryFileFailed(v->frame);
        return;
    }
    // With -p the unarchiver writes the member to its standard output, which is the temporary
    // file; its messages go to the separate error file and so do not mix with the data.
    std::string parameters = "-p";
    AppendArgument(&parameters, v->zipPath);
    AppendArgument(&parameters, MemberPattern(v->entryName));
    SetDetails(v, PROG_DEFAULT, "UnZip", v->unarchiver, SWP_HIDE);
    ChildHandles handles;
    handles.output = member;
    handles.error = v->errorFile;
    HAPP app = StartChild(v, parameters, handles);
    // Closed whether or not the start succeeded, as only the file's name is needed from here on.
    // The error file stays open for SayViewFailed.
    DosClose(member);
    if (!app) {
        DropTempFiles(v);
        SayNotStarted(v, v->unarchiver);
        return;
    }
    Waits(v, ViewerState::ExtractingToView, app);
    WinSetFocus(HWND_DESKTOP, v->container);
}

void View(ZipViewer* v, ZipEntryRecord* record) {
    // The check comes before entryName is set, because that name still belongs to the member a
    // running child works on.
    if (!record || v->RefusesCommand()) return;
    v->entryName = StoredMemberName(record->namePtr);
    ViewEntry(v);
}

void SayViewFailed(ZipViewer* v, ULONG exitStatus) {
    std::vector<char> said;
    HFILE file = v->errorFile;
    // The handle and the name are taken out of the viewer here, so that the DropTempFiles that
    // follows neither closes nor deletes them a second time.
    v->errorFile = 0;
    ReadTempFile(file, v->errorName, &said);
    v->errorName.clear();
    std::string text = "Could not extract\n" + v->entryName + "\n\n";
    // Prefers the unarchiver's own words; the exit status is shown only when it wrote nothing.
    if (!said.empty() && said[0])
        text += said.data();
    else
        text += "The unarchiver ended with exit status " + std::to_string(exitStatus) + ".";
    WinMessageBox(HWND_DESKTOP, v->container, text.c_str(), "UnZip Error!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
}

// The first matching slot wins, so the order of the table matters when a type is listed twice.
int FindViewerEntry(ZipViewer* v, const std::string& extension) {
    for (ULONG k = 0; k < v->viewerCount; ++k)
        if (SameTextIgnoringCase(v->viewerTypes.c_str() + k * ViewerTypeSlot, extension.c_str())) return int(k);
    return NoEntry;
}

// A member that is itself a zip file, in a viewer of its own, one level
// deeper; its file goes when that viewer has closed.
void ShowNested(ZipViewer* v) {
    // The strings are only lent, which is enough because Run copies them and this viewer outlasts
    // the call. The owner is the main frame, not this viewer.
    ZipViewerInputs in{"Zip Viewer",
                       v->tempName.c_str(),
                       v->destination.c_str(),
                       v->startupDirectory.c_str(),
                       v->viewerPrograms.c_str(),
                       v->viewerTypes.c_str(),
                       v->viewerCount,
                       v->unarchiver.c_str(),
                       v->archiver.c_str(),
                       v->helpInstance,
                       v->owner,
                       1};
    // Set before Run, whose loop also serves this viewer's window: commands are refused meanwhile,
    // and ForgetViewedFiles leaves the nested zip file alone.
    v->state = ViewerState::NestedViewer;
    if (ZipViewer* nested = ZipViewer::Run(in)) {
        nested->Destroy();
        delete nested;
    }
    DosDeleteTempFile(v->tempName.c_str());
    v->tempName.clear();
}

// The viewer program of a table entry with the member's file.
void StartViewerProgram(ZipViewer* v, int entry) {
    const char* viewer = v->viewerPrograms.c_str() + entry * ViewerSlot;
    std::string executable = viewer;
    std::string parameters;
    ULONG window = SWP_SHOW | SWP_ACTIVATE;
    // A command file is run by the command processor in a hidden window, with "/C", its own name
    // and the member's file as parameters. An entry starting with "<epm>" means EPM.EXE in browse
    // mode; anything else is started directly with the file as its parameter.
    if (IsCommandFileName(viewer)) {
        window = SWP_HIDE;
        executable = v->commandProcessor;
        parameters = std::string("/C ") + viewer + " ";
    } else if (strncmp(viewer, "<epm>", 5) == 0) {
        window = SWP_ACTIVATE;
        executable = "EPM.EXE";
        parameters = "'browse on' ";
    }
    parameters += PlatformQuoteArgument(v->tempName.c_str());
    SetDetails(v, PROG_DEFAULT, "Viewer", executable, window);
    WinStartApp(v->client, &v->details, parameters.c_str(), nullptr, SAF_STARTCHILDAPP | SAF_DESKTOPOPEN);
    // The file stays while the viewer is open: a program started through
    // the desktop ends at once, long before its window has read the file.
    v->viewedFiles.push_back(v->tempName);
    // The name now belongs to viewedFiles; clearing it keeps a later DropTempFiles from deleting a
    // file that is being shown.
    v->tempName.clear();
}

void ExtractedToView(ZipViewer* v, ULONG exitStatus) {
    // Status 0 and the warning 1 both go on to the viewer. On failure the state changes only after
    // the message box is closed, so commands are refused while it is up.
    if (exitStatus > UnzipWarning) {
        SayViewFailed(v, exitStatus);
        DropTempFiles(v);
        Done(v);
        return;
    }
    DosClose(v->errorFile);
    v->errorFile = 0;
    DosDeleteTempFile(v->errorName.c_str());
    v->errorName.clear();
    std::string extension = v->extension.empty() ? "<none>" : v->extension;
    int entry = FindViewerEntry(v, extension);
    // A table entry for zip takes precedence over the nested viewer. Any other type without an
    // entry falls back to the table's first program: with txt and bmp listed, "a.bmp" uses entry 1
    // and "a.xyz" entry 0. With an empty table the file is just dropped.
    if (entry == NoEntry && SameTextIgnoringCase(extension.c_str(), "zip"))
        ShowNested(v);
    else if (entry != NoEntry || v->viewerCount > 0)
        StartViewerProgram(v, entry == NoEntry ? 0 : entry);
    else
        DropTempFiles(v);
    Done(v);
}

// ---- Extracting and deleting ------------------------------------------------------------------

void SayPassesLink(ZipViewer* v, const std::string& target) {
    std::string text = "The folders of\n" + v->entryName + "\npass a link in " + target + ".\nNothing was extracted.";
    WinMessageBox(HWND_DESKTOP, v->container, text.c_str(), "UnZip Error!", ID_MESSAGEBOX, MB_OK | MB_ERROR);
}

void Extract(ZipViewer* v, bool keepFolders) {
    ZipEntryRecord* record = SelectedMember(v);
    if (!record || v->RefusesCommand()) return;
    v->entryName = StoredMemberName(record->namePtr);
    std::string target = ExtractionTarget(v->destination);
    // Matters only when the member's folders are recreated below the target; -j drops them, so the
    // member lands in the target itself.
    if (keepFolders && PassesThroughLink(target.c_str(), v->entryName)) {
        SayPassesLink(v, target);
        return;
    }
    std::string parameters = keepFolders ? "-^" : "-j -^";
    AppendArgument(&parameters, v->zipPath);
    AppendArgument(&parameters, MemberPattern(v->entryName));
    parameters += " -d";
    AppendArgument(&parameters, target);
    SetDetails(v, PROG_WINDOWABLEVIO, "Unzip", v->unarchiver, SWP_SHOW);
    // No handles are passed, as the unarchiver runs in a visible text window where the user can
    // follow it.
    HAPP app = StartChild(v, parameters, ChildHandles());
    if (!app) {
        SayNotStarted(v, v->unarchiver);
        return;
    }
    Waits(v, ViewerState::ExtractOrDelete, app);
}

void Delete(ZipViewer* v) {
    ZipEntryRecord* record = SelectedMember(v);
    if (!record || v->RefusesCommand()) return;
    v->entryName = StoredMemberName(record->namePtr);
    std::string parameters = "-d";
    AppendArgument(&parameters, v->zipPath);
    AppendArgument(&parameters, MemberPattern(v->entryName));
    SetDetails(v, PROG_WINDOWABLEVIO, "Zip", v->archiver, SWP_SHOW);
    HAPP app = StartChild(v, parameters, ChildHandles());
    if (!app) {
        SayNotStarted(v, v->archiver);
        return;
    }
    // Set only once the archiver runs. It tells a deletion from an extraction, which share one
    // state, and the record stays valid because other commands are refused until the end notice.
    v->deleting = record;
    Waits(v, ViewerState::ExtractOrDelete, app);
}

// The row of a deleted member goes once the archiver has deleted it.
void ExtractedOrDeleted(ZipViewer* v, ULONG exitStatus) {
    if (v->deleting && exitStatus == 0) {
        PRECORDCORE gone = &v->deleting->core;
        // CMA_FREE also frees the record, so deleting must not be used afterwards. Removing does
        // not repaint by itself, hence the second message, where a count of 0 stands for all
        // records.
        WinSendMsg(v->container, CM_REMOVERECORD, &gone, MPFROM2SHORT(1, CMA_FREE));
        WinSendMsg(v->container, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
    }
    v->deleting = nullptr;
    Done(v);
}

// Starts no child and therefore works while one is running.
void ShowComment(ZipViewer* v) {
    const std::string& comment = v->listing->ZipComment();
    MessageWindow(v->frame, "Zip File Comment",
                  comment.empty() ? "There is no comment for this zip file!" : comment.c_str());
}

void ShowPanel(ZipViewer* v, USHORT panel) {
    WinSendMsg(v->helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
}

} // namespace

void ZipViewerCommand(ZipViewer* v, USHORT command) {
    switch (command) {
    case IDM_ZIPVIEW: View(v, SelectedMember(v)); break;
    case IDM_ZIPEXTRACT: Extract(v, false); break;
    case IDM_ZIPEXTRACTPATH: Extract(v, true); break;
    case IDM_ZIPDELETE: Delete(v); break;
    case IDM_ZIPCOMMENT: ShowComment(v); break;
    // Goes through the client's WM_CLOSE, so that Quit and the title bar close the viewer the same
    // way.
    case IDM_ZIPQUIT: WinSendMsg(v->client, WM_CLOSE, nullptr, nullptr); break;
    case IDM_ZIPGENERALHELP: ShowPanel(v, PANEL_GENERAL); break;
    }
}

void ZipViewerControl(ZipViewer* v, USHORT notice, MPARAM mp2) {
    switch (notice) {
    case CN_ENTER: {
        auto* enter = static_cast<const NOTIFYRECORDENTER*>(mp2);
        // The cast holds because a record begins with its RECORDCORE. The pointer is null when the
        // double click hit no record, and View then does nothing.
        if (enter) View(v, reinterpret_cast<ZipEntryRecord*>(enter->pRecord));
        break;
    }
    case CN_HELP: ShowPanel(v, PANEL_ZIPVIEWER); break;
    }
}

void ZipViewerChildEnded(ZipViewer* v, HAPP app, ULONG exitStatus) {
    if (v->listing->Owns(app)) {
        // One end notice comes per listing run. An answer of 1 closes the viewer; otherwise Done
        // waits until neither run is left to be read.
        if (v->listing->ReadListing(app, exitStatus) == 1)
            CloseZipViewer(v);
        else if (!v->listing->Reading())
            Done(v);
        return;
    }
    // child is NULLHANDLE when nothing is awaited, so a zero handle would match it without the
    // first test. Notices of started viewer programs end here, as those are never stored in child.
    if (!app || app != v->child) return;
    if (v->state == ViewerState::ExtractingToView)
        ExtractedToView(v, exitStatus);
    else if (v->state == ViewerState::ExtractOrDelete)
        ExtractedOrDeleted(v, exitStatus);
}

void ForgetViewedFiles(ZipViewer* v) {
    // Called from CloseZipViewer, the one point at which the files handed to viewer programs are
    // deleted.
    for (const std::string& name : v->viewedFiles) DosDeleteTempFile(name.c_str());
    v->viewedFiles.clear();
    // The zip file of a nested viewer still open goes when that viewer ends.
    if (v->state != ViewerState::NestedViewer) DropTempFiles(v);
}
