#include "fileops/CopyTree.h"

#include "fileops/DirectoryListing.h"
#include "panels/PathText.h"
#include "platform/bseerr.h"
#include "platform/doscopy.h"
#include "platform/dosfile.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One directory of the walk: where its paths end in the walk's buffers and
// the subdirectories still to be walked.
struct Level {
    size_t sourceLength;
    size_t targetLength;
    std::vector<std::string> subdirectories;
    size_t next = 0;
};

struct TreeWalk {
    char source[CCHMAXPATH + 1]; // the directory being walked
    char target[CCHMAXPATH + 1]; // its copy
    std::vector<Level> levels;
    std::unique_ptr<char[]> buffer;
    OperationFailures* failures;
    CopyProgress* progress;
};

bool IsDirectory(const FILEFINDBUFID& e) { return (e.attrFile & FILE_DIRECTORY) && !(e.attrFile & FILE_LINK); }

// Where a failure is named when its path could not even be built.
std::string Joined(const char* directory, const char* name) { return std::string(directory) + "\\" + name; }

// Joins name to both buffers' directories into source and target.
APIRET JoinBoth(const TreeWalk& w, const char* name, char* source, char* target) {
    if (APIRET rc = JoinPath(source, w.source, name)) return rc;
    return JoinPath(target, w.target, name);
}

void CopyFile(TreeWalk& w, const FILEFINDBUFID& e) {
    char source[CCHMAXPATH + 1], target[CCHMAXPATH + 1];
    if (APIRET rc = JoinBoth(w, e.achName, source, target)) {
        NoteFailureCode(w.failures, Joined(w.target, e.achName).c_str(), rc);
        return;
    }
    ProgressBeforeFile(w.progress, e.cbFile);
    if (APIRET rc = DosCopy(source, target, 0)) {
        NoteFailureCode(w.failures, source, rc);
        return;
    }
    ProgressDone(w.progress, 1, e.cbFile);
}

// Copies the files and links of the directory in the buffers and notes its
// subdirectories in its level.
void CopyLevelFiles(TreeWalk& w) {
    const size_t at = w.levels.size() - 1;
    APIRET rc = ListDirectory(w.source, w.buffer.get(), [&](const FILEFINDBUFID& e) {
        if (IsDirectory(e)) {
            w.levels[at].subdirectories.push_back(e.achName);
            return true;
        }
        if (CopyMoveCancelled()) return false;
        CopyFile(w, e);
        return true;
    });
    if (rc) NoteFailureCode(w.failures, w.source, rc);
}

void Enter(TreeWalk& w) {
    w.levels.push_back(Level{strlen(w.source), strlen(w.target), {}});
    CopyLevelFiles(w);
}

// Makes the next subdirectory of the deepest level and enters it; false
// when the level has none left.
bool Descend(TreeWalk& w) {
    Level& level = w.levels.back();
    if (level.next == level.subdirectories.size()) return false;
    const std::string& name = level.subdirectories[level.next++];
    w.source[level.sourceLength] = '\0';
    w.target[level.targetLength] = '\0';
    char source[CCHMAXPATH + 1], target[CCHMAXPATH + 1];
    if (APIRET rc = JoinBoth(w, name.c_str(), source, target)) {
        NoteFailureCode(w.failures, Joined(w.target, name.c_str()).c_str(), rc);
        return true;
    }
    if (w.levels.size() == MaxTreeDepth) {
        NoteFailure(w.failures, source, "nested more than 100 levels deep: not copied");
        return true;
    }
    if (APIRET rc = DosCreateDir(target, nullptr)) {
        NoteFailureCode(w.failures, target, rc);
        return true;
    }
    strcpy(w.source, source);
    strcpy(w.target, target);
    Enter(w);
    return true;
}

} // namespace

APIRET CopyTree(const char* source, const char* target, OperationFailures* failures, CopyProgress* progress) {
    if (APIRET rc = DosCreateDir(target, nullptr)) return rc;
    TreeWalk w;
    strcpy(w.source, source);
    strcpy(w.target, target);
    w.levels.reserve(MaxTreeDepth);
    w.buffer.reset(new char[ListingBufferSize]);
    w.failures = failures;
    w.progress = progress;
    Enter(w);
    while (!w.levels.empty() && !CopyMoveCancelled())
        if (!Descend(w)) w.levels.pop_back();
    return NO_ERROR;
}
