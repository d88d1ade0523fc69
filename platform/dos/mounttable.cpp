#include "platform/dos/mounttable_p.h"
#include "platform/mountpoints.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace {

std::mutex tableLock;
std::string tablePath = "/proc/self/mountinfo";

// The byte of an escape of three octal digits at text ("\040"), or 0 when
// none begins there: a digit missing, or a value past a byte's. "\000"
// stands for the NUL, which no path holds, and counts as none too.
int EscapedByte(const char* text) {
    if (text[0] != '\\') return 0;
    int value = 0;
    for (int i = 1; i <= 3; ++i) {
        if (text[i] < '0' || text[i] > '7') return 0;
        value = value * 8 + (text[i] - '0');
    }
    return value <= 0377 ? value : 0;
}

} // namespace

std::string UnescapedMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (int byte = EscapedByte(field.c_str() + i)) {
            out += char(byte);
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

void PlatformSetMountTableForTest(const char* path) {
    std::lock_guard<std::mutex> guard(tableLock);
    tablePath = path ? path : "/proc/self/mountinfo";
}

std::vector<MountEntry> ReadMountTable() {
    std::string path;
    {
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
        while (fields >> word && word != "-") {}
        MountEntry entry;
        fields >> entry.fsType >> entry.source;
        entry.mountPoint = UnescapedMountField(mountPoint);
        if (!entry.mountPoint.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}
