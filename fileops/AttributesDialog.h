// Change File Attributes (dialog 1100): the selected records of the file
// list with their attribute letters, four attribute boxes, and a date and
// 12-hour time that start at the present moment. Change Attributes gives
// every listed file the checked attributes, Change Date/Time the date and
// time as its last-write stamp (a read-only file stays read-only), Change
// Both the stamp first and then the attributes. The work stops after the
// first file that fails; the file list is then read again.
//
// A link has no attributes or stamp of its own: it is reported and neither
// it nor what it leads to changes. A name that begins with a full stop is
// hidden whatever its attributes say; a box explains it when Hidden is not
// checked for one. A date that does not exist (31 February) is refused
// before anything changes, and the dialog stays.
#pragma once

#include "platform/os2def.h"

void ShowAttributesDialog(HWND owner);
