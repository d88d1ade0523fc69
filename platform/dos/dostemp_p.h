// Inside the base services: telling the names of the private temporary
// files (dostemp.h). Not for the program; the process service reads it to
// take such a name for a file argument.
#pragma once

#include <string>

// True when text is the host path of a file in this process's private
// temporary folder, as DosCreateTempFile names them.
bool IsPrivateTempFile(const std::string& text);
