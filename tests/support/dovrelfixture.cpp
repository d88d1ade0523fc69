/*
 * Prepares drive, directory and profile, then runs the program's own start-up inside the test
 * process. StartDovrelForTest must do this in order: the directory has to exist before it is made
 * current and before the profile is written there, and the profile has to be complete before
 * StartDovrel runs. Message boxes go to AnswerBox, which records them and takes answers from a
 * queue; both live for the whole process. StartInChild and ChildResult give a run its own process
 * state by forking, and bring its text back through a pipe.
 */
#include "tests/support/dovrelfixture.h"

#include "app/Startup.h"
#include "platform/dosdrive.h"
#include "platform/dossem.h"
#include "platform/dosthread.h"
#include "platform/pmmsgbox.h"
#include "platform/profile.h"
#include "tests/support/wait.h"

#include <deque>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

extern const char dvResourceScript[];

namespace {

// Nothing here empties the list. A forked child starts with a copy of it, and boxes shown in the
// child don't reach the parent's.
std::vector<ShownMessageBox> shownBoxes;
std::deque<ULONG> boxAnswers;

ULONG AnswerBox(const MSGBOXINFO* info) {
    shownBoxes.push_back(
        {info->pszText ? info->pszText : "", info->pszCaption ? info->pszCaption : "", info->idWindow, info->flStyle});
    if (boxAnswers.empty()) return MBID_OK;
    ULONG answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}

std::string StartupDirOs2(const DovrelStart& start) {
    std::string dir = start.directory;
    for (char& c : dir)
        if (c == '/') c = '\\';
    return std::string(1, start.drive) + ":\\" + dir;
}

// The root already ends in a backslash ("C:\"), while "C:\APPS" needs one added before the file
// name.
std::string ProfileOs2Path(const DovrelStart& start) {
    std::string name = StartupDirOs2(start);
    if (name.back() != '\\') name += '\\';
    return name + "Dovrel.ini";
}

// Asks for the size first, to make room for the data. A missing key leaves value untouched.
bool ReadValue(HINI ini, const char* app, const char* key, std::string* value) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(ini, app, key, &size)) return false;
    value->assign(size, '\0');
    PrfQueryProfileData(ini, app, key, value->data(), &size);
    return true;
}

void WriteProfile(const DovrelStart& start) {
    // Without keys to write the profile isn't opened at all, so the start finds it as it was.
    if (start.profileTexts.empty() && start.profileWords.empty() && start.profileBinaries.empty()) return;
    HINI ini = PrfOpenProfile(0, ProfileOs2Path(start).c_str());
    for (const auto& [key, text] : start.profileTexts)
        PrfWriteProfileString(ini, "Dovrel.exe", key.c_str(), text.c_str());
    for (const auto& [key, word] : start.profileWords) {
        // Low byte first whatever the host's byte order: 8 is stored as 08 00 00 00.
        BYTE bytes[4] = {BYTE(word), BYTE(word >> 8), BYTE(word >> 16), BYTE(word >> 24)};
        PrfWriteProfileData(ini, "Dovrel.exe", key.c_str(), bytes, 4);
    }
    for (const auto& [key, data] : start.profileBinaries)
        PrfWriteProfileData(ini, "Dovrel.exe", key.c_str(), (PVOID)data.data(), ULONG(data.size()));
    PrfCloseProfile(ini);
}

} // namespace

std::string ProfilePath(const Sandbox& box, const DovrelStart& start) {
    std::string dir = box.Drive(start.drive);
    if (!start.directory.empty()) dir += "/" + start.directory;
    return dir + "/Dovrel.ini";
}

bool StoredValue(const DovrelStart& start, const char* key, std::string* value) {
    HINI ini = PrfOpenProfile(0, ProfileOs2Path(start).c_str());
    bool found = ReadValue(ini, "Dovrel.exe", key, value);
    PrfCloseProfile(ini);
    return found;
}

bool StoredUserValue(const char* app, const char* key, std::string* value) {
    return ReadValue(HINI_USERPROFILE, app, key, value);
}

int StartDovrelForTest(const Sandbox& box, const DovrelStart& start) {
    PlatformLoadResources(dvResourceScript);
    PlatformSetMessageBoxHook(AnswerBox);
    if (!start.directory.empty()) box.MakeDir(box.Drive(start.drive) + "/" + start.directory);
    // Disks count from 1 for A, so 'C' gives 3; the drive letter must be upper case.
    DosSetDefaultDisk(ULONG(start.drive - 'A' + 1));
    DosSetCurrentDir(StartupDirOs2(start).c_str());
    WriteProfile(start);
    if (start.asSecondCopy) {
        // The handle is not closed here, so the name is still taken when StartDovrel runs.
        static HMTX firstCopy;
        DosCreateMutexSem("\\SEM32\\DOVREL", &firstCopy, 0, FALSE);
    }
    std::vector<std::string> args = {"dovrel"};
    args.insert(args.end(), start.arguments.begin(), start.arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here on. The closing null
    // is not part of the count passed on.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = StartDovrel(int(args.size()), argv.data());
    PumpMessages();
    return rc;
}

void PumpMessages() {
    QMSG msg;
    while (WinPeekMsg(AppState.anchorBlock, &msg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(AppState.anchorBlock, &msg);
}

bool WaitForStartupTask() {
    // Messages run between the checks, so the task isn't held up by one this thread has yet to
    // handle; the sleep gives it time to work.
    bool made = WaitUntil([] { return AppState.objectWindow != 0; },
                          [] {
                              PumpMessages();
                              DosSleep(10);
                          });
    PumpMessages();
    return made;
}

void CloseDovrelForTest() {
    // Posted, not sent, so that the close is handled inside the message loop, which then comes to
    // its end.
    WinPostMsg(AppState.clientWindow, WM_CLOSE, nullptr, nullptr);
    RunMainLoop();
}

const std::vector<ShownMessageBox>& ShownMessageBoxes() { return shownBoxes; }

// Replaces answers left over from an earlier script instead of adding to them.
void AnswerMessageBoxes(const std::vector<ULONG>& answers) { boxAnswers.assign(answers.begin(), answers.end()); }

std::string RunInChild(const std::function<std::string()>& fn) { return ChildResult(StartInChild(fn)); }

ChildRun StartInChild(const std::function<std::string()>& fn) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string result = fn();
        ssize_t written = write(fds[1], result.data(), result.size());
        // _exit skips the exit handlers and static destructors the child inherited from the test
        // process.
        _exit(written == ssize_t(result.size()) ? 0 : 1);
    }
    // While the parent held a write end, its reading would never come to an end of file.
    close(fds[1]);
    return {pid, fds[0]};
}

std::string ChildResult(ChildRun child) {
    if (child.pid < 0) return "child failed";
    // The pipe is read to its end before the wait: a child whose text overfills the pipe can't
    // exit until someone reads it.
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.result, buffer, sizeof buffer)) > 0) result.append(buffer, size_t(n));
    close(child.result);
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return result;
}

std::string ProfileSlots(const std::vector<std::string>& texts, size_t size) {
    std::string slots;
    for (const std::string& t : texts) {
        std::string slot = t;
        // Pads or cuts to the slot: "TXT" in 7 bytes gets four NULs, and a text of 7 or more has
        // no NUL of its own.
        slot.resize(size, '\0');
        slots += slot;
    }
    return slots;
}

void SetViewers(DovrelStart* start, const std::vector<std::pair<std::string, std::string>>& table) {
    std::vector<std::string> types, viewers;
    for (const auto& [type, viewer] : table) {
        types.push_back(type);
        viewers.push_back(viewer);
    }
    // Row N of one key belongs to row N of the other. Two rows give 2 * 7 + 1 = 15 and 2 * 51 + 1
    // = 103 bytes.
    start->profileBinaries["ViewerType"] = ProfileSlots(types, 7) + '\0';
    start->profileBinaries["Viewers"] = ProfileSlots(viewers, 51) + '\0';
}
