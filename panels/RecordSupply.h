// Records for a listing of unknown length, taken from the container in runs
// that double as the listing grows (from 100 up to 32,768), so that a large
// directory costs a few allocation messages rather than one per hundred
// entries: each is a round trip to the container's thread when the list is
// filled on a task thread. What is left of the last run is freed at the end.
#pragma once

#include "panels/FileList.h"

class RecordSupply {
public:
    RecordSupply(HWND container, USHORT recordExtraSize);
    // The record the next entry is filled into; null when the container
    // gives no records.
    FileRecord* Next();
    // The record from Next was kept: the following entry gets a fresh one.
    void Keep();
    // Frees the records not kept.
    void FreeRest();

private:
    HWND container;
    USHORT recordExtraSize;
    FileRecord* next;
    ULONG left; // records of the current run not yet kept, next included
    ULONG run;  // the size of the next run
};
