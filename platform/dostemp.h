// Private temporary files of the running copy: the list files, listings
// and extracted members that started programs read and write.
//
// What the program may rely on:
// - The files live in a folder of this process's own, made at the first
//   use inside the user's runtime folder ($XDG_RUNTIME_DIR/dovrel, else
//   /tmp/dovrel-UID) with access for this user only, and removed with its
//   files when the process ends (returning from main, exit or
//   quick_exit). A folder that a copy left behind because it was killed is removed by the next
//   copy that makes its own: every copy holds a lock in its folder for its
//   whole life, which tells a running copy's folder from a dead one's. A
//   process made by fork is a copy of its own, with a folder of its own.
// - DosCreateTempFile makes a new, empty file whose name no other use had:
//   "dv", a number and the suffix (".txt" keeps a member's extension; ""
//   gives none), open for reading and writing (deny none). pszName gets
//   its name, the host path of the file: a started program gets it as it
//   is in a parameter text (write it with PlatformQuoteArgument), and the
//   process service takes it for a file argument, as it takes a drive
//   path. The other file calls do not take it. A suffix longer than 64
//   bytes or holding '/', '\' or a control character gives
//   ERROR_INVALID_NAME; a name longer than cbName - 1 ERROR_BUFFER_OVERFLOW
//   (nothing is made); a runtime folder that cannot be trusted
//   ERROR_ACCESS_DENIED.
// - DosDeleteTempFile deletes a file that DosCreateTempFile named. Any
//   other name gives ERROR_INVALID_PARAMETER, so that nothing else is ever
//   removed through it; a file already gone gives ERROR_FILE_NOT_FOUND.
// All calls are safe from any thread.
#pragma once

#include "platform/os2def.h"

typedef HFILE* PHFILE;

APIRET DosCreateTempFile(PCSZ pszSuffix, PHFILE phf, PSZ pszName, ULONG cbName);
APIRET DosDeleteTempFile(PCSZ pszName);
