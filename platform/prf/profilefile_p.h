// One profile file on disk and the image of it that every handle on it
// shares (layer-internal; the Prf* calls in profile.cpp use it).
//
// The image follows the file: before each use it is read again when another
// process replaced the file, unless it holds changes of its own. Flush merges
// those changes into the file as it is on disk at that moment and replaces
// the file atomically. All members lock the file's mutex; any thread may call.
#pragma once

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
    // folder is missing or the file cannot be read or set aside.
    static std::shared_ptr<ProfileFile> Open(const std::string& hostPath, bool writeThrough);

    std::optional<std::string> Query(const std::string& app, const std::string& key);
    // value: nullopt deletes the key. Returns false when a write-through flush failed.
    bool Write(const std::string& app, const std::string& key, std::optional<std::string> value);
    bool DeleteApplication(const std::string& app);
    // Stores the changes made since the last flush; true when there were none.
    bool Flush();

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
    bool FlushLocked();
    bool AfterWriteLocked();

    const std::string path_;
    const bool writeThrough_;
    std::mutex lock_;
    ProfileData base_;    // the file as last read or written
    ProfileData current_; // what the handles see
    Stamp stamp_;         // of the file base_ came from
    bool dirty_ = false;
};

} // namespace platform
