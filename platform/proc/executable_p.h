// Inside the process service: finding the host file of a program text.
// Not for the program.
#pragma once

#include "platform/os2def.h"

#include <string>

// The host file of a program text. A text with a drive, a backslash or a
// slash is a path (translated as every OS/2 path); a bare name is looked up
// in the folders of PATH as given, then in lower case without ".EXE" or
// ".COM" ("EPM.EXE" finds epm). Empty entries of PATH are skipped, so the
// current directory is never searched by accident. Answers NO_ERROR and
// the host path of an executable of this host, ERROR_BAD_EXE_FORMAT for a
// path to a file the host cannot run, ERROR_FILE_NOT_FOUND (or the path's
// error) when there is none.
APIRET FindProgram(const std::string& program, std::string* host);

// Whether the host file is an executable this host runs: a regular file
// with execute permission for this user holding an ELF image or starting
// with "#!". NO_ERROR or ERROR_BAD_EXE_FORMAT, or the path's error.
APIRET CheckExecutable(const std::string& host);
