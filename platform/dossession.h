// Sessions (DosStartSession) and program types (DosQueryAppType).
//
// DosStartSession starts PgmName with the parameter text PgmInputs exactly
// as WinStartApp does (pmstartapp.h: finding the executable, the argument
// vector, the standard handles, the command processor's stand-ins, a
// session of its own that outlives Dovrel), in the current directory of
// the default drive. A windowed text-mode session (SSF_TYPE_WINDOWABLEVIO,
// or the command processor) that is not SSF_CONTROL_INVISIBLE runs with a
// console window titled PgmTitle (else PgmName) that closes by itself after
// exit status 0, unless SSF_CONTROL_NOAUTOCLOSE keeps it open; a failed end
// keeps it open always. Related and independent sessions, foreground and
// background alike keep running when Dovrel ends; a background session's
// console does not take the focus. The session is reaped when it ends;
// the termination queue, environment, icon and object buffer are not
// used, nor is the record's Length read. Returns NO_ERROR with the session
// number and the host process id, ERROR_INVALID_PARAMETER without a
// program name, ERROR_FILE_NOT_FOUND when the program is not found,
// ERROR_BAD_EXE_FORMAT when the host cannot run it.
//
// DosQueryAppType answers flags 0 for every program this host runs: there
// are no DOS or Windows programs here. The program is found as a start
// finds it; NO_ERROR when it is an executable of this host (execute
// permission and an ELF or "#!" file), ERROR_BAD_EXE_FORMAT for a file that
// is not, ERROR_FILE_NOT_FOUND (or another path error) when there is none.
#pragma once

#include "platform/os2def.h"

typedef PID* PPID;

typedef struct _STARTDATA {
    USHORT Length;
    USHORT Related;
    USHORT FgBg;
    USHORT TraceOpt;
    PSZ PgmTitle;
    PSZ PgmName;
    PBYTE PgmInputs;
    PBYTE TermQ;
    PBYTE Environment;
    USHORT InheritOpt;
    USHORT SessionType;
    PSZ IconFile;
    ULONG PgmHandle;
    USHORT PgmControl;
    USHORT InitXPos;
    USHORT InitYPos;
    USHORT InitXSize;
    USHORT InitYSize;
    USHORT Reserved;
    PSZ ObjectBuffer;
    ULONG ObjectBuffLen;
} STARTDATA, *PSTARTDATA;

#define SSF_RELATED_INDEPENDENT 0
#define SSF_RELATED_CHILD 1
#define SSF_FGBG_FORE 0
#define SSF_FGBG_BACK 1
#define SSF_TRACEOPT_NONE 0
#define SSF_INHERTOPT_PARENT 1
#define SSF_TYPE_DEFAULT 0
#define SSF_TYPE_WINDOWABLEVIO 2
#define SSF_CONTROL_VISIBLE 0x0000
#define SSF_CONTROL_INVISIBLE 0x0001
#define SSF_CONTROL_NOAUTOCLOSE 0x0008

APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid);

#define FAPPTYP_DOS 0x0020
#define FAPPTYP_WINDOWSPROT 0x0400
#define FAPPTYP_WINDOWSPROT31 0x1000

APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags);
