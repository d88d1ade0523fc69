/*
 * Fills the container with a zip file's members from two hidden runs of the unarchiver, each
 * writing into its own temporary file. StartListing starts both; their ends, in either order, must
 * be passed to ReadListing, which reads the first run for the members and the second for the
 * comments, then shows everything once. The records point to their texts instead of holding them,
 * so the listing and the kept comments must outlive the records. TearDown removes the temporary
 * files that were never read.
 */
#include "archive/ZipListing.h"

#include "archive/ChildStart.h"
#include "archive/MessageWindow.h"
#include "archive/ZipArguments.h"
#include "fileops/FileDialog.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/dostemp.h"
#include "platform/pmmsgbox.h"
#include "resources/dvIDs.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr ULONG TempNameSize = 4096;
// CM_ALLOCRECORD is told only the bytes wanted beyond the plain RECORDCORE.
constexpr ULONG RecordFields = sizeof(ZipEntryRecord) - sizeof(RECORDCORE);
// The record attribute of a member: read-only and collapsed.
constexpr ULONG EntryAttributes = CRA_RECORDREADONLY | CRA_COLLAPSED;
// An unarchiver exit status above this is a failure; 1 is a warning.
constexpr ULONG UnzipWarning = 1;
// The column keeps a pointer to its title, not a copy, so the titles are static.
char nameTitle[] = "Name";
char commentsTitle[] = "Comments";

int Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

SHORT CompareNames(PRECORDCORE a, PRECORDCORE b, PVOID) {
    // Read as unsigned, bytes above 127 sort behind the ASCII letters instead of before them.
    auto* p = reinterpret_cast<const unsigned char*>(reinterpret_cast<ZipEntryRecord*>(a)->namePtr);
    auto* q = reinterpret_cast<const unsigned char*>(reinterpret_cast<ZipEntryRecord*>(b)->namePtr);
    while (*p && Fold(*p) == Fold(*q)) ++p, ++q;
    // At the end of a shorter name its zero byte is compared: "a" against "AB" gives 0 - 98, so
    // "a" comes first.
    int d = Fold(*p) - Fold(*q);
    return SHORT(d < 0 ? -1 : d > 0 ? 1 : 0);
}

void FillColumn(PFIELDINFO field, PVOID title, ULONG offset) {
    field->flData = CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR;
    field->flTitle = CFA_LEFT | CFA_FITITLEREADONLY;
    field->pTitleData = title;
    field->offStruct = offset;
}

} // namespace

ZipListing::ZipListing(HWND frame, HWND container, HWND statusWindow, HWND notifyWindow, PCSZ unarchiver)
    : frame(frame), container(container), statusWindow(statusWindow), notifyWindow(notifyWindow),
      unarchiver(unarchiver), details{} {
    // The wait pointer set here stays until ShowRecords restores the arrow.
    ShowWaitPointer();
    CNRINFO info{};
    info.cb = sizeof info;
    info.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
    WinSendMsg(container, CM_SETCNRINFO, &info, MPFROMLONG(CMA_FLWINDOWATTR));
}

ZipListing::~ZipListing() { TearDown(); }

bool ZipListing::StartListing(PCSZ path) {
    zipPath = path;
    details.Length = sizeof details;
    details.progt.progc = PROG_DEFAULT;
    details.progt.fbVisible = SHE_INVISIBLE;
    details.pszExecutable = const_cast<PSZ>(unarchiver.c_str());
    details.swpInitial.fl = SWP_HIDE;
    details.swpInitial.hwnd = frame;
    // Both runs share details, which is why it is filled before the first starts. If either fails,
    // neither listing is of use and both files go.
    if (StartRun(&runs[0], "-vq") && StartRun(&runs[1], "-v")) return true;
    TearDown();
    return false;
}

bool ZipListing::StartRun(Run* run, PCSZ option) {
    char name[TempNameSize];
    if (DosCreateTempFile("", &run->file, name, sizeof name) != NO_ERROR) {
        SayTemporaryFileFailed(container);
        return false;
    }
    // Stored before the start, so that TearDown can delete the file if the program can't be
    // started.
    run->fileName = name;
    parameters = std::string(" ") + option;
    AppendArgument(&parameters, zipPath);
    ChildHandles handles;
    handles.output = run->file;
    run->app = StartWithHandles(notifyWindow, &details, parameters.c_str(), 0, handles);
    return run->app != NULLHANDLE;
}

// A run that never started has a null app, which a null argument would otherwise match.
bool ZipListing::Owns(HAPP app) const { return app && (app == runs[0].app || app == runs[1].app); }

bool ZipListing::Reading() const { return !shown && (runs[0].app || runs[1].app); }

// The whole file into the run's text; the file is closed and deleted.
bool ZipListing::ReadRun(Run* run) {
    bool read = ReadTempFile(run->file, run->fileName, &run->text);
    // ReadTempFile has dealt with the file, so the handle is forgotten at once; otherwise TearDown
    // would close and delete it again.
    run->file = 0;
    run->fileName.clear();
    if (!read) SayTemporaryFileFailed(container);
    return read;
}

ULONG ZipListing::ReadFirstRun() {
    Run& run = runs[0];
    if (!ReadRun(&run)) return 1;
    firstRead = true;
    // The text ends with a zero byte of its own, so size 1 means that the unarchiver wrote
    // nothing; together with the warning status this is taken as an archive without members.
    if (run.exitStatus == UnzipWarning && run.text.size() == 1) {
        ReadEmptyArchive(&listing);
        return 0;
    }
    // Statuses 0 and 1 go on to the parser; from 2 on the text isn't even looked at.
    if (run.exitStatus > UnzipWarning || !ReadFirstListing(run.text.data(), run.text.size() - 1, &listing)) {
        WinMessageBox(HWND_DESKTOP, container, "Not a proper zip file or error\nin zip file.  Advise testing zip file.",
                      "Zip File Error!", ID_MESSAGEBOX, MB_OK);
        return 1;
    }
    return 0;
}

ULONG ZipListing::ReadListing(HAPP app, ULONG exitStatus) {
    ShowWaitPointer();
    // The end is only noted here, because the second run may end first: its text then waits until
    // the first run's end, when both steps below happen in the same call.
    for (Run& run : runs)
        if (run.app == app) {
            run.ended = true;
            run.exitStatus = exitStatus;
        }
    if (!firstRead && runs[0].ended && ReadFirstRun() != 0) return 1;
    if (firstRead && runs[1].ended && !shown) {
        // If the second text can't be read, the members of the first are still shown, without
        // comments from it.
        if (ReadRun(&runs[1])) {
            ReadSecondListing(runs[1].text.data(), runs[1].text.size() - 1, &listing, &zipComment);
            KeepComments();
        }
        ShowRecords();
    }
    return 0;
}

// The members' comments move out of the second listing's text, which is
// then released: most members have none, and the rest of that text is
// the first listing again.
void ZipListing::KeepComments() {
    // Counts each comment with its zero byte: "ab" and "c" need 3 + 2 = 5. Reserving the whole
    // size first keeps the buffer from moving while members already point into it.
    size_t size = 0;
    for (const ListedMember& m : listing.members) size += m.comment[0] ? strlen(m.comment) + 1 : 0;
    comments.reserve(size);
    for (ListedMember& m : listing.members) {
        if (!m.comment[0]) continue;
        size_t at = comments.size();
        comments.append(m.comment).push_back('\0');
        m.comment = comments.data() + at;
    }
    // Swapping with an empty vector gives the memory back, which clear() would not; the comments
    // must have been moved before this.
    std::vector<char>().swap(runs[1].text);
}

void ZipListing::InsertColumns() {
    auto* field = static_cast<PFIELDINFO>(WinSendMsg(container, CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(3), nullptr));
    if (!field) return;
    PFIELDINFO first = field;
    FillColumn(field, nameTitle, offsetof(ZipEntryRecord, namePtr));
    field = field->pNextFieldInfo;
    FillColumn(field, listing.headerText.data(), offsetof(ZipEntryRecord, lineHeadPtr));
    field = field->pNextFieldInfo;
    FillColumn(field, commentsTitle, offsetof(ZipEntryRecord, commentPtr));
    // The count must match the three fields allocated and filled above.
    FIELDINFOINSERT insert{sizeof(FIELDINFOINSERT), reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 3};
    WinSendMsg(container, CM_INSERTDETAILFIELDINFO, first, &insert);
}

// All records in one request, inserted in listing order in one request.
void ZipListing::InsertRecords() {
    ULONG count = EntryCount();
    if (count == 0) return;
    auto* first = static_cast<ZipEntryRecord*>(
        WinSendMsg(container, CM_ALLOCRECORD, MPFROMLONG(RecordFields), MPFROMLONG(count)));
    if (!first) return;
    auto* record = first;
    // The container hands back the records as a linked chain of count records; the loop doesn't
    // test for its end, so count must not be less than the number of members.
    for (const ListedMember& member : listing.members) {
        record->core.flRecordAttr = EntryAttributes;
        record->lineHeadPtr = member.head;
        record->namePtr = member.name;
        record->commentPtr = member.comment;
        record = reinterpret_cast<ZipEntryRecord*>(record->core.preccNextRecord);
    }
    // FALSE leaves the new records unpainted; ShowRecords sorts them first and repaints them once.
    RECORDINSERT insert{sizeof(RECORDINSERT), reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, FALSE, CMO_TOP, count};
    WinSendMsg(container, CM_INSERTRECORD, first, &insert);
}

void ZipListing::ShowRecords() {
    // Set before anything else, because MessageWindow below serves the thread's messages until it
    // closes, and a call of ReadListing meanwhile must not insert the records again.
    shown = true;
    InsertColumns();
    InsertRecords();
    WinSendMsg(container, CM_SORTRECORD, reinterpret_cast<MPARAM>(CompareNames), nullptr);
    WinSendMsg(container, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
    // A Home key press puts the cursor on the first record of the sorted order, so it has to
    // follow the sort.
    WinSendMsg(container, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_HOME));
    WinSetWindowText(statusWindow, listing.statusText.c_str());
    ShowArrowPointer();
    // Comes last, so that the list, the status text and the arrow pointer are in place while the
    // comment is open.
    if (!zipComment.empty()) MessageWindow(frame, "Zip File Comment", zipComment.c_str());
}

void ZipListing::TearDown() {
    for (Run& run : runs) {
        // Files already read have a zero handle and are passed over, which also lets the
        // destructor call this again after a failed start.
        if (!run.file) continue;
        DosClose(run.file);
        DosDeleteTempFile(run.fileName.c_str());
        run.file = 0;
    }
}
