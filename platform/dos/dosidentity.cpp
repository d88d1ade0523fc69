#include "platform/dosidentity.h"

#include "platform/bseerr.h"
#include "platform/drivemap.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
};

// The object a host path leads to, links followed; false when there is none.
bool IdentityOf(const std::string& host, Identity* out) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return false;
    out->device = st.st_dev;
    out->inode = st.st_ino;
    return true;
}

bool operator==(const Identity& a, const Identity& b) { return a.device == b.device && a.inode == b.inode; }

std::string Parent(const std::string& host) {
    size_t slash = host.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return host.substr(0, slash);
}

// The host path of the deepest ancestor of host (host itself included) that
// exists, with every link on the way resolved.
std::string DeepestExistingReal(std::string host) {
    char real[PATH_MAX];
    for (;;) {
        if (realpath(host.c_str(), real)) return real;
        if (host == "/") return "/";
        host = Parent(host);
    }
}

} // namespace

APIRET DosQuerySameObject(PCSZ first, PCSZ second, BOOL* same) {
    *same = FALSE;
    Os2Path a, b;
    if (APIRET rc = ResolveOs2Path(first, &a)) return rc;
    if (APIRET rc = ResolveOs2Path(second, &b)) return rc;
    Identity ia, ib;
    *same = IdentityOf(a.host, &ia) && IdentityOf(b.host, &ib) && ia == ib;
    return NO_ERROR;
}

APIRET DosQueryPathInside(PCSZ path, PCSZ directory, BOOL* inside) {
    *inside = FALSE;
    Os2Path p, d;
    if (APIRET rc = ResolveOs2Path(path, &p)) return rc;
    if (APIRET rc = ResolveOs2Path(directory, &d)) return rc;
    Identity tree;
    if (!IdentityOf(d.host, &tree)) return NO_ERROR;
    // The real path has no links left, so its ancestors by text are its
    // ancestors on the host.
    for (std::string at = DeepestExistingReal(p.host);; at = Parent(at)) {
        Identity here;
        if (IdentityOf(at, &here) && here == tree) {
            *inside = TRUE;
            return NO_ERROR;
        }
        if (at == "/") return NO_ERROR;
    }
}
