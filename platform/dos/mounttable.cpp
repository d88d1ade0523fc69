/*
 * Reads the host's mount table line by line into MountEntry records, from a path that tests can
 * replace under tableLock.
 */
#include "platform/dos/mounttable_p.h"
#include "platform/mountpoints.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace {

std::mutex tableLock;
std::string tablePath = "/proc/self/mountinfo";

// "\040" style escapes of the mount table.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            // The three digits are octal: "\040" is 32, a space.
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

} // namespace

void PlatformSetMountTableForTest(const char* path) {
    std::lock_guard<std::mutex> guard(tableLock);
    tablePath = path ? path : "/proc/self/mountinfo";
}

std::vector<MountEntry> ReadMountTable() {
    std::string path;
    {
        // Only the path is copied under the lock, so reading the file does not block others.
        std::lock_guard<std::mutex> guard(tableLock);
        path = tablePath;
    }
    std::vector<MountEntry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, devno, root, mountPoint, word;
        fields >> id >> parent >> devno >> root >> mountPoint;
        // A varying number of optional fields comes before the lone "-"; the file system type and
        // source follow it.
        while (fields >> word && word != "-") {}
        MountEntry entry;
        fields >> entry.fsType >> entry.source;
        entry.mountPoint = Unescape(mountPoint);
        // Lines too short to hold a mount point are dropped.
        if (!entry.mountPoint.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}
