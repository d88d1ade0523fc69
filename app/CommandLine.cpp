// The command line: the switch -D, the start-up folder, --help and --version.
#include "app/CommandLine.h"

#include "app/AppState.h"
#include "platform/bseerr.h"
#include "platform/doschars.h"
#include "platform/drivemap.h"

#include <cstdio>
#include <cstring>

namespace {

// Goes out through fputs, not as a printf format, so a percent sign added to this text would need
// no doubling.
const char Usage[] = "Usage: dovrel [-D] [FOLDER]\n"
                     "       dovrel --help | --version\n"
                     "\n"
                     "Dovrel is a two-pane file manager: the directory tree of the source drive beside\n"
                     "the file list of the source directory. Selected files are copied, moved,\n"
                     "appended or zipped to the destination directory.\n"
                     "\n"
                     "  FOLDER     start with FOLDER as the source directory\n"
                     "  -D         start without the stored window positions, fonts and title colours\n"
                     "             (only as the first argument)\n"
                     "  --help     show this help and exit\n"
                     "  --version  show the version and exit\n"
                     "\n"
                     "Dovrel keeps its settings in Dovrel.ini in the folder it is started in.\n"
                     "\n"
                     "Environment:\n"
                     "  DOVREL_DRIVES  drive letters and their folders, e.g. C=/;H=/home/ann\n"
                     "                 (default: C: is /, then the home folder and the mounted drives)\n"
                     "  DOVREL_TRACE   msg, ctl or all: window messages traced to standard error\n"
                     "  HELP           folders searched for the help library Dovrel.hlp\n";

// What the arguments ask for, read once by both entry points.
struct Arguments {
    bool defaultsSwitch = false;
    bool help = false;
    bool version = false;
    const char* folder = nullptr;
    // An empty string means no fault. The 80 bytes beyond PathSize hold the fixed wording around a
    // quoted argument, which Quoted limits to PathSize bytes.
    char fault[PathSize + 80] = "";
};

// Looks at the first two characters only, so "-Dx" counts as the switch too. The tests run left to
// right and stop at the NUL of "" or "-", so nothing past the end is read.
bool IsDefaultsSwitch(const char* arg) { return arg[0] == '-' && (arg[1] == 'D' || arg[1] == 'd'); }

// The bytes of an argument a fault quotes: at most PathSize, whole characters.
int Quoted(const char* arg) { return int(platform::FitChars(arg, strlen(arg), PathSize)); }

// The position is the index in argv, so the switch is accepted only at 1. "dovrel /tmp -D" reaches
// the fourth branch and faults, while --help and --version are accepted at any position but must
// match in full.
void ReadOption(const char* arg, int position, Arguments* args) {
    if (strcmp(arg, "--help") == 0)
        args->help = true;
    else if (strcmp(arg, "--version") == 0)
        args->version = true;
    else if (IsDefaultsSwitch(arg) && position == 1)
        args->defaultsSwitch = true;
    else if (IsDefaultsSwitch(arg))
        snprintf(args->fault, sizeof args->fault, "%.*s must be the first argument", Quoted(arg), arg);
    else
        snprintf(args->fault, sizeof args->fault, "unknown option '%.*s'", Quoted(arg), arg);
}

// Every argument that begins with "-" is an option; a folder of such a name
// is given as ./-NAME. The first fault is kept.
Arguments ReadArguments(int argc, char** argv) {
    Arguments args;
    // The loop ends as soon as a fault is written, which is what keeps the first one: a later
    // argument cannot overwrite its text.
    for (int i = 1; i < argc && !args.fault[0]; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-')
            ReadOption(arg, i, &args);
        else if (args.folder)
            snprintf(args.fault, sizeof args.fault, "one FOLDER only, not also '%.*s'", Quoted(arg), arg);
        else
            args.folder = arg;
    }
    return args;
}

const char* FolderFault(APIRET rc) {
    switch (rc) {
    case ERROR_PATH_NOT_FOUND: return "no such folder";
    case ERROR_DIRECTORY: return "not a folder";
    case ERROR_INVALID_NAME: return "a name in it holds '\\', which a drive path cannot show";
    case ERROR_FILENAME_EXCED_RANGE: return "longer than a drive path of 4,095 bytes";
    case ERROR_INVALID_DRIVE: return "no drive is mapped";
    }
    return "cannot be shown";
}

// Settles FOLDER on its drive; says what is wrong when it cannot be shown.
int CheckFolder(const char* folder) {
    // The drive map has to be set up before HostFolderToOs2 can place the folder on a drive; a
    // failure here ends the program with 1, not 2.
    if (DriveMapInit() != 0) return 1;
    Os2Path path;
    bool onDrive = false;
    APIRET rc = HostFolderToOs2(folder, &path, &onDrive);
    if (rc != NO_ERROR) {
        fprintf(stderr, "dovrel: %s: %s\n", folder, FolderFault(rc));
        return 2;
    }
    // Not an error: path then holds the place on the nearest drive, and the program still starts
    // there.
    if (!onDrive)
        fprintf(stderr, "dovrel: %s lies on no drive; starting at %s (the nearest drive)\n", folder,
                Os2Text(path).c_str());
    return CommandLineStart;
}

} // namespace

int AnswerCommandLine(int argc, char** argv) {
    Arguments args = ReadArguments(argc, argv);
    // Faults are answered before --help and --version, so "dovrel --help -x" prints the fault and
    // answers 2 instead of showing the usage.
    if (args.fault[0]) {
        fprintf(stderr, "dovrel: %s\nTry 'dovrel --help' for more information.\n", args.fault);
        return 2;
    }
    if (args.help) {
        fputs(Usage, stdout);
        return 0;
    }
    if (args.version) {
        printf("Dovrel %s\n", DOVREL_VERSION);
        return 0;
    }
    return args.folder ? CheckFolder(args.folder) : CommandLineStart;
}

// Reads the arguments afresh instead of receiving them from AnswerCommandLine, and prints nothing,
// so a note about a folder on no drive appears only once.
void ReadCommandLine(int argc, char** argv, char* folderPath) {
    const char* first = argc > 1 ? argv[1] : nullptr;
    if (first && IsDefaultsSwitch(first)) AppState.defaultsSwitch = 1;
    // Emptied first, so that the caller finds "" both when no folder was given and when the
    // conversion below fails.
    folderPath[0] = '\0';
    Arguments args = ReadArguments(argc, argv);
    Os2Path path;
    bool onDrive = false;
    if (args.folder && HostFolderToOs2(args.folder, &path, &onDrive) == NO_ERROR)
        snprintf(folderPath, PathSize, "%s", Os2Text(path).c_str());
}
