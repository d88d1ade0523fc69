// Inside the window core: the images behind pointer handles. Not for the
// program.
#pragma once

#include "platform/pmwin.h"

#include <string>

class QIcon;

// Points Qt at the desktop's icon theme and its folders; once, on the GUI
// thread, before the first theme lookup.
void CoreUseDesktopIconTheme();
// The image of a pointer handle from WinLoadPointer (theme icon or a drawn one).
QIcon CoreIconOf(HPOINTER hptr);
// A new pointer handle showing the theme's icon of this name (file icons).
HPOINTER CorePointerOfIcon(const std::string& iconName);
