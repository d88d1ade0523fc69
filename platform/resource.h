// The resource script: the program's menus, accelerator tables, dialog
// templates, help tables and pointers, in the statement syntax of OS/2
// resource scripts:
//
//   #define NAME value            identifiers (dvIDs.h comes first)
//   MENU 1000 { SUBMENU "~File", 4000 { MENUITEM "~Copy\tCtrl+C", 4001 ... } }
//   ACCELTABLE 1000 { "c", 4001, CHAR, CONTROL  VK_F5, 4008, VIRTUALKEY ... }
//   DLGTEMPLATE 500 { DIALOG "Copy Files", 500, x, y, cx, cy, style, FCF_... { CONTROL ... } }
//   POINTER 150 "edit-delete"     an icon by its freedesktop name
//
// Blocks are { } or BEGIN/END; // and /* */ comments; arguments are separated
// by commas (or blanks after the first arguments, as resource scripts allow).
// Numbers are decimal or 0x hex; expressions are names and numbers joined by
// "|" or "+" (and a leading "-" or "~" on a number or name).
#pragma once

#include "platform/os2def.h"

#include <string>
#include <vector>

struct ResourceArg {
    bool isString = false; // a "quoted" text (escapes \t \n \" \\ resolved)
    std::string text;      // the text, or the expression as written
};

struct ResourceNode {
    std::string keyword;          // upper case: MENU, SUBMENU, MENUITEM, CONTROL, ...
    std::vector<ResourceArg> args;
    std::vector<ResourceNode> children;
    int line = 0;
};

// Evaluates a numeric argument with the script's #define names; `ok` tells
// whether every name was known.
LONG ResourceValue(const ResourceArg& arg, bool* ok = nullptr);
// The top-level statements of the loaded script.
const std::vector<ResourceNode>& ResourceStatements();
// The first top-level statement with this keyword and numeric first argument.
const ResourceNode* ResourceFind(const char* keyword, ULONG id);
