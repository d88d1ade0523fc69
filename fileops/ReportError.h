// ReportError: a failed file-system call's return code as a short message
// box (caption "ERROR!", window id 508, a single Cancel button). Codes
// outside the table show nothing. Callable from any thread with a queue.
#pragma once

#include "platform/os2def.h"

// The program's own code for a command that found nothing selected.
constexpr ULONG ErrorNoFilesSelected = 70000;

void ReportError(HWND owner, ULONG returnCode);
// The table's text for a code, or null when the code has none.
const char* ErrorText(ULONG returnCode);
