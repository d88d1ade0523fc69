#include "archive/OpenZipViewer.h"

// The zip viewer window and its listing reader are not part of this build
// yet: nothing is opened, and a zip file is shown by the viewer table.
bool OpenZipViewer(PCSZ, PCSZ) { return false; }
