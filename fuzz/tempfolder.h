// A folder of the fuzz target's own for the files its parser reads, in
// TMPDIR (tools/fuzz-all.sh points it into the run's folder, which goes with
// the run) or else /tmp.
#pragma once

#include <cstdlib>
#include <string>

inline std::string MakeTempFolder(const char* what) {
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/dovrel-fuzz-" + what + "-XXXXXX";
    if (!mkdtemp(folder.data())) abort();
    return folder;
}
