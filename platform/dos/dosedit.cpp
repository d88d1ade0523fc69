/*
 * Builds a new file name by running an edit pattern over a source name: Edit walks both strings
 * side by side, and DosEditName copies the result out once it is known to fit with its terminator.
 */
#include "platform/dosedit.h"

#include "platform/bseerr.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

bool SameLetter(char a, char b) {
    return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
}

std::string Edit(const char* source, const char* edit) {
    std::string out;
    const char* s = source;
    for (const char* e = edit; *e; ++e) {
        switch (*e) {
        case '?':
            if (*s && *s != '.') out += *s++;
            break;
        // Copies up to the letter that follows the star and leaves that letter for the next step.
        // With "report.txt" and "*.bak", the star copies "report", the dot is matched, and b, a, k
        // displace t, x, t.
        case '*': {
            while (e[1] == '*') ++e;
            char stop = e[1];
            bool bounded = stop && stop != '?';
            while (*s && !(bounded && SameLetter(*s, stop))) out += *s++;
            break;
        }
        case '.':
            while (*s && *s != '.') ++s;
            if (*s) ++s;
            out += '.';
            break;
        default:
            out += *e;
            if (*s && *s != '.') ++s;
        }
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

} // namespace

APIRET DosEditName(ULONG metalevel, PCSZ pszSource, PCSZ pszEdit, PBYTE pszTarget, ULONG cbTarget) {
    if (metalevel != 1 || !pszSource || !pszEdit || !pszTarget) return ERROR_INVALID_PARAMETER;
    std::string result = Edit(pszSource, pszEdit);
    if (result.size() + 1 > cbTarget) return ERROR_BUFFER_OVERFLOW;
    memcpy(pszTarget, result.c_str(), result.size() + 1);
    return NO_ERROR;
}
