// Inside the dialog manager: dialog templates read from the resource script
// and the windows built from them. Not for the program.
#pragma once

#include "platform/pmwin.h"

#include <string>
#include <vector>

struct DlgPresParam {
    ULONG id = 0;
    std::vector<BYTE> value;
};

struct DlgItemTemplate {
    std::string cls; // a class name as WinCreateWindow takes it ("#3", "Dovrel")
    std::string text;
    ULONG id = 0;
    LONG x = 0, y = 0, cx = 0, cy = 0; // dialog units
    ULONG style = 0;
    std::vector<DlgPresParam> presParams;
};

struct DlgTemplate {
    ULONG id = 0;
    std::string title;
    LONG x = 0, y = 0, cx = 0, cy = 0; // dialog units
    ULONG style = 0;
    ULONG frameFlags = 0; // FCF_*
    std::vector<DlgPresParam> presParams;
    std::vector<DlgItemTemplate> items;
};

// Reads DLGTEMPLATE idDlg. False when there is none or it cannot be read; a
// template that cannot be read is named on stderr with its line.
bool DlgReadTemplate(ULONG idDlg, DlgTemplate* out);

// Makes the dialog frame and its controls, hidden, sized and placed in
// pixels; 0 (and a message on stderr) when a control cannot be made.
HWND DlgBuild(const DlgTemplate& t, HWND hwndParent, HWND hwndOwner);
