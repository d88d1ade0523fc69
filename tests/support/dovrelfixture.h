// Starting Dovrel inside a test process, on the drives of a Sandbox.
//
//   Sandbox box("CD");
//   DovrelStart start;            // start-up directory C:\ by default
//   start.profileWords["View"] = 8;
//   ASSERT_EQ(StartDovrelForTest(box, start), 0);
//   EXPECT_EQ(AppState.viewMode, 8u);
//   CloseDovrelForTest();         // WM_CLOSE and the message loop to its end
//
// Message boxes are answered (MBID_OK unless a script says otherwise) and
// recorded; the help library is normally missing in tests, so the start-up
// shows its "Can't find Dovrel.hlp" box. A start can run in a forked child
// (RunInChild) so that one test sees two runs of the program, each with
// fresh process state; start the parent's own run only after the children.
#pragma once

#include "app/AppState.h"
#include "platform/testhook.h"
#include "tests/support/sandbox.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct DovrelStart {
    char drive = 'C';                   // start-up drive
    std::string directory;              // start-up directory below its root ("" = root), made if missing
    std::vector<std::string> arguments; // argv[1] onward
    // Keys written to "Dovrel.ini" in the start-up directory before the start.
    std::map<std::string, std::string> profileTexts;
    std::map<std::string, ULONG> profileWords;
    std::map<std::string, std::string> profileBinaries;
    // Holds "\SEM32\DOVREL" first, so that the start counts as a second copy.
    bool asSecondCopy = false;
};

struct ShownMessageBox {
    std::string text;
    std::string caption;
    ULONG id;
    ULONG style;
};

// Texts in slots of `size` bytes each, padded with NULs, as the profile
// stores the viewer table ("ViewerType" 7 bytes a slot, "Viewers" 51).
std::string ProfileSlots(const std::vector<std::string>& texts, size_t size);
// The viewer table of the profile `start` writes, one type and program a row.
void SetViewers(DovrelStart* start, const std::vector<std::pair<std::string, std::string>>& table);

// Loads the resources, takes over message boxes, prepares the start-up
// directory and profile and calls StartDovrel. Returns its result.
int StartDovrelForTest(const Sandbox& box, const DovrelStart& start = DovrelStart());

// Runs the queued messages and Qt events of the main thread until none is left.
void PumpMessages();
// Runs messages until the start-up task has loaded the settings and made
// its object window (AppState.objectWindow); false after WaitLimit.
bool WaitForStartupTask();
// Posts WM_CLOSE to the main client window and runs the message loop to its
// end (RunMainLoop).
void CloseDovrelForTest();

// Every message box shown since the start, in order.
const std::vector<ShownMessageBox>& ShownMessageBoxes();
// Answers for the next message boxes, in order; then MBID_OK.
void AnswerMessageBoxes(const std::vector<ULONG>& answers);

// Host path of Dovrel.ini in the start-up directory of `start`.
std::string ProfilePath(const Sandbox& box, const DovrelStart& start = DovrelStart());
// The stored bytes of a key of "Dovrel.ini" (application "Dovrel.exe"), as
// the file holds them now; false when the key is missing.
bool StoredValue(const DovrelStart& start, const char* key, std::string* value);
// A key of the user profile (application "Dovrel"); false when missing.
bool StoredUserValue(const char* app, const char* key, std::string* value);

// Runs fn in a forked child of this (still Qt-free) process and returns what
// it returned; "child failed" when the child did not end normally.
std::string RunInChild(const std::function<std::string()>& fn);
// The same in two steps, for children that run at the same time: each is
// forked from this one thread (a fork beside other threads of the parent
// could take the child a lock some other thread held), then waited for.
struct ChildRun {
    int pid;
    int result; // the read end of the pipe that carries fn's text
};
ChildRun StartInChild(const std::function<std::string()>& fn);
std::string ChildResult(ChildRun child);
