/*
 * Joins, compares and rebases path texts. ReplacePathDirectory relies on the other two:
 * PathLiesUnder settles whether the old directory is a true prefix, then JoinPath puts the
 * remainder behind the new one. Lengths are measured before copying, so too long a result gives an
 * error.
 */
#include "panels/PathText.h"

#include "platform/bseerr.h"

#include <cctype>

namespace {

bool EndsWithBackslash(const char* text) {
    const size_t length = std::strlen(text);
    return length > 0 && text[length - 1] == '\\';
}

// Characters of two path texts compared as the host compares names, except
// the drive letter (a letter before a colon), which has no case.
bool SameCharacter(const char* a, const char* b, size_t at) {
    if (at == 0 && a[1] == ':' && b[1] == ':') return toupper((unsigned char)a[0]) == toupper((unsigned char)b[0]);
    return a[at] == b[at];
}

} // namespace

APIRET JoinPath(char* out, const char* directory, const char* name) {
    const size_t d = std::strlen(directory);
    const bool separator = !EndsWithBackslash(directory);
    const size_t total = d + (separator ? 1 : 0) + std::strlen(name);
    if (total > CCHMAXPATH) {
        out[0] = '\0';
        return ERROR_FILENAME_EXCED_RANGE;
    }
    std::memmove(out, directory, d);
    if (separator) out[d] = '\\';
    std::strcpy(out + d + (separator ? 1 : 0), name);
    return NO_ERROR;
}

bool PathLiesUnder(const char* path, const char* directory) {
    const size_t d = std::strlen(directory);
    if (d == 0 || std::strlen(path) < d) return false;
    for (size_t i = 0; i < d; ++i)
        if (!SameCharacter(path, directory, i)) return false;
    // For a root such as "C:\" the backslash is already inside the prefix: path[3] is the first
    // letter of a name, and only the last test accepts it.
    return path[d] == '\0' || path[d] == '\\' || directory[d - 1] == '\\';
}

APIRET ReplacePathDirectory(char* out, const char* path, const char* oldDirectory, const char* newDirectory) {
    if (!PathLiesUnder(path, oldDirectory)) return ERROR_INVALID_PARAMETER;
    const char* rest = path + std::strlen(oldDirectory);
    if (*rest == '\\') ++rest;
    // Built apart from out, so out may be the same buffer as path or newDirectory.
    char result[CCHMAXPATH + 1];
    // Here path was oldDirectory itself; JoinPath with an empty name would add a trailing
    // backslash, as in "C:\WORK\".
    if (!*rest) {
        if (std::strlen(newDirectory) > CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
        std::strcpy(result, newDirectory);
    } else if (APIRET rc = JoinPath(result, newDirectory, rest)) {
        return rc;
    }
    std::strcpy(out, result);
    return NO_ERROR;
}
