/*
 * Starts a program from its PROGDETAILS: the details become a StartRequest, PlanStart plans it and
 * SpawnChild runs it. Any failure on the way is answered with NULLHANDLE, without its code.
 */
#include "platform/bseerr.h"
#include "platform/pmstartapp.h"
#include "platform/proc/spawn_p.h"

namespace {

bool Visible(const PROGDETAILS& details) {
    return details.progt.fbVisible != SHE_INVISIBLE && !(details.swpInitial.fl & SWP_HIDE);
}

std::string TitleOf(const PROGDETAILS& details) {
    if (details.pszTitle && *details.pszTitle) return details.pszTitle;
    return details.pszExecutable;
}

} // namespace

HAPP WinStartApp(HWND hwndNotify, PPROGDETAILS pDetails, PCSZ pszParams, PVOID, ULONG fbOptions) {
    // An empty executable text passes: FindProgram reports it as not found, which lets
    // SAF_DESKTOPOPEN open a file named in the parameters.
    if (!pDetails || !pDetails->pszExecutable) return NULLHANDLE;
    const PROGDETAILS& details = *pDetails;
    StartRequest request;
    request.program = details.pszExecutable;
    request.parameters = (fbOptions & SAF_INSTALLEDCMDLINE) ? details.pszParameters : pszParams;
    request.visible = Visible(details);
    request.textMode = details.progt.progc == PROG_WINDOWABLEVIO;
    // Not final: "/K" given to the command processor still keeps the console open.
    request.staysOpen = false;
    request.desktopOpen = fbOptions & SAF_DESKTOPOPEN;

    ChildStart start;
    if (PlanStart(request, &start.plan) != NO_ERROR) return NULLHANDLE;
    if (StartupFolder(details.pszStartupDir, &start.directory) != NO_ERROR) return NULLHANDLE;
    start.title = TitleOf(details);
    start.activate = true;
    start.notify = hwndNotify;
    HAPP happ = NULLHANDLE;
    pid_t pid = -1;
    return SpawnChild(start, &happ, &pid) == NO_ERROR ? happ : NULLHANDLE;
}
