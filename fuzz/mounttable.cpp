// The host's mount table, read from a file of the input: any text gives at
// most one entry a line, and the mount points read from it, escaped again
// as the kernel escapes them and read once more, come back the same.
#include "fuzz/tempfolder.h"
#include "platform/dos/mounttable_p.h"
#include "platform/mountpoints.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string tablePath;

void WriteTable(const std::string& text) {
    FILE* file = fopen(tablePath.c_str(), "wb");
    if (!file || fwrite(text.data(), 1, text.size(), file) != text.size() || fclose(file) != 0) abort();
}

// Every byte the table's reader would split at, and the backslash, as an
// octal escape. A NUL stays as it is: the kernel never writes one, and the
// reader takes "\000" as written.
std::string Escaped(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c == ' ' || (c >= '\t' && c <= '\r') || c == '\\') {
            char escape[5];
            snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tablePath = MakeTempFolder("mounttable") + "/mountinfo";
    PlatformSetMountTableForTest(tablePath.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    WriteTable(text);
    std::vector<MountEntry> entries = ReadMountTable();
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (entries.size() > lines) abort();
    std::string again;
    for (const MountEntry& entry : entries) again += "1 1 0:1 / " + Escaped(entry.mountPoint) + " rw - ext4 none rw\n";
    WriteTable(again);
    std::vector<MountEntry> reread = ReadMountTable();
    if (reread.size() != entries.size()) abort();
    for (size_t i = 0; i < entries.size(); ++i)
        if (reread[i].mountPoint != entries[i].mountPoint) abort();
    return 0;
}
