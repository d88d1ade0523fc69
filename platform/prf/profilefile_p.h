// One profile file on disk and the image of it that every handle on it
// shares (layer-internal; the Prf* calls in profile.cpp use it).
//
// The image follows the file: before each use it is read again when another
// process replaced the file, unless it holds changes of its own. Flush merges
// those changes into the file as it is on disk at that moment and replaces
// the file atomically. All members lock the file's mutex; any thread may call.
//
// The first open of a path in a run removes the temporary files that writers
// no longer running left beside it (a save killed half-way); the writers'
// locks tell them apart from a save in progress (dos/atomicfile_p.h).
#pragma once

#include "platform/os2def.h"
#include "platform/prf/profileformat_p.h"

#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

class ProfileFile {
public:
    // Reads the file (a missing file is an empty profile). Fails when the
    // folder is missing (ERROR_PATH_NOT_FOUND in *why) or the file cannot be
    // read or set aside (ERROR_READ_FAULT).
    static std::shared_ptr<ProfileFile> Open(const std::string& hostPath, bool writeThrough, APIRET* why);

    std::optional<std::string> Query(const std::string& app, const std::string& key);
    // value: nullopt deletes the key. Returns the failure of a write-through
    // flush, else 0.
    APIRET Write(const std::string& app, const std::string& key, std::optional<std::string> value);
    APIRET DeleteApplication(const std::string& app);
    // Stores the changes made since the last flush (0 when there were none),
    // or answers why it could not: ERROR_ACCESS_DENIED for a read-only file,
    // ERROR_READ_FAULT when the file changed on disk and cannot be read, or
    // the code of the host's failure to write.
    APIRET Flush();

    const std::string& Path() const { return path_; }

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };

    ProfileFile(std::string path, bool writeThrough) : path_(std::move(path)), writeThrough_(writeThrough) {}
    // Reads the file into data and stamp; false when unreadable and not set aside.
    bool ReadDisk(ProfileData& data, Stamp& stamp) const;
    bool SetAside() const;
    Stamp CurrentStamp() const;
    void RefreshLocked();
    APIRET FlushLocked();
    APIRET AfterWriteLocked();

    const std::string path_;
    const bool writeThrough_;
    std::mutex lock_;
    ProfileData base_;    // the file as last read or written
    ProfileData current_; // what the handles see
    Stamp stamp_;         // of the file base_ came from
    bool dirty_ = false;
};

} // namespace platform
