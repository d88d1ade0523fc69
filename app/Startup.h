// The program's start and main loop.
#pragma once

// Start-up up to and including the creation of the locks: the main window is
// shown, placed and filled, the start-up task runs. Returns 0.
int StartDovrel(int argc, char** argv);
// The main message loop until WM_QUIT; then the queue is destroyed. Returns 0.
int RunMainLoop();
