#include "fileops/TreeTally.h"

bool TallyEntry(TreeTally* tally, const FILEFINDBUFID* entry) {
    const bool link = entry->attrFile & FILE_LINK;
    if ((entry->attrFile & FILE_DIRECTORY) && !link) return true;
    if (entry->cLinks > 1 && !tally->multiplyNamed.emplace(entry->idVolume, entry->idFile).second) return false;
    tally->bytes += entry->cbFile;
    return false;
}

void TallyUnreadable(TreeTally* tally) { ++tally->unreadableDirectories; }
