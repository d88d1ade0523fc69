/*
 * Keeps drive labels in a small text file under the user's configuration folder. Reading parses
 * the whole file into a map and writing replaces the whole file from one, so changing one label
 * means reading, editing and writing back the full map.
 */
#include "platform/bseerr.h"
#include "platform/dos/atomicfile_p.h"
#include "platform/dos/volumelabel_p.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string LabelFile() {
    const char* config = getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/dovrel/volumelabels";
}

} // namespace

VolumeLabels ParseVolumeLabels(const std::string& text) {
    VolumeLabels labels;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end - start >= 2 && text[start] >= 'A' && text[start] <= 'Z' && text[start + 1] == '=') {
            // The explicit length 2 keeps the NUL in the search set. The search may run past this
            // line or find nothing, hence the min: "C=AB\r\n" has end 5 and labelEnd 4, giving
            // "AB".
            size_t labelEnd = text.find_first_of(std::string("\0\r", 2), start + 2);
            labels[text[start]] = text.substr(start + 2, std::min(labelEnd, end) - start - 2);
        }
        start = end + 1;
    }
    return labels;
}

std::string FormatVolumeLabels(const VolumeLabels& labels) {
    std::string text;
    for (const auto& [letter, label] : labels) {
        text += letter;
        text += '=';
        // Written unescaped: a newline, CR or NUL inside a label would end it when parsed again.
        text += label;
        text += '\n';
    }
    return text;
}

VolumeLabels ReadVolumeLabels() {
    std::ifstream in(LabelFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return ParseVolumeLabels(text.str());
}

APIRET WriteVolumeLabels(const VolumeLabels& labels) {
    std::string path = LabelFile();
    std::string folder = path.substr(0, path.find_last_of('/'));
    // mkdir makes one level, so the parent comes first. Results are ignored because existing
    // folders are normal.
    mkdir(folder.substr(0, folder.find_last_of('/')).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    int rc = platform::WriteFileAtomically(path, FormatVolumeLabels(labels), 0644);
    if (rc == 0) return NO_ERROR;
    return rc == EACCES || rc == EPERM ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
}
