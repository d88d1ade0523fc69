/*
 * Splits a parameter text into arguments and finds what the started program gets for each.
 * SplitParameterText runs ReadArgument over the text and sets each host form to the plain text;
 * ParseParameterText then passes each argument through Translate, which replaces the host form of
 * drive paths and expands wildcards. PlatformQuoteArgument goes the other way, and its escapes
 * must match what ReadArgument undoes.
 */
#include "platform/bseerr.h"
#include "platform/dos/dostemp_p.h"
#include "platform/dosfind.h"
#include "platform/drivemap.h"
#include "platform/proc/arguments_p.h"
#include "platform/progargs.h"

#include <algorithm>
#include <dirent.h>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one argument from at (which is not a blank) and answers where the
// next one may start.
const char* ReadArgument(const char* at, ProgramArgument* argument) {
    // Marks only switch blanks on and off as separators, so "a b"c is the single argument a bc. A
    // mark that is never closed runs to the end of the text.
    bool inQuotes = false;
    while (*at && (inQuotes || !IsBlank(*at))) {
        if (*at == '\\') {
            size_t count = 0;
            while (at[count] == '\\') ++count;
            // Backslashes are special only in front of a quotation mark, so C:\dir needs no
            // doubling.
            if (at[count] != '"') {
                argument->text.append(count, '\\');
                at += count;
                continue;
            }
            argument->text.append(count / 2, '\\');
            at += count;
            // Two backslashes and a mark give one backslash, and the mark opens or closes; three
            // give one backslash and a literal mark.
            if (count % 2) {
                argument->text += '"';
                ++at;
                continue;
            }
        }
        if (*at == '"') {
            inQuotes = !inQuotes;
            argument->quoted = true;
        } else {
            argument->text += *at;
        }
        ++at;
    }
    return at;
}

// "C:\..." with a letter of the drive map.
bool IsDrivePath(const std::string& text) {
    if (text.size() < 3 || text[1] != ':' || (text[2] != '\\' && text[2] != '/')) return false;
    // Clearing bit 0x20 makes an ASCII letter upper case, so c: and C: both ask for drive 3.
    char letter = text[0] & ~0x20;
    return letter >= 'A' && letter <= 'Z' && DriveMapped(ULONG(letter - 'A' + 1));
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The host paths of the names in folder that match pattern, sorted; none
// when the folder cannot be read.
std::vector<std::string> Expand(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (Os2PatternMatches(pattern.c_str(), name.c_str())) names.push_back(name);
    }
    closedir(dir);
    // readdir gives no fixed order; sorting makes the argument order repeatable.
    std::sort(names.begin(), names.end());
    std::string prefix = folder == "/" ? "/" : folder + "/";
    for (std::string& name : names) name = prefix + name;
    return names;
}

APIRET Translate(ProgramArgument* argument) {
    // A private temporary file is named by its host path already.
    if (IsPrivateTempFile(argument->text)) {
        argument->drivePath = true;
        return NO_ERROR;
    }
    if (!IsDrivePath(argument->text)) return NO_ERROR;
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(argument->text.c_str(), &path)) return rc;
    argument->drivePath = true;
    argument->host = {path.host};
    size_t slash = path.host.rfind('/');
    std::string last = path.host.substr(slash + 1);
    // Only the last part of the path is expanded, and a quoted argument keeps its * and ? as they
    // are.
    if (argument->quoted || !HasWildcard(last)) return NO_ERROR;
    std::vector<std::string> matches = Expand(slash == 0 ? "/" : path.host.substr(0, slash), last);
    // Without a match the program gets the host path with the pattern still in it.
    if (!matches.empty()) argument->host = matches;
    return NO_ERROR;
}

} // namespace

std::vector<ProgramArgument> SplitParameterText(PCSZ text) {
    std::vector<ProgramArgument> arguments;
    const char* at = text ? text : "";
    for (;;) {
        while (IsBlank(*at)) ++at;
        if (!*at) break;
        ProgramArgument argument;
        at = ReadArgument(at, &argument);
        argument.host = {argument.text};
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

APIRET ParseParameterText(PCSZ text, std::vector<ProgramArgument>* arguments) {
    *arguments = SplitParameterText(text);
    // Stops at the first failure, leaving the later arguments untranslated.
    for (ProgramArgument& argument : *arguments)
        if (APIRET rc = Translate(&argument)) return rc;
    return NO_ERROR;
}

std::string PlatformQuoteArgument(PCSZ argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char* at = argument ? argument : ""; *at; ++at) {
        if (*at == '\\') {
            ++backslashes;
        } else if (*at == '"') {
            // The backslashes are already in the output once, so this doubles them and adds one
            // for the mark: \" becomes \\\", which ReadArgument reads back as \".
            quoted.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        quoted += *at;
    }
    // Backslashes before the closing mark are doubled, or they would escape it.
    quoted.append(backslashes, '\\');
    return quoted + "\"";
}
