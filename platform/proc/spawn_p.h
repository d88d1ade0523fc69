// Inside the process service: starting a planned program as a process of
// its own and telling of its end. Not for the program.
#pragma once

#include "platform/os2def.h"
#include "platform/proc/startplan_p.h"

#include <string>
#include <sys/types.h>

struct ChildStart {
    StartPlan plan;
    std::string directory; // host folder the program starts in
    std::string title;     // the console's title
    bool activate = true;  // the console takes the focus when it opens
    HWND notify = 0;       // gets WM_APPTERMINATENOTIFY, or 0
};

// Starts the program in a session of its own (it outlives Dovrel), with
// the standard handles of dosfile.h, default signal handling and no other
// descriptor; with a console when the plan asks for one. A thread waits for
// its end, so it never stays a zombie, then tells the console and posts
// WM_APPTERMINATENOTIFY (mp1 the HAPP, mp2 the exit status) to the
// notification window. Answers NO_ERROR with the HAPP and the process id,
// or the code of the failure (nothing was started).
APIRET SpawnChild(const ChildStart& start, HAPP* happ, pid_t* pid);

// The host folder of a start-up directory text (a drive path); the current
// directory of the default drive for null or "".
APIRET StartupFolder(PCSZ directory, std::string* host);
