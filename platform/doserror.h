// The host's words for a return code: what a failure reported as an OS/2
// code means, for messages that must say more than the number.
//
// Codes the layer makes from a host errno give that errno's description as
// the C library words it ("Too many open files"); codes the layer gives of
// its own (no more files, drive not ready) have words of the layer's. The
// texts are English, static and safe to use from any thread.
#pragma once

#include "platform/os2def.h"

// The words for code, or null when the layer has none (0, or a code it
// never gives).
PCSZ DosErrorReason(ULONG code);
