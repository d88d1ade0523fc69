/*
 * Adds up file sizes, using multiplyNamed to recognise a file met again under another name, both
 * within one tally and when two are merged.
 */
#include "fileops/TreeTally.h"

bool TallyEntry(TreeTally* tally, const FILEFINDBUFID* entry) {
    const bool link = entry->attrFile & FILE_LINK;
    if ((entry->attrFile & FILE_DIRECTORY) && !link) return true;
    if (entry->cLinks > 1 &&
        !tally->multiplyNamed.emplace(std::make_pair(entry->idVolume, entry->idFile), entry->cbFile).second)
        return false;
    tally->bytes += entry->cbFile;
    return false;
}

void TallyUnreadable(TreeTally* tally) { ++tally->unreadableDirectories; }

void MergeTally(TreeTally* into, const TreeTally& from) {
    // With a 500-byte file in both tallies, the sum holds 1000 for it until the loop takes 500
    // back.
    into->bytes += from.bytes;
    into->unreadableDirectories += from.unreadableDirectories;
    // A file the other walk counted under another name is taken back once.
    for (const auto& [file, size] : from.multiplyNamed)
        if (!into->multiplyNamed.emplace(file, size).second) into->bytes -= size;
}
