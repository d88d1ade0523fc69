// ReportError: a failed file-system call's return code as a short message
// box (caption "ERROR!", window id 508, a single Cancel button). A code the
// table lacks is shown as "Error N" with the host's words for it, so no
// failure passes unseen; code 0 shows nothing. Callable from any thread
// with a queue.
#pragma once

#include "platform/os2def.h"

#include <cstddef>

// The program's own code for a command that found nothing selected.
constexpr ULONG ErrorNoFilesSelected = 70000;

void ReportError(HWND owner, ULONG returnCode);
// The table's text for a code, or null when the code has none.
const char* ErrorText(ULONG returnCode);
// The text ReportError shows for a code: the table's, else "Error N" and,
// on a second line, the host's words when it has some.
void ErrorMessageText(ULONG returnCode, char* out, size_t size);
