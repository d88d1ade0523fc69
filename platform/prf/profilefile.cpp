/*
 * Keeps a profile in memory as two copies, base_ as last read or stored and current_ with the
 * changes made since, so that a store can tell our changes from those of other processes. Queries
 * and writes first call RefreshLocked, which compares the file's stamp with stamp_ and reads the
 * file again when they differ. Writes then change current_ and set dirty_; FlushLocked merges and
 * stores, at once for a write-through profile and otherwise when Flush is called. The methods
 * ending in Locked expect the caller to hold lock_, which is not recursive, so they must not call
 * the public ones.
 */
#include "platform/bseerr.h"
#include "platform/dos/atomicfile_p.h"
#include "platform/dos/errnomap_p.h"
#include "platform/prf/profilefile_p.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool ReadWholeFile(const std::string& path, std::string& out, int& error) {
    out.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal can interrupt read before any data arrives; that is no failure, so the read is
        // repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, size_t(n));
    }
    close(fd);
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link counts as existing and its name as taken.
    return lstat(path.c_str(), &st) == 0;
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes mean that the file system or the kernel does not know the flag; any other
    // failure is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    return !Exists(to) && rename(from.c_str(), to.c_str()) == 0;
}

const std::string* Find(const ProfileData& data, const std::string& app, const std::string& key) {
    auto group = data.find(app);
    if (group == data.end()) return nullptr;
    auto entry = group->second.find(key);
    return entry == group->second.end() ? nullptr : &entry->second;
}

// Applies what changed from base to current onto disk: keys deleted since
// base go, keys set or changed since base take our value, the rest of disk
// (another process's changes) stays.
void ApplyChanges(const ProfileData& base, const ProfileData& current, ProfileData& disk) {
    // With a=1, b=2 in base, a=1, b=3 in current and a=9, b=2, c=4 on disk, the result is a=9,
    // b=3, c=4. A key we deleted goes even if another process has changed its value.
    for (const auto& [app, keys] : base)
        for (const auto& [key, value] : keys) {
            auto group = disk.find(app);
            if (Find(current, app, key) || group == disk.end()) continue;
            group->second.erase(key);
            if (group->second.empty()) disk.erase(group);
        }
    for (const auto& [app, keys] : current)
        for (const auto& [key, value] : keys) {
            const std::string* before = Find(base, app, key);
            if (!before || *before != value) disk[app][key] = value;
        }
}

// Once a run for each file: a copy that is still running keeps its lock.
void RemoveLeftoversOnce(const std::string& path) {
    static std::mutex lock;
    static std::set<std::string> cleaned;
    std::lock_guard guard(lock);
    if (cleaned.insert(path).second) RemoveStaleTemporaries(path);
}

} // namespace

bool ProfileFile::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::shared_ptr<ProfileFile> ProfileFile::Open(const std::string& hostPath, bool writeThrough, APIRET* why) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<ProfileFile> file(new ProfileFile(hostPath, writeThrough));
    size_t slash = hostPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : hostPath.substr(0, slash == 0 ? 1 : slash);
    struct stat st;
    *why = ERROR_PATH_NOT_FOUND;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    RemoveLeftoversOnce(hostPath);
    *why = ERROR_READ_FAULT;
    if (!file->ReadDisk(file->base_, file->stamp_)) return nullptr;
    *why = NO_ERROR;
    file->current_ = file->base_;
    return file;
}

ProfileFile::Stamp ProfileFile::CurrentStamp() const {
    Stamp stamp;
    struct stat st;
    // A file that stat cannot reach gives the default stamp with exists false, so its appearing or
    // vanishing also counts as a change.
    if (stat(path_.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    return stamp;
}

bool ProfileFile::ReadDisk(ProfileData& data, Stamp& stamp) const {
    data.clear();
    // Taken before the contents are read: if the file is replaced in between, the older stamp no
    // longer matches and the next refresh reads again. Taken afterwards, it would hide that
    // change.
    stamp = CurrentStamp();
    if (!stamp.exists) return true;
    std::string text;
    int error = 0;
    // ENOENT means the file vanished after the stamp was taken, which is an empty profile and no
    // error.
    if (!ReadWholeFile(path_, text, error)) return error == ENOENT;
    if (ParseProfile(text, data)) return true;
    // Never drop a file we cannot read: keep it under another name, start empty.
    data.clear();
    if (!SetAside()) return false;
    stamp = CurrentStamp();
    return true;
}

bool ProfileFile::SetAside() const {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path_ + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
        // The names tried are path.damaged, path.damaged-2 and so on up to -999; EEXIST from the
        // rename moves on to the next one.
        if (RenameNoReplace(path_, aside)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

void ProfileFile::RefreshLocked() {
    // An image with unstored changes is not read again, as that would drop them; FlushLocked
    // merges the file's newer contents instead.
    if (dirty_ || CurrentStamp() == stamp_) return;
    ProfileData disk;
    Stamp stamp;
    if (!ReadDisk(disk, stamp)) return; // keep what we have; the file is unreadable now
    base_ = disk;
    current_ = std::move(disk);
    stamp_ = stamp;
}

// Each early return on failure leaves dirty_ and current_ alone, so the changes remain in the
// image and a later flush tries them again.
APIRET ProfileFile::FlushLocked() {
    if (!dirty_) return NO_ERROR;
    ProfileData merged = current_;
    if (!(CurrentStamp() == stamp_)) {
        // Another process replaced the file: apply only our own changes to it.
        Stamp stamp;
        // merged now holds the disk's contents in place of ours, ready for ApplyChanges to put our
        // changes on top.
        if (!ReadDisk(merged, stamp)) return ERROR_READ_FAULT;
        ApplyChanges(base_, current_, merged);
    }
    // A read-only file keeps its contents, as the layer's files do; an existing
    // file keeps its permissions.
    struct stat st;
    mode_t mode = 0644;
    if (stat(path_.c_str(), &st) == 0) {
        // The atomic write replaces the file rather than writing into it, so the file's own
        // permission would not stop it; hence the explicit test of the owner's write bit.
        if (!(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
        mode = st.st_mode & 07777;
    }
    if (int error = WriteFileAtomically(path_, SerialiseProfile(merged), mode)) return ApiretFromErrno(error);
    // The merged data becomes both copies, so the handles now also see what other processes had
    // written.
    base_ = merged;
    current_ = std::move(merged);
    stamp_ = CurrentStamp();
    dirty_ = false;
    return NO_ERROR;
}

APIRET ProfileFile::AfterWriteLocked() {
    dirty_ = true;
    return writeThrough_ ? FlushLocked() : NO_ERROR;
}

std::optional<std::string> ProfileFile::Query(const std::string& app, const std::string& key) {
    std::lock_guard guard(lock_);
    RefreshLocked();
    auto group = current_.find(app);
    if (group == current_.end()) return std::nullopt;
    auto entry = group->second.find(key);
    if (entry == group->second.end()) return std::nullopt;
    return entry->second;
}

APIRET ProfileFile::Write(const std::string& app, const std::string& key, std::optional<std::string> value) {
    std::lock_guard guard(lock_);
    RefreshLocked();
    if (value) {
        current_[app][key] = std::move(*value);
    } else {
        auto group = current_.find(app);
        // Deleting what is not there leaves dirty_ unset and so causes no store.
        if (group == current_.end() || !group->second.erase(key)) return NO_ERROR;
        // An application without keys does not exist in the text form, so the image drops it as
        // well.
        if (group->second.empty()) current_.erase(group);
    }
    return AfterWriteLocked();
}

APIRET ProfileFile::DeleteApplication(const std::string& app) {
    std::lock_guard guard(lock_);
    RefreshLocked();
    if (!current_.erase(app)) return NO_ERROR;
    return AfterWriteLocked();
}

APIRET ProfileFile::Flush() {
    std::lock_guard guard(lock_);
    return FlushLocked();
}

} // namespace platform
