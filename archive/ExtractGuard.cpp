#include "archive/ExtractGuard.h"

#include "archive/ZipArguments.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"

#include <vector>

namespace {

// The folder parts of a member's path as the unarchiver writes it: "/",
// "\", empty, "." and ".." parts dropped, the last part (the member
// itself) left out.
std::vector<std::string> FolderParts(const std::string& member) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i <= member.size(); ++i) {
        if (i < member.size() && member[i] != '/' && member[i] != '\\') {
            part += member[i];
            continue;
        }
        if (i < member.size() && !part.empty() && part != "." && part != "..") parts.push_back(part);
        part.clear();
    }
    return parts;
}

} // namespace

bool PassesThroughLink(PCSZ target, const std::string& member) {
    std::string path = target;
    for (const std::string& part : FolderParts(member)) {
        if (path.back() != '\\') path += '\\';
        path += part;
        FILESTATUS3 status;
        APIRET rc = DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status);
        if (rc == ERROR_FILENAME_EXCED_RANGE) return true;
        if (rc != NO_ERROR) return false; // nothing on the way from here on
        if (status.attrFile & FILE_LINK) return true;
    }
    return false;
}

bool ListedNamePassesThroughLink(PCSZ target, const char* listed) {
    std::string stored = StoredMemberName(listed);
    return PassesThroughLink(target, stored) || (stored != listed && PassesThroughLink(target, listed));
}
