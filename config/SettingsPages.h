// The settings notebook's pages of plain text fields: Paths, Editor,
// Archiver, the eight user program pages and Search. Each field shows its
// AppState text when the page is made and hands the text back when the
// field loses the input focus; a user program's program and menu name
// fields then bring its Options menu item up to date at once.
#pragma once

#include "platform/os2def.h"

// The dialog procedure of every page of text fields; the page's dialog id
// says which fields it has.
MRESULT FieldsPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);

// Every page: a key-down of Escape that its fields pass on sends the close
// request to the notebook dialog (the page's owner). True when it was one.
bool CloseNotebookOnEscape(HWND page, MPARAM mp1, MPARAM mp2);
