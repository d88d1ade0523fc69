// Ordering the file list's records by a sort type with the keys of each
// record prepared once: the directory-first rank, then the first 16 bytes of
// the folded form of the name or extension (SortViews.h), the size, or the
// last-write stamp. A plain ASCII text is folded here, byte for byte; only
// a text with other characters asks the layer. A pair is compared by its
// keys alone unless both folded texts run past 16 bytes
// and agree that far; only then does the comparator of the sort type
// (SortViews.h) decide. Records that compare equal keep their order, so the
// result is the order a stable sort with the comparator gives, at a fraction
// of its cost on a large list (each comparison touches two small keys held
// together, not two records far apart in memory).
#pragma once

#include "panels/FileList.h"

// The order of the FileRecords records[0..count) by a sort type 1..8
// (SortViews.h): order[i] is the index of the record that comes i-th. Any
// other sort type keeps them as they are (order[i] = i).
void OrderRecords(const PRECORDCORE* records, ULONG* order, ULONG count, ULONG sortType);
