// Inside drag and drop: windows of this copy that stand in for windows of
// another running copy, so that the program reads their user words and
// sends or posts to them as to its own windows, while the other copy's
// handles stay numbers carried over the link. Not for the program.
#pragma once

#include "platform/pmwin.h"

#include <string>

struct StandIn {
    std::string link; // the other copy's address
    ULONG handle = 0; // the window's handle in the other copy
    // A drag's source: the drag it stands for.
    ULONG nonceHigh = 0, nonceLow = 0;
    // A window named by a user word of the copy that asked to render: the
    // ticket that lets one message posted here through to it.
    bool forwards = false;
    ULONG ticketHigh = 0, ticketLow = 0;
};

// Registers the window class; once, when the layer starts.
void DrgRegisterStandIns();
// An object window of the calling thread standing in for `other`, its
// QWL_USER word set to word. A stand-in that forwards posts one message
// above WM_USER with both parameters 0 over the link, and then destroys
// itself.
HWND DrgMakeStandIn(const StandIn& other, ULONG word);
// The record of a stand-in; null for any other window.
const StandIn* DrgStandInOf(HWND hwnd);
