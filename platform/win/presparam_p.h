// Inside the window core: presentation parameters as Qt fonts and colours.
// Not for the program.
#pragma once

#include "platform/win/window_p.h"

class QColor;
class QFont;

// Font and colours from presentation parameters, with inheritance.
bool CoreFontOf(HWND hwnd, QFont* font);
bool CoreColourOf(HWND hwnd, ULONG idRgb, ULONG idIndex, QColor* colour);
// Parses an "N.Face" font text into a Qt font; false when it cannot.
bool CoreFontFromName(const char* nameSize, QFont* font);
// A colour index (CLR_*, SYSCLR_*) as a colour.
QColor CoreColourFromIndex(LONG index);
// Applies the window's own font and colours to its widget.
void CoreApplyPresParams(CoreWindow* w);
