// Inside the help manager: the help library (format in pmhelp.h), its
// reader, its location and its panels as the help window's HTML. Not for
// the program.
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

struct HelpBlock {
    enum Kind { Paragraph, Item, Link } kind = Paragraph;
    std::string text;
    ULONG panel = 0; // links
};

struct HelpPanel {
    ULONG id = 0;
    std::string title;
    std::vector<HelpBlock> blocks;
};

struct HelpLibrary {
    std::vector<HelpPanel> panels; // in file order
    const HelpPanel* Find(ULONG id) const;
};

// Reads a library text. False with "line N: what" in *error when it breaks
// the format's rules.
bool HelpParseLibrary(const std::string& text, HelpLibrary* out, std::string* error);
// Reads a library file; false with the reason in *error.
bool HelpLoadLibrary(const std::string& hostPath, HelpLibrary* out, std::string* error);
// The host path of the library named name, or "" when it cannot be found.
std::string HelpLocateLibrary(const char* name);

// A panel as HTML for the help window: title, paragraphs, items, links
// (href "panel:N").
std::string HelpPanelHtml(const HelpLibrary& lib, const HelpPanel& panel, bool showId);
// The built-in pages: help on using help, and the contents of the library.
std::string HelpUsingHelpHtml();
std::string HelpContentsHtml(const HelpLibrary& lib);
