/*
 * Finds the host file for a program name and checks that this host can run it. FindProgram
 * resolves a path directly, but searches PATH for a bare name, first as given and then in host
 * style; either way CheckExecutable has the last word.
 */
#include "platform/bseerr.h"
#include "platform/dossession.h"
#include "platform/drivemap.h"
#include "platform/proc/executable_p.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A drive letter alone makes a path: "C:EPM.EXE" is not bare.
bool IsBareName(const std::string& program) { return program.find_first_of(":\\/") == std::string::npos; }

// "EPM.EXE" -> "epm"; any other name in lower case as it is.
std::string HostStyleName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    size_t n = lower.size();
    // A name that is nothing but the extension keeps it: ".exe" has 4 characters, while "a.exe"
    // has 5 and becomes "a".
    if (n > 4 && (lower.compare(n - 4, 4, ".exe") == 0 || lower.compare(n - 4, 4, ".com") == 0)) lower.resize(n - 4);
    return lower;
}

bool FindOnPath(const std::string& name, std::string* host) {
    const char* path = getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t at = 0;
    // For "/a:/b" the position goes 0, 3, 6 and passes the size 5, which ends the loop after the
    // last folder.
    while (at <= folders.size()) {
        size_t end = folders.find(':', at);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(at, end - at);
        at = end + 1;
        // Relative entries are skipped along with empty ones, as both depend on the current
        // directory.
        if (folder.empty() || folder[0] != '/') continue;
        std::string candidate = folder + "/" + name;
        // An unusable file does not end the search; a later folder may hold one that runs.
        if (CheckExecutable(candidate) == NO_ERROR) {
            *host = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

APIRET CheckExecutable(const std::string& host) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    // Asks with the effective user and group, the ones that count when the file is executed.
    if (!S_ISREG(st.st_mode) || faccessat(AT_FDCWD, host.c_str(), X_OK, AT_EACCESS) != 0) return ERROR_BAD_EXE_FORMAT;
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ERROR_BAD_EXE_FORMAT;
    char magic[4] = {};
    ssize_t n = read(fd, magic, sizeof magic);
    close(fd);
    bool elf = n == 4 && memcmp(magic,
                                "\x7f"
                                "ELF",
                                4) == 0;
    bool script = n >= 2 && magic[0] == '#' && magic[1] == '!';
    return elf || script ? NO_ERROR : ERROR_BAD_EXE_FORMAT;
}

APIRET FindProgram(const std::string& program, std::string* host) {
    if (program.empty()) return ERROR_FILE_NOT_FOUND;
    if (!IsBareName(program)) {
        Os2Path path;
        if (APIRET rc = ResolveOs2Path(program.c_str(), &path)) return rc;
        if (APIRET rc = CheckExecutable(path.host)) return rc;
        *host = path.host;
        return NO_ERROR;
    }
    if (FindOnPath(program, host)) return NO_ERROR;
    std::string lower = HostStyleName(program);
    // A second search is pointless when the host-style name is the same text.
    if (lower != program && FindOnPath(lower, host)) return NO_ERROR;
    return ERROR_FILE_NOT_FOUND;
}

APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags) {
    if (!pszName || !pFlags) return ERROR_INVALID_PARAMETER;
    std::string host;
    if (APIRET rc = FindProgram(pszName, &host)) return rc;
    *pFlags = 0;
    return NO_ERROR;
}
