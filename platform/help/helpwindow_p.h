// Inside the help manager: the help window of one help instance, a desktop
// window showing one page at a time. Every call runs on the GUI thread. Not
// for the program.
#pragma once

#include "platform/help/helpfile_p.h"

class HelpWindow;

HelpWindow* HelpWindowCreate(const HelpLibrary* lib, const std::string& title, bool showIds);
void HelpWindowDestroy(HelpWindow* w);
// Shows and raises the window with a panel of the library, or with help on
// using help for panel 0. The page goes onto the Back history.
void HelpWindowShowPanel(HelpWindow* w, ULONG panel);
// Whether the window is shown; the panel it shows (0 for the built-in
// pages) and its plain text.
bool HelpWindowQuery(const HelpWindow* w, ULONG* panel, std::string* text);
