/*
 * Translates names between the listing's form, the stored form and the command line.
 * MemberPattern's backslashes are for the started program's own matching, AppendArgument's quoting
 * for the program start, so a pattern needs both, in that order.
 */
#include "archive/ZipArguments.h"

#include "platform/progargs.h"

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

} // namespace

std::string StoredMemberName(const char* listed) {
    std::string stored;
    for (const char* at = listed; *at; ++at) {
        // "^J" gives 'J' - '@' = 10, a line feed, and the extra step skips the letter; any other
        // "^" stays.
        if (at[0] == '^' && at[1] >= '@' && at[1] <= '_') {
            stored += char(at[1] - '@');
            ++at;
        } else {
            stored += *at;
        }
    }
    return stored;
}

std::string MemberPattern(const std::string& stored) {
    std::string pattern;
    for (size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        // "-a[1]" becomes "\-a\[1]"; a hyphen or colon further on needs no backslash.
        if (c == '\\' || c == '*' || c == '?' || c == '[' || (i == 0 && c == '-') || (i == 1 && c == ':'))
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::string DriveRelativeName(const char* fromRoot) {
    std::string name = ".";
    for (const char* at = fromRoot; *at; ++at) {
        if (*at == '\\') {
            // A closing backslash adds nothing, so "\" alone stays ".".
            if (at[1]) name += '/';
        } else {
            if (name.size() == 1) name += '/';
            name += *at;
        }
    }
    return name;
}

std::string ExtractionTarget(const std::string& folder) {
    if (folder.size() == 2 && folder[1] == ':') return folder + "\\.";
    if (!folder.empty() && folder.back() == '\\') return folder + ".";
    return folder;
}

void AppendArgument(std::string* text, const std::string& argument) {
    *text += ' ';
    *text += PlatformQuoteArgument(argument.c_str());
}

std::string NameExtension(const std::string& name) {
    size_t slash = name.find_last_of('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = name.find_last_of('.');
    // In "a.b/c" the full stop lies before the last part, in ".rc" at its start: both give "".
    if (dot == std::string::npos || dot <= start) return "";
    return name.substr(dot + 1);
}

bool SameTextIgnoringCase(const char* a, const char* b) {
    // The ends are compared too, so "ab" and "abc" differ.
    for (; *a && AsciiLower(*a) == AsciiLower(*b); ++a, ++b) {}
    return AsciiLower(*a) == AsciiLower(*b);
}
