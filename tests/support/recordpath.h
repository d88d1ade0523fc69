// A record's path from the root without drive letter, as RecordPath gives
// it, for comparing in a test.
#pragma once

#include "panels/FileList.h"

#include <string>

inline std::string PathOf(const FileRecord* record) {
    char path[PathSize];
    return RecordPath(record, path, sizeof path) ? path : "";
}
