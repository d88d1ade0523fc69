/*
 * Each start command fills the start records held in AppState, builds a parameter text, and hands
 * both to WinStartApp or, for printing, to DosStartSession. The editor, search tool and user
 * program starts first ask for the program's type, because it decides both the session category
 * and how the file name is written. The records hold bare pointers into AppState's strings, so a
 * text must be finished before its pointer is stored. FillStartRecords has to run before the first
 * start, since the starts set only the fields that vary.
 */
#include "app/Launch.h"

#include "panels/FileList.h"
#include "platform/dosdrive.h"
#include "platform/dossession.h"
#include "platform/pmcnr.h"
#include "platform/pmmsgbox.h"
#include "platform/progargs.h"
#include "platform/wpobject.h"
#include "resources/dvIDs.h"

#include <cstring>

namespace {

// The empty environment of the program details: no variable, then the end.
char EmptyEnvironment[2] = {0, 0};

void SetPointer(LONG pointer) { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, pointer, FALSE)); }

// The per-start fields of programDetails.
void SetDetails(PROGCATEGORY category, PCSZ title, PCSZ executable, PCSZ startupDirectory) {
    PROGDETAILS& d = AppState.programDetails;
    d.progt.progc = category;
    d.progt.fbVisible = SHE_VISIBLE;
    d.pszTitle = (PSZ)title;
    d.pszExecutable = (PSZ)executable;
    d.pszStartupDir = (PSZ)startupDirectory;
    // The pointer holds only until parameterText is next changed, so the text is complete before
    // this call, or the field is set again afterwards as StartUserProgram does.
    d.pszParameters = (PSZ)AppState.parameterText.c_str();
}

} // namespace

void FillStartRecords() {
    PROGDETAILS& d = AppState.programDetails;
    d = PROGDETAILS{};
    d.Length = 72;
    d.pszEnvironment = EmptyEnvironment;
    d.swpInitial.fl = SWP_ACTIVATE;
    d.swpInitial.hwndInsertBehind = HWND_TOP;
    d.swpInitial.hwnd = AppState.fileContainer;
    STARTDATA& s = AppState.startData;
    s = STARTDATA{};
    s.Length = 60;
    s.TraceOpt = SSF_TRACEOPT_NONE;
    s.InheritOpt = SSF_INHERTOPT_PARENT;
    s.ObjectBuffer = AppState.startObjectBuffer;
    s.ObjectBuffLen = sizeof AppState.startObjectBuffer;
}

FileRecord* SelectedFileRecord() {
    return (FileRecord*)WinSendMsg(AppState.fileContainer, CM_QUERYRECORDEMPHASIS, MPFROMP(CMA_FIRST),
                                   MPFROMSHORT(CRA_SELECTED));
}

// The record must not be null; the callers test it first. The container reports the change back as
// CN_EMPHASIS, from which the main window brings the selection totals up to date.
void Deselect(FileRecord* record) {
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, record, MPFROM2SHORT(FALSE, CRA_SELECTED));
}

std::string RecordFullPath(const FileRecord* record) {
    char path[PathSize];
    RecordPath(record, path, sizeof path);
    // Drive numbers count from 1 for A, so drive 3 gives 0x43, the letter 'C'.
    return std::string(1, char(AppState.sourceDrive + 0x40)) + ":" + path;
}

ULONG ProgramTypeOf(PCSZ program) {
    ULONG type = 0;
    // A failed query answers 0, which has no type bit set: the program then gets PROG_DEFAULT and
    // a quoted file argument.
    return DosQueryAppType(program, &type) == 0 ? type : 0;
}

PROGCATEGORY ProgramCategory(ULONG type) {
    if (type == FAPPTYP_WINDOWSPROT31 || type == FAPPTYP_WINDOWSPROT) return PROG_31_ENHSEAMLESSVDM;
    if (type == FAPPTYP_DOS) return PROG_WINDOWEDVDM;
    return PROG_DEFAULT;
}

void AppendFileArgument(std::string* text, const FileRecord* record, ULONG type) {
    std::string path = RecordFullPath(record);
    // DOS and Windows programs get the path as it stands after two spaces, the others get it
    // quoted. Either way it follows the text already there, so configured parameters stay in
    // front.
    if (type & (FAPPTYP_DOS | FAPPTYP_WINDOWSPROT | FAPPTYP_WINDOWSPROT31))
        *text += "  " + path;
    else
        *text += " " + PlatformQuoteArgument(path.c_str());
}

bool IsCommandFileName(PCSZ program) {
    size_t length = strlen(program);
    // A shorter text would put the pointer below before its first character. The dot is not
    // tested, so the bare name "cmd" counts too.
    if (length < 3) return false;
    const char* last = program + length - 3;
    return (last[0] | 0x20) == 'c' && (last[1] | 0x20) == 'm' && (last[2] | 0x20) == 'd';
}

void EnterStartupDirectory() {
    DosSetDefaultDisk(AppState.startupDrive);
    DosSetCurrentDir(AppState.startupPath);
}

void ReturnToSourceDrive() { DosSetDefaultDisk(AppState.sourceDrive); }

// The layer keeps a pointer until another is set, so the arrow comes back
// once the start has returned, as a moved pointer shows it.
HAPP StartProgram(PCSZ parameters, ULONG options) {
    SetPointer(SPTR_WAIT);
    HAPP app = WinStartApp(AppState.fileContainer, &AppState.programDetails, parameters, nullptr, options);
    SetPointer(SPTR_ARROW);
    return app;
}

void EditSelectedFile() {
    // Comes before the type query as well as the start, so that both look for a relative editor
    // name from the same directory.
    EnterStartupDirectory();
    FileRecord* record = SelectedFileRecord();
    ULONG type = ProgramTypeOf(AppState.editorName);
    AppState.parameterText = AppState.editorParameters;
    if (record) AppendFileArgument(&AppState.parameterText, record, type);
    SetDetails(ProgramCategory(type), "Editor", AppState.editorName, nullptr);
    // SAF_INSTALLEDCMDLINE takes the parameters from programDetails, which is why none are passed
    // here.
    StartProgram(nullptr, SAF_INSTALLEDCMDLINE | SAF_DESKTOPOPEN);
    if (record) Deselect(record);
    ReturnToSourceDrive();
}

void StartSearchTool() {
    FileRecord* record = SelectedFileRecord();
    ULONG type = ProgramTypeOf(AppState.searchToolName);
    bool dosProgram = type & (FAPPTYP_DOS | FAPPTYP_WINDOWSPROT | FAPPTYP_WINDOWSPROT31);
    // The configured parameters are used only when no file is selected; a selected file replaces
    // them and is given by its bare name, without drive or directory.
    if (!record)
        AppState.parameterText = AppState.searchToolParameters;
    else if (dosProgram)
        AppState.parameterText = std::string("  ") + record->name;
    else
        AppState.parameterText = " " + PlatformQuoteArgument(record->name);
    SetDetails(ProgramCategory(type), "SEARCH Tool", AppState.searchToolName, nullptr);
    StartProgram(nullptr, SAF_INSTALLEDCMDLINE);
    if (record) Deselect(record);
    ReturnToSourceDrive();
}

void StartUserProgram(int index) {
    UserProgram& program = AppState.userPrograms[index];
    FileRecord* record = SelectedFileRecord();
    AppState.parameterText.clear();
    SetDetails(PROG_DEFAULT, program.menuName, program.program, program.directory);
    AppState.programDetails.swpInitial.fl = SWP_ACTIVATE;
    // The arguments are gathered apart from parameterText because a command file needs the shell's
    // "/C" and its own name in front of them.
    AppState.scratchText = program.parameters;
    ULONG type = ProgramTypeOf(program.program);
    AppState.programDetails.progt.progc = ProgramCategory(type);
    if (record) AppendFileArgument(&AppState.scratchText, record, type);
    if (IsCommandFileName(program.program)) {
        // The shell has to run a command file: "go.cmd" with the parameters "-v" becomes "/C
        // go.cmd -v", started hidden with shellName as the executable.
        AppState.parameterText = std::string("/C ") + program.program + " ";
        AppState.programDetails.swpInitial.fl = SWP_HIDE;
        AppState.programDetails.pszExecutable = (PSZ)AppState.shellName;
    }
    AppState.parameterText += AppState.scratchText;
    // The pointer SetDetails stored was taken from the cleared text, which may have moved while
    // growing.
    AppState.programDetails.pszParameters = (PSZ)AppState.parameterText.c_str();
    StartProgram(nullptr, SAF_INSTALLEDCMDLINE);
    // The editor and search tool starts do not set this flag, so a left-over SWP_HIDE would hide
    // them.
    AppState.programDetails.swpInitial.fl = SWP_ACTIVATE;
    if (record) Deselect(record);
}

void PrintSelectedFile() {
    FileRecord* record = SelectedFileRecord();
    if (!record) return;
    AppState.parameterText = "/C copy " + PlatformQuoteArgument(RecordFullPath(record).c_str()) + " prn";
    STARTDATA& s = AppState.startData;
    s.Related = SSF_RELATED_INDEPENDENT;
    s.FgBg = SSF_FGBG_BACK;
    s.PgmName = (PSZ)AppState.shellName;
    s.PgmInputs = (PBYTE)AppState.parameterText.c_str();
    s.SessionType = SSF_TYPE_DEFAULT;
    s.PgmControl = SSF_CONTROL_INVISIBLE;
    ULONG session = 0;
    PID pid = 0;
    if (DosStartSession(&s, &session, &pid) != 0) DosBeep(1000, 100);
    Deselect(record);
}

std::string SetupValue(PCSZ text) {
    std::string value;
    for (const char* at = text; *at; ++at) {
        // The loop ends before the terminating zero, which strchr would also find. For example,
        // "a;b=c" becomes "a^;b^=c".
        if (strchr("^;=,", *at)) value += '^';
        value += *at;
    }
    return value;
}

void CreateFileDesktopObject(HWND client) {
    FileRecord* record = SelectedFileRecord();
    if (!record || (record->attributes & FILE_DIRECTORY)) return;
    AppState.parameterText = RecordFullPath(record);
    // Only the values are escaped; the separators written here must stay plain to divide the keys.
    std::string setup = "EXENAME=" + SetupValue(AppState.parameterText.c_str()) +
                        ";STARTUPDIR=" + SetupValue(AppState.sourcePath) + ";";
    if (WinCreateObject("WPProgram", record->name, setup.c_str(), "<WP_DESKTOP>", CO_FAILIFEXISTS)) return;
    WinMessageBox(HWND_DESKTOP, client, "Could Not Create Desktop Object.", "Error", ID_MESSAGEBOX,
                  MB_OK | MB_ICONEXCLAMATION);
}
