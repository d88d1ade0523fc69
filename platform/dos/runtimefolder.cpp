/*
 * Chooses and creates the user's runtime folder, returning its path only if the checks pass.
 */
#include "platform/dos/runtimefolder_p.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

std::string RuntimeFolder() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    std::string folder;
    if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        folder = std::string(runtime) + "/dovrel";
    else
        folder = "/tmp/dovrel-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    // An existing folder makes mkdir fail harmlessly; lstat does not follow links, so a link is
    // refused.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return "";
    return folder;
}
