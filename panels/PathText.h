// Path texts in the fixed buffers of the program: bounded copies, and the
// joins and prefix tests that every operation on paths needs. Paths are at
// most 4,095 bytes (CCHMAXPATH) with their NUL; nothing here ever cuts a
// path to make it fit.
#pragma once

#include "platform/doschars.h"
#include "platform/os2def.h"

#include <cstddef>
#include <cstring>

// Copies text into a buffer of size bytes, cut to fit with its NUL; answers
// false when it had to be cut. A cut never ends inside a UTF-8 character
// (doschars.h), so the buffer may keep up to three bytes less than it holds.
inline bool CopyText(char* out, size_t size, const char* text) {
    const size_t length = std::strlen(text);
    const size_t kept = length < size ? length : platform::FitChars(text, length, size - 1);
    std::memcpy(out, text, kept);
    out[kept] = '\0';
    return kept == length;
}

// Appends text to the NUL-ended text in out; false when it had to be cut.
inline bool AppendText(char* out, size_t size, const char* text) {
    const size_t used = std::strlen(out);
    return CopyText(out + used, size - used, text);
}

// Joins a name to a directory into out (CCHMAXPATH + 1 bytes): a backslash
// between, unless the directory already ends in one (a drive root such as
// "C:\"). Answers 0, or ERROR_FILENAME_EXCED_RANGE (206) with out empty
// when the whole would pass 4,095 bytes. out may not be directory or
// name.
APIRET JoinPath(char* out, const char* directory, const char* name);

// True when path is directory itself or lies below it: the text goes on
// with a backslash after directory (or directory ends with one, as a drive
// root does), so "C:\PRO" is not a prefix of "C:\PROJ\OUT". Drive letters
// are compared without case, the rest as the host stores names (it tells
// "PROJ" from "proj").
bool PathLiesUnder(const char* path, const char* directory);

// For a path that lies under oldDirectory: out (CCHMAXPATH + 1 bytes)
// becomes newDirectory followed by the rest of path beyond oldDirectory, so
// C:\PROJ\OUT under C:\PROJ becomes C:\WORK\OUT for C:\WORK. Answers 0;
// ERROR_INVALID_PARAMETER (87) when path does not lie under oldDirectory;
// ERROR_FILENAME_EXCED_RANGE (206) when the result would pass 4,095
// bytes. On failure out is left as it was.
APIRET ReplacePathDirectory(char* out, const char* path, const char* oldDirectory, const char* newDirectory);
