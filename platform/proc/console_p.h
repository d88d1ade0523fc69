// Inside the process service: the console window of a windowed text-mode
// program. Not for the program.
//
// A console is a top-level window of its own with the program's title: a
// read-only text view that shows the program's output and error as they
// arrive (UTF-8; a byte that is not shown as U+FFFD, carriage returns
// dropped), and a status line that says "Running" until the program ends
// and then its exit status. The view follows the end of the text unless
// the user scrolled away. After exit status 0 the console closes by itself
// unless it was opened to stay open; after any other end it stays open so
// that its text can be read. Closing it while the program runs closes the
// program's output: a program that writes on gets SIGPIPE, as it would
// from a closed terminal. The output is read in bounded slices between
// other events, so the window and the rest of Dovrel answer input however
// fast the program prints. All consoles live on the GUI thread.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

class QWidget;

// Whether consoles can be shown: the layer's Qt application exists.
bool ConsoleAvailable();

// Opens and shows the console of a started program, reading its output
// from readEnd, which the console owns from now on. Called from any
// thread; returns when the console is shown.
void ConsoleOpen(HAPP happ, const std::string& title, bool staysOpen, bool activate, int readEnd);

// From any thread: the program ended with this exit status, or by this
// signal (else 0). The console reads what the program left in its output,
// shows how it ended and closes or stays open.
void ConsoleProgramEnded(HAPP happ, int status, int signal);

// Tests: the console of a started program while it is open, else null;
// the programs whose consoles are open; what one shows; its status line.
QWidget* ConsoleWidget(HAPP happ);
std::vector<HAPP> OpenConsoles();
std::string ConsoleText(HAPP happ);
std::string ConsoleStatus(HAPP happ);
