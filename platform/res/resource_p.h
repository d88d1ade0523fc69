// The resource script: the program's menus, accelerator tables, dialog
// templates, help tables and pointers, in the statement syntax of OS/2
// resource scripts:
//
//   #define NAME value            identifiers (dvIDs.h comes first)
//   MENU 1000
//   {
//       SUBMENU "~File", 4000
//       BEGIN
//           MENUITEM "~Copy\tCtrl+C", 4001
//       END
//   }
//   ACCELTABLE 1000
//   {
//       "c", 4001, CHAR, CONTROL  (an entry: no keyword, the arguments only)
//       VK_F5, 4008, VIRTUALKEY
//   }
//   POINTER 150 "edit-delete"     an icon by its freedesktop name
//
// One statement per line: an optional keyword (a name not followed by a comma
// or an operator), then its arguments, separated by commas or blanks; a line
// ending in a comma or an operator goes on on the next. A block ({ } or
// BEGIN/END), on the statement's line or the next, holds its children.
// // and /* */ are comments; #define names a value (a name defined twice must
// keep its value); #pragma, #include, #ifndef, #ifdef and #endif lines are
// skipped (include guards), any other directive is a fault. Numbers are
// decimal or 0x hex (C suffixes L and U allowed); expressions are names and
// numbers joined by "|", "+" or "-", with a leading "-" or "~" and
// parentheses. Names are the script's #defines and the names the layer's
// folders add for their constants (VK_F5, WS_VISIBLE, MIS_TEXT, FCF_TITLEBAR,
// BS_DEFAULT, ...), each folder its own, when the layer starts.
//
// Blocks, parentheses, unary operators and defines that use other defines
// nest at most 64 deep; deeper nesting is a fault at the line where it goes
// past that (the statement's, or the define's). Each define is worked out
// once, as the script loads, in the order the defines stand.
//
// ResourceLoadScript (PlatformLoadResources in pmwin.h) replaces the loaded
// script only when the whole text reads and every check a folder added for
// its statements passes; it answers the line of the first fault otherwise.
// Load once at start; the statements are then read-only and may be read
// from any thread. The loader knows no statement but #define: the folders
// that read MENU, ACCELTABLE, DLGTEMPLATE and the rest find them here.
#pragma once

#include "platform/os2def.h"

#include <cstddef>
#include <string>
#include <vector>

struct ResourceArg {
    bool isString = false; // a "quoted" text (escapes \t \n \" \\ resolved)
    std::string text;      // the text, or the expression as written (tokens joined)
};

struct ResourceNode {
    std::string keyword; // upper case: MENU, SUBMENU, MENUITEM, CONTROL, ...; empty for an entry
    std::vector<ResourceArg> args;
    std::vector<ResourceNode> children;
    int line = 0;
};

// Reads a script and makes it the loaded one: 0, or the line of the first
// fault (the loaded script then stays as it was).
ULONG ResourceLoadScript(const char* script);

// Evaluates a numeric argument with the script's #define names; `ok` tells
// whether it is an expression whose every name is known (0 when not).
LONG ResourceValue(const ResourceArg& arg, bool* ok = nullptr);
// The top-level statements of the loaded script.
const std::vector<ResourceNode>& ResourceStatements();
// The first top-level statement with this keyword and numeric first argument.
const ResourceNode* ResourceFind(const char* keyword, ULONG id);

// Names a script may use without defining them, such as a control's styles;
// added once at start, before scripts are evaluated.
struct ResourceName {
    const char* name;
    LONG value;
};
void ResourceAddNames(const ResourceName* names, size_t count);
template <size_t N>
void ResourceAddNames(const ResourceName (&names)[N]) {
    ResourceAddNames(names, N);
}
// An entry of such a list: a constant under its own name.
#define RESOURCE_NAME(n)                                                                                               \
    { #n, (LONG)(n) }

// A check of one kind of statement as the script loads: 0, or the line of
// the statement's first fault, which refuses the whole script. Added once
// at start by the folder that reads those statements.
using ResourceCheck = int (*)(const ResourceNode& statement);
void ResourceAddCheck(const char* keyword, ResourceCheck check);
