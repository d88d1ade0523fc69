// The program's command line:
//
//   dovrel [-D] [FOLDER]   start; -D (first, either case) without the stored
//                          window positions, fonts and title colours; FOLDER
//                          as the source directory
//   dovrel --help          the usage, on standard output
//   dovrel --version       the version, on standard output
#pragma once

// What AnswerCommandLine answers when the program is to start.
constexpr int CommandLineStart = -1;

// Runs first, before the layer makes any window, so that it needs no
// display. Prints the usage or the version and answers 0; or says on
// standard error what is wrong and answers 2 (an unknown option, -D after
// another argument, a second folder, a folder that is missing or cannot be
// shown), or 1 when the drive map is malformed. A folder that no drive holds
// is noted on standard error; the start then uses the nearest drive's root.
// Otherwise answers CommandLineStart.
int AnswerCommandLine(int argc, char** argv);

// The start-up step that looks at a command line AnswerCommandLine has
// accepted: sets AppState.defaultsSwitch when the first argument begins with
// "-", is longer than one character and has "D" or "d" second, and writes
// the drive path of FOLDER ("D:\WORK", or "D:\" for a root) into folderPath
// (PathSize bytes), or "" when no folder is given.
void ReadCommandLine(int argc, char** argv, char* folderPath);
