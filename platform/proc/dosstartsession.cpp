/*
 * Turns a STARTDATA into a StartRequest, lets PlanStart choose the executable and arguments, and
 * hands the finished ChildStart to SpawnChild. The first error code ends the call, and the
 * caller's results are written only after a successful start.
 */
#include "platform/bseerr.h"
#include "platform/dossession.h"
#include "platform/proc/spawn_p.h"

APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid) {
    if (!psd || !psd->PgmName || !*psd->PgmName) return ERROR_INVALID_PARAMETER;
    StartRequest request;
    request.program = psd->PgmName;
    request.parameters = reinterpret_cast<const char*>(psd->PgmInputs);
    request.visible = !(psd->PgmControl & SSF_CONTROL_INVISIBLE);
    request.textMode = psd->SessionType == SSF_TYPE_WINDOWABLEVIO;
    request.staysOpen = psd->PgmControl & SSF_CONTROL_NOAUTOCLOSE;
    // A program that is not found stays an error here, whatever files the parameters name.
    request.desktopOpen = false;

    ChildStart start;
    if (APIRET rc = PlanStart(request, &start.plan)) return rc;
    if (APIRET rc = StartupFolder(nullptr, &start.directory)) return rc;
    start.title = psd->PgmTitle && *psd->PgmTitle ? psd->PgmTitle : psd->PgmName;
    start.activate = psd->FgBg == SSF_FGBG_FORE;
    HAPP happ = NULLHANDLE;
    pid_t pid = -1;
    if (APIRET rc = SpawnChild(start, &happ, &pid)) return rc;
    // The HAPP serves as the session id.
    if (pidSession) *pidSession = happ;
    if (ppid) *ppid = static_cast<PID>(pid);
    return NO_ERROR;
}
