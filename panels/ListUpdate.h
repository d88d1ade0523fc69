// Bringing a file list up to date with its directory without filling it
// again, after the directory changed behind the program's back. Records of
// entries that went are removed, entries that came get records at their
// place in the list's sort, and entries whose size, time or attributes
// changed have their record rewritten where it is; every other record stays
// as it was, and so do the selection and the cursor (the cursor moves to a
// neighbour only when its own record goes). An entry that turned from a
// file into a directory or back goes and comes as a new record.
//
// Like Fill, every container access is a message; unlike Fill, the list
// must not be filled, sorted or walked by another thread meanwhile.
#pragma once

#include "panels/FileList.h"

struct ListUpdateCounts {
    ULONG removed;
    ULONG added;
    ULONG changed;
};

// Compares every entry of the directory, read through the attribute
// filter, with the records; notShown and listingError then say what a
// Fill would. A directory that cannot be read keeps only its ".." record.
ListUpdateCounts UpdateWholeList(FileList* list, ULONG attributeFilter);

// Compares only the entries of these names with their records: count
// names, each with its NUL, one after another, as the directory names them.
// A name whose entry is gone, or that the filter hides now, loses its
// record. A name whose path would pass the limit makes it a whole update,
// so that notShown stays right.
ListUpdateCounts UpdateNamedEntries(FileList* list, ULONG attributeFilter, const char* names, ULONG count);
