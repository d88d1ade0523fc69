/*
 * Turns a request for a program object on the desktop into a .desktop file in the user's desktop
 * folder. WinCreateObject parses the setup string, resolves the program and start folder to host
 * paths, picks a file name and writes the entry. Its checks come before the folder is created, so
 * a refused request leaves nothing on disk. Text from the caller passes through StringValue or
 * ExecArgument on its way into the entry, which keeps a line break in a title or path from
 * starting a new line there.
 */
#include "platform/wpobject.h"

#include "platform/bseerr.h"
#include "platform/dos/atomicfile_p.h"
#include "platform/drivemap.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Setup = std::map<std::string, std::string>;

// A key is one or more capital letters A to Z right before '='; a digit, a space or a small letter
// in between rules it out.
bool StartsKey(const std::string& text, size_t at) {
    size_t end = at;
    while (end < text.size() && text[end] >= 'A' && text[end] <= 'Z') ++end;
    return end > at && end < text.size() && text[end] == '=';
}

// KEY=VALUE;KEY=VALUE; where '^' before '^', ';', '=' or ',' makes that
// character part of the value, and a ';' ends a value only before the next
// key or at the end.
Setup ParseSetup(const std::string& text) {
    // From A=x;y;B=z come A with x;y and B with z, since y does not start a key. Text without a
    // further '=' ends the parse, and of a repeated key the last value stays.
    Setup setup;
    size_t at = 0;
    while (at < text.size()) {
        size_t equals = text.find('=', at);
        if (equals == std::string::npos) break;
        std::string key = text.substr(at, equals - at), value;
        size_t end = equals + 1;
        for (; end < text.size(); ++end) {
            char c = text[end];
            if (c == '^' && end + 1 < text.size() && strchr("^;=,", text[end + 1])) {
                value += text[++end];
                continue;
            }
            if (c == ';' && (end + 1 == text.size() || StartsKey(text, end + 1))) break;
            value += c;
        }
        setup[key] = value;
        at = end + 1;
    }
    return setup;
}

std::string HomeFolder() {
    const char* home = getenv("HOME");
    return home ? home : "";
}

std::string ConfigFolder() {
    const char* config = getenv("XDG_CONFIG_HOME");
    return config && config[0] == '/' ? config : HomeFolder() + "/.config";
}

// XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute path, as user-dirs.dirs holds it.
std::string DesktopFolder() {
    std::ifstream dirs(ConfigFolder() + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_DESKTOP_DIR=\"";
    while (std::getline(dirs, line)) {
        // The prefix test comes first: an empty line fails it and so does not reach back(), which
        // needs a character.
        if (line.compare(0, prefix.size(), prefix) != 0 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0) return HomeFolder() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return HomeFolder() + "/Desktop";
}

bool HasControl(const std::string& text, bool allowLineBreaks) {
    // Read as unsigned, so the bytes of UTF-8 text from 0x80 up do not count as control
    // characters.
    for (unsigned char c : text) {
        if (allowLineBreaks && (c == '\n' || c == '\t' || c == '\r')) continue;
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// A value of type string: backslash and line breaks escaped.
std::string StringValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// One Exec argument: always quoted, the characters that quoting leaves
// special escaped, '%' doubled so it cannot be a field code. The result is
// then a string value, whose own escaping applies on top.
std::string ExecArgument(const std::string& argument) {
    // For a$b the quoting gives "a\$b", and StringValue makes that "a\\$b"; 5% becomes "5%%".
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return StringValue(quoted + "\"");
}

// The object ID goes before the title, so a second object with the same ID gets the same file
// name. <MY/APP> gives MY_APP, .x gives _x, and <> falls back to the title. The result is empty
// when neither yields a name.
std::string FileNameOf(const std::string& objectId, const std::string& title) {
    std::string name = objectId;
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') name = name.substr(1, name.size() - 2);
    if (name.empty()) name = title;
    for (char& c : name)
        if (c == '/' || (unsigned char)c < 0x20 || c == 0x7f) c = '_';
    if (!name.empty() && name[0] == '.') name[0] = '_';
    // Leaves room for the .desktop suffix within the usual limit of 255 bytes for a file name.
    if (name.size() > 200) name.resize(200);
    return name;
}

std::string RunningExecutable() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : "";
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The host program of EXENAME; the OS/2 name of this program means the
// running executable when no such host file exists.
std::string HostProgram(const std::string& hostPath) {
    struct stat st;
    if (stat(hostPath.c_str(), &st) == 0) return hostPath;
    // Running as /opt/dovrel, a missing /c/DOVREL.EXE is taken to mean /opt/dovrel. A name that is
    // just .exe is kept whole.
    std::string name = BaseName(hostPath);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
    std::string self = RunningExecutable();
    if (!self.empty() && strcasecmp(name.c_str(), BaseName(self).c_str()) == 0) return self;
    return hostPath;
}

std::optional<std::string> HostPathOf(const std::string& os2Path) {
    Os2Path resolved;
    if (ResolveOs2Path(os2Path.c_str(), &resolved) != NO_ERROR) return std::nullopt;
    return resolved.host;
}

// Starts at 1, as 0 would read as NULLHANDLE, the failure answer. The count begins again with each
// run.
std::atomic<HOBJECT> nextObject{1};

} // namespace

HOBJECT WinCreateObject(PCSZ className, PCSZ title, PCSZ setupText, PCSZ location, ULONG flags) {
    if (!className || strcasecmp(className, "WPProgram") != 0) return NULLHANDLE;
    if (!location || strcasecmp(location, "<WP_DESKTOP>") != 0) return NULLHANDLE;
    Setup setup = ParseSetup(setupText ? setupText : "");
    std::string name = title ? title : "";
    auto exe = setup.find("EXENAME");
    if (exe == setup.end() || exe->second.empty() || HasControl(name, true)) return NULLHANDLE;

    std::optional<std::string> program = HostPathOf(exe->second);
    if (!program) return NULLHANDLE;
    size_t slash = program->rfind('/');
    // A program directly under the root would otherwise leave an empty folder. The folder comes
    // from EXENAME's own path, so it stays the same when HostProgram turns to the running
    // executable.
    std::string folder = slash == 0 ? "/" : program->substr(0, slash);
    auto startup = setup.find("STARTUPDIR");
    if (startup != setup.end() && !startup->second.empty()) {
        std::optional<std::string> dir = HostPathOf(startup->second);
        if (!dir) return NULLHANDLE;
        folder = *dir;
    }
    std::string executable = HostProgram(*program);
    // Line breaks and tabs pass here because StringValue escapes them; it has no escape for other
    // control characters.
    if (HasControl(executable, true) || HasControl(folder, true)) return NULLHANDLE;

    std::string objectId = setup.count("OBJECTID") ? setup["OBJECTID"] : "";
    std::string fileName = FileNameOf(objectId, name);
    if (fileName.empty() || HasControl(objectId, false)) return NULLHANDLE;

    std::string text = "[Desktop Entry]\nType=Application\nName=" + StringValue(name.empty() ? fileName : name) +
                       "\nExec=" + ExecArgument(executable) + "\nPath=" + StringValue(folder) + "\nTerminal=false\n";
    if (!objectId.empty()) text += "X-Dovrel-ObjectId=" + StringValue(objectId) + "\n";

    std::string desktop = DesktopFolder();
    // Fails harmlessly when the folder exists. It makes only the last level of the path, so a
    // missing parent stays missing.
    mkdir(desktop.c_str(), 0755);
    int rc = platform::WriteFileAtomically(desktop + "/" + fileName + ".desktop", text, 0755, flags != CO_FAILIFEXISTS);
    return rc == 0 ? nextObject++ : NULLHANDLE;
}
