// CopyTree: one directory copied as a whole tree, from its plan (TreePlan.h)
// taken when the operation began.
//
// The target directory is made first, then every planned directory in
// pre-order with its files. Hidden and system entries are copied like any
// other (on this host every dot-directory is hidden, and a copy without .git
// or .config would not be the copy the user asked for). A symbolic link is
// copied as a link with its target text unchanged and is never entered,
// whether it leads to a file or a directory, dangling or not. Files are
// copied as DosCopy copies, each whole or not at all; small ones several
// side by side. The copy goes down both trees by open directories
// (DirectoryListing.h), one name at a time, so it copies what lies below
// the copied directory however long its paths grow.
//
// Nothing stops the copy but a cancellation: a file that cannot be read or
// written, a subdirectory that cannot be made, opened or listed, a
// directory nested deeper than the plan allows: each is counted in the
// failures, named by its whole path, with nothing below it, and the copy
// goes on with the rest.
#pragma once

#include "fileops/CopyProgress.h"
#include "fileops/OperationFailures.h"
#include "fileops/TreePlan.h"

// Copies the planned tree to target, which must not exist yet. Returns 0
// when target was made (what failed inside is in failures), or the code
// with which target could not be made; then nothing was copied.
APIRET CopyTree(const TreePlan* plan, const char* target, OperationFailures* failures, CopyProgress* progress);
