// Desktop objects (WinCreateObject) as freedesktop launchers.
//
// Only the class "WPProgram" on "<WP_DESKTOP>" is made: a .desktop file in
// the user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else
// ~/Desktop; made when missing), marked executable, written atomically.
// - Its file name is the OBJECTID without its angle brackets, else the
//   title, with '/' and control characters turned into '_' and a leading
//   '.' into '_', followed by ".desktop".
// - The setup string is KEY=VALUE pairs ended by ';'. In a value, '^'
//   before '^', ';', '=' or ',' stands for that character, so a value
//   written that way holds any name. A ';' that is not followed by the next
//   KEY= (upper-case letters, '=') or by the end also belongs to the value. EXENAME (a
//   drive path) becomes Exec, translated to its host path and quoted so
//   that no character of it can become another argument or a field code;
//   an EXENAME naming this program's own executable under its OS/2 name
//   (dovrel.exe in the start-up folder) that does not exist as a host file
//   becomes the running executable. STARTUPDIR becomes Path, else the
//   folder of EXENAME. OBJECTID is kept as X-Dovrel-ObjectId. Other keys
//   (PROGTYPE among them) are accepted and have no effect.
// - CO_FAILIFEXISTS: an existing launcher of that name stays untouched and
//   the call fails. CO_REPLACEIFEXISTS and CO_UPDATEIFEXISTS rewrite it
//   (a launcher holds no state of its own to keep).
// Returns a handle other than NULLHANDLE when the launcher was written;
// NULLHANDLE for another class or location, a missing EXENAME, a path that
// does not resolve, a name with control characters, or a write failure.
#pragma once

#include "platform/os2def.h"

#define CO_FAILIFEXISTS 0
#define CO_REPLACEIFEXISTS 1
#define CO_UPDATEIFEXISTS 2

HOBJECT WinCreateObject(PCSZ className, PCSZ title, PCSZ setup, PCSZ location, ULONG flags);
