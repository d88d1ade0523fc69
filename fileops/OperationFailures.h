// The failures of one operation that does not stop at them: each is
// counted, the first few are kept by path with their reason, and one box at
// the end names them, so a copy the user takes for complete never left
// something out unseen.
#pragma once

#include "app/AppState.h"

// The failures named by path in the end box; the rest are counted.
constexpr ULONG NamedFailures = 5;

// Room for a named failure: a path that could not be made may be a whole
// directory path and a whole name long, and its reason follows.
constexpr size_t FailureSize = 2 * PathSize + 160;

struct OperationFailures {
    ULONG count;
    char named[NamedFailures][FailureSize]; // "C:\WORK\A.TXT: Access Denied!"
};

// Counts a failure at path (a full path with drive) with a reason text.
void NoteFailure(OperationFailures* failures, const char* path, const char* reason);
// The same with a return code, in the words ReportError would use.
void NoteFailureCode(OperationFailures* failures, const char* path, ULONG returnCode);
// Shows the end box when anything failed: caption "ERROR!", window id 508,
// one Cancel button as ReportError's; the text says what could not be done
// (the verb: "copied", "moved"), names the first failures and counts all.
void ShowFailures(const OperationFailures* failures, const char* verb);
// The end box's text, for the box and for tests.
void FailuresText(const OperationFailures* failures, const char* verb, char* out, size_t size);
