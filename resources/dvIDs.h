// Resource and window identifiers of Dovrel: menus, commands, dialogs and
// their controls, bitmaps and pointers. Shared by the code and the resource
// scripts of this folder.
#pragma once

#define ID_MAINFRAME 1000
