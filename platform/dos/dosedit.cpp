/*
 * Builds a new name from a source name and an edit pattern, walking both by whole characters. The
 * pattern drives the loop, and each of its characters decides what is copied, skipped or added.
 * The result reaches the caller's buffer only if it fits with its terminator.
 */
#include "platform/dosedit.h"

#include "platform/bseerr.h"
#include "platform/doschars.h"

#include <cstring>
#include <string>

namespace {

// A text walked by its characters (doschars.h).
struct Cursor {
    const char* at;
    bool utf8;

    explicit Cursor(const char* text) : Cursor(text, platform::IsUtf8(text)) {}
    Cursor(const char* text, bool isUtf8) : at(text), utf8(isUtf8) {}
    bool AtNameChar() const { return *at && *at != '.'; }
    size_t Size() const { return platform::CharSize(at, utf8); }
    void Skip() { at += Size(); }
    void CopyTo(std::string& out) {
        const size_t size = Size();
        out.append(at, size);
        at += size;
    }
    ULONG Folded() const {
        size_t size;
        return platform::FoldedChar(at, utf8, &size);
    }
};

std::string Edit(const char* source, const char* edit) {
    std::string out;
    Cursor s(source);
    for (Cursor e(edit); *e.at; e.Skip()) {
        switch (*e.at) {
        case '?':
            if (s.AtNameChar()) s.CopyTo(out);
            break;
        case '*': {
            while (e.at[1] == '*') ++e.at;
            const Cursor stop(e.at + 1, e.utf8);
            const bool bounded = *stop.at && *stop.at != '?';
            // "FOO.TXT" with "*.BAK" copies FOO up to the dot, and BAK then replaces TXT. A star
            // at the end or before '?' takes all the rest, dots included.
            const ULONG wanted = bounded ? stop.Folded() : 0;
            while (*s.at && !(bounded && s.Folded() == wanted)) s.CopyTo(out);
            break;
        }
        case '.':
            while (s.AtNameChar()) s.Skip();
            // Steps past the source's dot if there is one; the result gets a dot either way.
            if (*s.at) ++s.at;
            out += '.';
            break;
        default:
            out.append(e.at, e.Size());
            if (s.AtNameChar()) s.Skip();
        }
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    // Trailing dots are gone by now: "FOO" with "*." gives "FOO".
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
