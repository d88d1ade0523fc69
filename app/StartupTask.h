// The start-up task (TaskStartup): run on its own task thread while the
// main window already answers, it loads the rest of the settings and then
// serves the object window "DVObject" for the rest of the process.
#pragma once

#include "app/AppState.h"

// Loads the settings, starts the refresh timers, reads the volume labels and
// serves the object window "DVObject" until WM_QUIT.
void RunStartup(TaskRequest* request);
