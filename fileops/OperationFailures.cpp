/*
 * Collects the failures of one operation in a block the caller owns and turns them into a single
 * message. Each failure passes through NoteFailure, which also takes those that arrive as a return
 * code, and ShowFailures has FailuresText write the box's text. Nothing here resets the block, so
 * its count must be 0 before the first failure is noted.
 */
#include "fileops/OperationFailures.h"

#include "fileops/ReportError.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstdio>
#include <cstring>

void NoteFailure(OperationFailures* failures, const char* path, const char* reason) {
    if (failures->count < NamedFailures)
        snprintf(failures->named[failures->count], sizeof failures->named[0], "%s: %s", path, reason);
    // Counted even when no slot was free, so count may pass NamedFailures and readers must clamp
    // it before indexing named.
    ++failures->count;
}

void NoteFailureCode(OperationFailures* failures, const char* path, ULONG returnCode) {
    char reason[160];
    ErrorMessageText(returnCode, reason, sizeof reason);
    // A code outside the table comes with its reason on a line of its own;
    // in the list each failure keeps to one line.
    for (char* c = reason; *c; ++c)
        if (*c == '\n') *c = ' ';
    NoteFailure(failures, path, reason);
}

void FailuresText(const OperationFailures* failures, const char* verb, char* out, size_t size) {
    // snprintf returns the length it wanted, so used can pass size once text is cut; the check in
    // add then stops further writes before size - used could wrap.
    size_t used = 0;
    auto add = [&](const char* format, auto... values) {
        if (used >= size) return;
        const int n = snprintf(out + used, size - used, format, values...);
        if (n > 0) used += (size_t)n;
    };
    if (failures->count == 1)
        add("1 item could not be %s:\n", verb);
    else
        add("%lu items could not be %s:\n", (unsigned long)failures->count, verb);
    const ULONG named = failures->count < NamedFailures ? failures->count : NamedFailures;
    for (ULONG i = 0; i < named; ++i) add("\n%s", failures->named[i]);
    // With 7 failures, five are named and this adds "and 2 more."
    if (failures->count > named) add("\n\nand %lu more.", (unsigned long)(failures->count - named));
}

void ShowFailures(const OperationFailures* failures, const char* verb) {
    if (!failures->count) return;
    char text[NamedFailures * (FailureSize + 1) + 128];
    FailuresText(failures, verb, text, sizeof text);
    WinMessageBox(HWND_DESKTOP, AppState.frameWindow, text, "ERROR!", ID_MESSAGEBOX, MB_CANCEL | MB_ERROR);
}
