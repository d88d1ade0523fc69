// File icons (WinLoadFileIcon): the desktop's icon for a file or directory,
// chosen by the MIME database from the name (the contents are not read, so
// icons for a large directory come quickly; a directory, whatever its name,
// gets the folder icon) and drawn from the icon theme, with the type's
// generic icon where the theme lacks the specific one.
//
// The path is an OS/2 path (a drive-less path uses the default drive). The
// answer is a pointer handle, 0 when the path cannot be resolved. Shared
// icons (fPrivate FALSE) are one handle per icon for the life of the
// process and must not be destroyed; a private icon is a handle of its own
// that WinDestroyPointer frees. May be called from any thread.
#pragma once

#include "platform/pmwin.h"

HPOINTER WinLoadFileIcon(PCSZ pszFileName, BOOL fPrivate);
