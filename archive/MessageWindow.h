// MessageWindow: a text shown in a window of its own (class "messagewin")
// until the window closes: the zip file's comment after the listing, and
// on the command View Zip File Comment.
#pragma once

#include "platform/os2def.h"

// Shows text without its last character (the line end of a comment, the
// "!" of a sentence) in a sizable window titled title, placed over the
// owner (20 right of and 65 above its corner, 60 narrower, a third as
// high), and returns when the window has closed: from its system menu, or
// when the focus leaves it for another window. The text can be scrolled,
// selected and copied meanwhile. The window is destroyed before the return.
void MessageWindow(HWND owner, PCSZ title, PCSZ text);
