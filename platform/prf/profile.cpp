// Prf* calls: handle table, name resolution and the byte-level semantics of
// the queries; the files themselves are ProfileFile's.
#include "platform/profile.h"

#include "platform/bseerr.h"
#include "platform/doschars.h"
#include "platform/drivemap.h"
#include "platform/prf/profilefile_p.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace {

using platform::ProfileFile;

// Two kinds of ownership meet here: handles and user keep an image alive, while files only
// observes it, so an image goes away with its last owner and a later open reads the file afresh.
// lock guards all four fields.
struct Registry {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<ProfileFile>> files; // by canonical host path
    std::map<HINI, std::shared_ptr<ProfileFile>> handles;
    std::shared_ptr<ProfileFile> user;
    HINI next = 1;
};

// Why the last close or write of this thread did not store (0 when it did).
thread_local APIRET lastStoreError = NO_ERROR;

// A function-local static is built on first use, and C++ makes that first call safe when several
// threads race for it.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The host path of a profile name: a bare name lives in the current
// directory of the default drive.
APIRET ProfileHostPath(PCSZ name, std::string& out) {
    if (!name || !*name) return ERROR_INVALID_NAME;
    Os2Path path;
    if (APIRET rc = ResolveOs2Path(name, &path)) return rc;
    out = path.host;
    return NO_ERROR;
}

// One image per file, whatever path names it: resolve links in the folder
// and in the file itself.
std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    // A file that does not exist yet cannot be resolved, so only its folder is, and the last part
    // is put back. For "/new.ini" slash is 0, the folder is "/", and base is dropped to avoid
    // "//new.ini".
    size_t slash = path.rfind('/');
    std::string folder = path.substr(0, slash == 0 ? 1 : slash);
    if (!realpath(folder.c_str(), resolved)) return path;
    std::string base = resolved;
    return (base == "/" ? "" : base) + path.substr(slash);
}

std::string UserProfilePath() {
    const char* config = getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative XDG_CONFIG_HOME is ignored in favour of HOME.
    if (config && config[0] == '/') {
        folder = config;
    } else {
        const char* home = getenv("HOME");
        folder = std::string(home ? home : "") + "/.config";
    }
    // The results are not checked because a folder that is already there also fails; a folder
    // still missing shows up when the profile is opened.
    mkdir(folder.c_str(), 0700);
    folder += "/dovrel";
    mkdir(folder.c_str(), 0700);
    return folder + "/user.ini";
}

// Returns an owning pointer, so a query or write in progress keeps its image even if another
// thread closes the handle meanwhile. Null means an unknown handle or a user profile that did not
// open.
std::shared_ptr<ProfileFile> FileOf(HINI hini) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    if (hini == HINI_USERPROFILE) {
        APIRET why = NO_ERROR;
        // Opened on first use with write-through; after a failure user stays null and the next
        // call tries again.
        if (!registry.user) registry.user = ProfileFile::Open(UserProfilePath(), true, &why);
        // Copied only when set, so that a mere lookup does not wipe the error kept for
        // PrfQueryStoreError.
        if (why) lastStoreError = why;
        return registry.user;
    }
    auto found = registry.handles.find(hini);
    return found == registry.handles.end() ? nullptr : found->second;
}

} // namespace

HINI PrfOpenProfile(HAB, PCSZ name) {
    std::string path;
    if (APIRET rc = ProfileHostPath(name, path)) {
        lastStoreError = rc;
        return NULLHANDLE;
    }
    path = Canonical(path);
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // The lookup adds an empty entry for a new path, which is why a failed open erases it again.
    // An expired entry gives null and is opened anew.
    std::shared_ptr<ProfileFile> file = registry.files[path].lock();
    if (!file) {
        file = ProfileFile::Open(path, false, &lastStoreError);
        if (!file) {
            registry.files.erase(path);
            return NULLHANDLE;
        }
        registry.files[path] = file;
    }
    HINI hini = registry.next++;
    registry.handles[hini] = file;
    lastStoreError = NO_ERROR;
    return hini;
}

BOOL PrfCloseProfile(HINI hini) {
    Registry& registry = TheRegistry();
    // The flush happens under the registry lock so that an open racing with
    // the last close never reads the file before these changes are in it.
    std::lock_guard guard(registry.lock);
    auto found = registry.handles.find(hini);
    if (found == registry.handles.end()) {
        lastStoreError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    // Ownership moves out before the entry is erased, so the image survives for the flush. The
    // handle is gone even when that flush fails.
    std::shared_ptr<ProfileFile> file = std::move(found->second);
    registry.handles.erase(found);
    lastStoreError = file->Flush();
    // Copied because Path() refers into the image, which the reset may destroy.
    std::string path = file->Path();
    file.reset();
    if (registry.files[path].expired()) registry.files.erase(path);
    return lastStoreError == NO_ERROR ? TRUE : FALSE;
}

ULONG PrfQueryProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ defaultText, PVOID buffer, ULONG size) {
    std::shared_ptr<ProfileFile> file = FileOf(hini);
    if (!file || !app || !key || !buffer) return 0;
    std::optional<std::string> value = file->Query(app, key);
    std::string text;
    if (value)
        text = value->substr(0, value->find('\0'));
    else if (defaultText)
        text = defaultText;
    else
        return 0;
    // Must come before size - 1, which would wrap for an unsigned 0. With "abc" and size 3, two
    // characters and the NUL are stored and 3 is returned.
    if (size == 0) return 0;
    size_t n = platform::FitChars(text.data(), text.size(), size - 1);
    memcpy(buffer, text.data(), n);
    static_cast<char*>(buffer)[n] = '\0';
    return ULONG(n + 1);
}

BOOL PrfQueryProfileData(HINI hini, PCSZ app, PCSZ key, PVOID buffer, PULONG size) {
    std::shared_ptr<ProfileFile> file = FileOf(hini);
    if (!size) return FALSE;
    std::optional<std::string> value;
    if (file && app && key) value = file->Query(app, key);
    // A null buffer is accepted only with *size 0; then an empty value still answers TRUE.
    if (!value || (!buffer && *size)) {
        *size = 0;
        return FALSE;
    }
    // A 5-byte value with *size 3 copies 3 bytes, sets *size to 3 and answers FALSE.
    size_t n = std::min<size_t>(value->size(), *size);
    if (n) memcpy(buffer, value->data(), n);
    *size = ULONG(n);
    return n == value->size() ? TRUE : FALSE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ app, PCSZ key, PULONG size) {
    std::shared_ptr<ProfileFile> file = FileOf(hini);
    if (!size) return FALSE;
    std::optional<std::string> value;
    if (file && app && key) value = file->Query(app, key);
    *size = value ? ULONG(value->size()) : 0;
    // The result tells an empty value (TRUE, 0) from a missing key (FALSE, 0).
    return value ? TRUE : FALSE;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ text) {
    // The NUL is counted, so "abc" stores 4 bytes. A null text passes on as null data and deletes
    // the key.
    return PrfWriteProfileData(hini, app, key, const_cast<char*>(text), text ? ULONG(strlen(text) + 1) : 0);
}

BOOL PrfWriteProfileData(HINI hini, PCSZ app, PCSZ key, PVOID data, ULONG size) {
    std::shared_ptr<ProfileFile> file = FileOf(hini);
    if (!file || !app) return FALSE;
    // The key is tested first, so a null key removes the application whatever data holds. Non-null
    // data with size 0 stores an empty value, which is not a deletion.
    if (!key)
        lastStoreError = file->DeleteApplication(app);
    else if (!data)
        lastStoreError = file->Write(app, key, std::nullopt);
    else
        lastStoreError = file->Write(app, key, std::string(static_cast<const char*>(data), size));
    return lastStoreError == NO_ERROR ? TRUE : FALSE;
}

// Reading does not clear the code; it stays until a later call on the same thread sets it.
APIRET PrfQueryStoreError() { return lastStoreError; }
