// Inside the base services: what the standard handles 0, 1 and 2 stand for.
// Not for the program; the process service reads it for the programs it
// starts.
//
// The program redirects a started program's input or output the OS/2 way:
// it saves handle 0 or 1 on a new handle, makes a file that handle, starts
// the program and puts the saved handle back. The process's own descriptors
// 0, 1 and 2 never change meanwhile, since other threads use them: each
// standard handle is a slot that holds either the process's own descriptor
// or a descriptor of the layer's (close-on-exec) that the program made the
// handle. A handle saved while its slot held the process's own descriptor
// puts exactly that back. All functions are safe to call from any thread.
#pragma once

#include "platform/os2def.h"

// The host descriptor a handle stands for: a standard handle's slot (-1
// after the program closed it), any other handle itself.
int StdHandleDescriptor(HFILE handle);

// A new handle (close-on-exec, 3 or above) made from a standard handle;
// the host errno when that fails. A copy of a slot that holds the
// process's own descriptor is remembered as such.
int StdHandleSave(HFILE standard, int* descriptor);

// Makes the standard handle stand for what handle `from` stands for: the
// process's own descriptor again when `from` was saved from it, otherwise
// a new descriptor of the layer's. Answers 0 or the host errno.
int StdHandleRedirect(HFILE standard, HFILE from);

// The program closes a standard handle: a descriptor of the layer's is
// closed, the process's own is left alone; the slot stands for nothing.
void StdHandleClose(HFILE standard);

// The program closes or replaces any other handle: it is no longer a saved
// copy of a standard handle.
void StdHandleForget(int descriptor);

// The standard handles a program started now gets: new close-on-exec
// descriptors for the caller to hand over and close, or -1 where the
// program gets /dev/null instead: handle 0 while it is the process's own
// (a started program reads no input of Dovrel's) and any closed handle.
// redirected[i] tells that the program made handle i a file of its own.
void StdHandlesForChild(int descriptors[3], bool redirected[3]);
