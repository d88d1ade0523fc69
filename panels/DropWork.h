// What every drop shares once its target is known: its own copy of the
// request, one drop at a time, the Choose Destination dialog, and the
// operation the user chose there.
//
// A drop keeps its own DropRequest and its own records from the moment it
// is taken on; the one in AppState only serves the drag start. While one
// drop waits for its dialog, another is refused with a beep; once the
// dialog is done the next may come, and its copy or move waits for the
// OperationLock behind the running one, working on its own records.
#pragma once

#include "app/AppState.h"
#include "platform/pmdrag.h"

struct SelectionSnapshot;

struct Drop {
    DropRequest request;        // this drop's own: the dialog's creation data
    ULONG targetDrive;          // the drive of the target (1 = A)
    SelectionSnapshot* records; // what it works on; the drop owns them
};

// Takes a drop on: false, after a beep, while another is being confirmed.
bool BeginDrop();
// The drop is confirmed and handed on (or cancelled).
void EndDrop();

// A new drop on the target drive, with its records and an empty request.
Drop* NewDrop(ULONG targetDrive, SelectionSnapshot* records);
void FreeDrop(Drop* drop);

// Carries out what the user chose in Choose Destination: unless it was
// cancelled the destination becomes the target and the copy, move, zip,
// unzip or append starts on the drop's records; at the end the default
// drive is the source drive again.
void CarryOutChoice(HWND owner, Drop* drop);
// Shows Choose Destination owned by owner, then CarryOutChoice.
void ConfirmAndCarryOut(HWND owner, Drop* drop);
// Hands a drop that was taken on (BeginDrop) to the main thread, which
// confirms and carries it out on ConfirmDrop, then frees it and lets the
// next drop come. A null drop, or one that cannot be posted, ends here.
void HandOn(Drop* drop);
// ConfirmDrop on the main client window (mp1: the drop).
void RunConfirmedDrop(MPARAM mp1);

// The records of files another desktop program dragged: the items' files,
// those on the first item's drive; the others, those no drive holds and
// those no longer there are counted in a box. Null when none is left.
SelectionSnapshot* DesktopRecords(PDRAGINFO info);
