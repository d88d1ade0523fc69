// Change File Attributes, driven as its user drives it: the list with the
// attribute letters, the present moment proposed on a 12-hour clock, the
// two-digit years, a stamp through a read-only file, attributes cleared,
// and what the host cannot do (links, dot names, 31 February) explained
// instead of done wrong.
#include "app/AppState.h"
#include "panels/FileList.h"
#include "platform/bseerr.h"
#include "platform/dosfile.h"
#include "platform/pmcnr.h"
#include "platform/pmdlg.h"
#include "resources/dvIDs.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

HWND List(HWND dialog) { return WinWindowFromID(dialog, DID_ATTRLIST); }

// A time zone in which the local time is now hour:minute (and a few
// seconds), whatever the clock of the machine says.
void ZoneShowing(int hour, int minute) {
    const long now = (long)time(nullptr);
    // Seconds to add to UTC to reach the wanted time. The two extra days keep the sum positive
    // before the remainder is taken. At 10:00 UTC with 0:30 wanted, 1800 - 36000 + 172800 leaves
    // 52200.
    long east = ((hour * 3600L + minute * 60L) - now % 86400 + 2 * 86400) % 86400;
    // Beyond half a day the shorter way round is west: 52200 becomes -34200, which is nine and a
    // half hours behind UTC.
    if (east > 43200) east -= 86400;
    const long west = -east;
    const long size = west < 0 ? -west : west;
    char zone[32];
    // In a POSIX TZ string a plus sign means west of Greenwich, hence the turned sign; the example
    // gives "ZZZ+09:30:00". The seconds are included so that the local minute has just begun and
    // leaves the test nearly 60 seconds before it changes.
    snprintf(zone, sizeof zone, "ZZZ%c%02ld:%02ld:%02ld", west < 0 ? '-' : '+', size / 3600, size / 60 % 60, size % 60);
    setenv("TZ", zone, 1);
    tzset();
}

struct Clock {
    // Kept as text, because the leading zero matters: minute 5 is shown as "05", hour 9 as "9".
    std::string hour, minute, halfOfDay;
};

bool operator==(const Clock& a, const Clock& b) {
    return a.hour == b.hour && a.minute == b.minute && a.halfOfDay == b.halfOfDay;
}

// Lets a failed comparison print the two times readably.
std::ostream& operator<<(std::ostream& out, const Clock& c) {
    return out << c.hour << ":" << c.minute << " " << c.halfOfDay;
}

struct tm LastWrite(const std::string& host) {
    struct stat st;
    EXPECT_EQ(stat(host.c_str(), &st), 0) << host;
    struct tm local;
    // Local time, so the result depends on TZ; Start sets it to UTC.
    localtime_r(&st.st_mtime, &local);
    return local;
}

bool UserXattrs(const std::string& folder) {
    std::string probe = folder + "/.xattr-probe";
    close(open(probe.c_str(), O_CREAT | O_WRONLY, 0644));
    // Support depends on the file system below the sandbox, so it is found out by trying. The
    // probe file is removed whatever the result.
    bool ok = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
}

// Asks through the same Dos call layer that the tests set attributes with, not through the host's
// mode bits.
ULONG Attributes(const char* path) {
    FILESTATUS3 status;
    EXPECT_EQ(DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status), NO_ERROR) << path;
    return status.attrFile;
}

class AttributesDialog : public ::testing::Test {
protected:
    void Start() {
        // A fixed zone without summer time, so an hour set in the dialog reads back as the same
        // hour in LastWrite on any machine.
        setenv("TZ", "UTC0", 1);
        box.MakeDir(Host("WORK"));
        start.profileTexts["DSource"] = "C:\\WORK\\";
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        ASSERT_TRUE(WaitForStartupTask());
    }
    void TearDown() override { CloseDovrelForTest(); }
    void File(const std::string& path, const std::string& text = "x") { box.WriteFile(Host(path), text); }
    std::string Host(const std::string& path) const { return box.Host('C', path); }
    static void Refill() {
        // Gives files made after the start their records, and lets a changed attributeFilter take
        // effect.
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
    }
    static void Select(const char* name) {
        FileRecord* r = FileListRecord(name);
        ASSERT_NE(r, nullptr) << name;
        // Adds this record to the selection and leaves the others alone.
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(TRUE, CRA_SELECTED));
    }
    // Opens the dialog and gives the listed files a stamp.
    static void GiveStamp(long year, long month, long day, long hour, long minute, bool pm,
                          USHORT button = DID_ATTRCHANGEDATE) {
        ASSERT_TRUE(RunDialog(IDM_ATTRIBUTES, DLG_ATTRIBUTES, [&](HWND dialog) {
            // The year has two digits and the hour runs on the 12-hour clock, with the last spin
            // button at 0 for AM and 1 for PM. Midnight is thus hour 12 with pm false.
            SetSpin(dialog, DID_ATTRYEAR, year);
            SetSpin(dialog, DID_ATTRMONTH, month);
            SetSpin(dialog, DID_ATTRDAY, day);
            SetSpin(dialog, DID_ATTRHOUR, hour);
            SetSpin(dialog, DID_ATTRMINUTE, minute);
            SetSpin(dialog, DID_ATTRAMPM, pm ? 1 : 0);
            Click(dialog, button);
        }));
    }
    // Taken before a step and handed to BoxesSince, which returns the boxes shown after that
    // point.
    size_t BoxesBefore() const { return ShownMessageBoxes().size(); }
    static std::vector<ShownMessageBox> BoxesSince(size_t before) {
        const auto& all = ShownMessageBoxes();
        return std::vector<ShownMessageBox>(all.begin() + before, all.end());
    }

    Sandbox box{"C"};
    DovrelStart start;
};

TEST_F(AttributesDialog, ListsTheFilesWithTheirAttributeLetters) {
    File("WORK/b.txt");
    File("WORK/A.TXT");
    ASSERT_EQ(chmod(Host("WORK/A.TXT").c_str(), 0444), 0);
    Start();
    // The parent directory is selected as well, and the expected list shows that the dialog leaves
    // it out.
    for (const char* name : {"..\\", "b.txt", "A.TXT"}) Select(name);
    std::vector<std::string> listed;
    ASSERT_TRUE(RunDialog(IDT_ATTRIBUTES, DLG_ATTRIBUTES, [&](HWND dialog) { listed = ListTexts(List(dialog)); }));
    // Sorted by the whole item text, the attribute letters first.
    EXPECT_EQ(listed, (std::vector<std::string>{"---a  b.txt", "r--a  A.TXT"}));
}

TEST_F(AttributesDialog, ProposesThePresentMomentOnATwelveHourClock) {
    struct Case {
        // The cases are the edges of the 12-hour clock: hour 0 and hour 12 both show as 12 and
        // differ in the half of the day, and 23 becomes 11 PM.
        int hour, minute;
        Clock shown;
    } cases[] = {
        {0, 30, {"12", "30", "AM"}},
        {12, 30, {"12", "30", "PM"}},
        {23, 5, {"11", "05", "PM"}},
        {9, 59, {"9", "59", "AM"}},
    };
    File("WORK/A.TXT");
    Start();
    for (const Case& c : cases) {
        // Set before the dialog opens, because the dialog fills its fields with the moment of
        // opening.
        ZoneShowing(c.hour, c.minute);
        Clock shown;
        ASSERT_TRUE(RunDialog(IDM_ATTRIBUTES, DLG_ATTRIBUTES, [&](HWND dialog) {
            // Read while the dialog is open, since the values are needed after it has gone.
            shown = {SpinText(dialog, DID_ATTRHOUR), SpinText(dialog, DID_ATTRMINUTE), SpinText(dialog, DID_ATTRAMPM)};
        }));
        EXPECT_EQ(shown, c.shown) << c.hour << ":" << c.minute;
    }
}

TEST_F(AttributesDialog, TwoDigitYearsAbove79AreOfThe1900s) {
    struct Case {
        long spin;
        // 79 and 80 lie on either side of the change of century: 79 gives 2079, 80 gives 1980.
        int year;
    } cases[] = {{99, 1999}, {0, 2000}, {79, 2079}, {80, 1980}};
    File("WORK/A.TXT");
    Start();
    for (const Case& c : cases) {
        Refill();
        Select("A.TXT");
        // 10:20 PM, which must read back as hour 22.
        GiveStamp(c.spin, 6, 15, 10, 20, true);
        struct tm t = LastWrite(Host("WORK/A.TXT"));
        EXPECT_EQ(t.tm_year + 1900, c.year) << c.spin;
        EXPECT_EQ(t.tm_mon + 1, 6);
        EXPECT_EQ(t.tm_mday, 15);
        EXPECT_EQ(t.tm_hour, 22);
        EXPECT_EQ(t.tm_min, 20);
    }
}

TEST_F(AttributesDialog, ChangeDateTimeReachesAReadOnlyFileWhichStaysReadOnly) {
    File("WORK/RO.TXT", "keep me");
    ASSERT_EQ(chmod(Host("WORK/RO.TXT").c_str(), 0444), 0);
    Start();
    Select("RO.TXT");
    size_t before = BoxesBefore();
    // 3 February 2001 at 12:05 AM, so the hour read back is 0 and not 12.
    GiveStamp(1, 2, 3, 12, 5, false);
    EXPECT_TRUE(BoxesSince(before).empty());
    struct tm t = LastWrite(Host("WORK/RO.TXT"));
    EXPECT_EQ(t.tm_year + 1900, 2001);
    EXPECT_EQ(t.tm_mon + 1, 2);
    EXPECT_EQ(t.tm_mday, 3);
    EXPECT_EQ(t.tm_hour, 0);
    EXPECT_EQ(t.tm_min, 5);
    // Whatever is done to get the stamp through, the file must end up read-only again.
    EXPECT_TRUE(Attributes("C:\\WORK\\RO.TXT") & FILE_READONLY);
    EXPECT_EQ(box.ReadFile(Host("WORK/RO.TXT")), "keep me");
    FileRecord* r = FileListRecord("RO.TXT");
    ASSERT_NE(r, nullptr);
    // The first four characters of the record's text are the attribute letters, so this shows the
    // listing in step with the file.
    EXPECT_EQ(std::string(r->detailText, 4), "r--a");
}

TEST_F(AttributesDialog, ChangeAttributesWithNoBoxCheckedClearsThemAndADirectoryStaysOne) {
    // The system, archived and hidden attributes set below can't all be held by the mode bits of
    // an ordinary file, so the test is skipped where extended attributes are not kept.
    if (!UserXattrs(box.Drive('C'))) GTEST_SKIP() << "the file system keeps no user extended attributes";
    File("WORK/F.TXT");
    box.MakeDir(Host("WORK/DIR"));
    Start();
    FILESTATUS3 set = {};
    set.attrFile = FILE_READONLY | FILE_SYSTEM | FILE_ARCHIVED | FILE_HIDDEN;
    ASSERT_EQ(DosSetPathInfo("C:\\WORK\\F.TXT", FIL_STANDARD, &set, sizeof set, 0), NO_ERROR);
    set.attrFile = FILE_SYSTEM | FILE_HIDDEN;
    ASSERT_EQ(DosSetPathInfo("C:\\WORK\\DIR", FIL_STANDARD, &set, sizeof set, 0), NO_ERROR);
    // Hidden and system entries are otherwise filtered out, and Select would find no records for
    // the two.
    AppState.attributeFilter |= FILE_HIDDEN | FILE_SYSTEM;
    Refill();
    Select("F.TXT");
    Select("DIR\\");
    // No box is touched, so the dialog asks for an empty set of attributes.
    ASSERT_TRUE(RunDialog(IDM_ATTRIBUTES, DLG_ATTRIBUTES, [](HWND dialog) { Click(dialog, DID_ATTRCHANGE); }));
    EXPECT_EQ(Attributes("C:\\WORK\\F.TXT"), 0u);
    // The directory bit is part of the queried attributes but not for the dialog to clear, so it
    // alone remains.
    EXPECT_EQ(Attributes("C:\\WORK\\DIR"), (ULONG)FILE_DIRECTORY);
}

TEST_F(AttributesDialog, ChangeBothGivesTheStampAndTheCheckedAttributes) {
    File("WORK/A.TXT");
    Start();
    Select("A.TXT");
    ASSERT_TRUE(RunDialog(IDM_ATTRIBUTES, DLG_ATTRIBUTES, [](HWND dialog) {
        // The hour and minute keep the proposed present moment, so the checks below look at the
        // date only.
        SetSpin(dialog, DID_ATTRYEAR, 10);
        SetSpin(dialog, DID_ATTRMONTH, 12);
        SetSpin(dialog, DID_ATTRDAY, 31);
        Check(dialog, DID_ATTRREADONLY, true);
        Check(dialog, DID_ATTRARCHIVE, true);
        Click(dialog, DID_ATTRCHANGEBOTH);
    }));
    EXPECT_EQ(LastWrite(Host("WORK/A.TXT")).tm_year + 1900, 2010);
    EXPECT_EQ(LastWrite(Host("WORK/A.TXT")).tm_mday, 31);
    // Compared as a whole, so an attribute that was not checked would fail the test as well.
    EXPECT_EQ(Attributes("C:\\WORK\\A.TXT"), (ULONG)(FILE_READONLY | FILE_ARCHIVED));
}

TEST_F(AttributesDialog, AnEmptyListBeepsAndChangesNothing) {
    File("WORK/A.TXT");
    Start();
    Select("A.TXT");
    struct stat before;
    // Size and text are not at stake here; the time and the mode taken now show later whether
    // either half of Change Both did anything.
    ASSERT_EQ(stat(Host("WORK/A.TXT").c_str(), &before), 0);
    TakeBeeps();
    ASSERT_TRUE(RunDialog(IDM_ATTRIBUTES, DLG_ATTRIBUTES, [](HWND dialog) {
        // Entering the one item takes it off the list, which leaves the button nothing to work on.
        EnterOnItem(List(dialog), 0);
        EXPECT_TRUE(ListTexts(List(dialog)).empty());
        Check(dialog, DID_ATTRREADONLY, true);
        Click(dialog, DID_ATTRCHANGEBOTH);
        // The dialog closes after the beep, unlike after a date that doesn't exist, where it stays
        // open.
        EXPECT_FALSE(WinIsWindowVisible(dialog));
    }));
    EXPECT_EQ(TakeBeeps(), (std::vector<std::pair<ULONG, ULONG>>{{100, 50}}));
    struct stat after;
    ASSERT_EQ(stat(Host("WORK/A.TXT").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(AttributesDialog, ALinkGetsNeitherAttributesNorAStampAndWhatItLeadsToStaysAsItWas) {
    // Lies in the root, outside the listed folder, so that it can be reached from the list through
    // the link alone.
    File("target.txt", "target");
    Start();
    ASSERT_EQ(symlink(Host("target.txt").c_str(), Host("WORK/link.txt").c_str()), 0);
    Refill();
    struct stat before;
    ASSERT_EQ(stat(Host("target.txt").c_str(), &before), 0);
    struct Case {
        // Each of the three buttons is tried, as attributes and stamps could follow a link
        // separately.
        USHORT button;
    } cases[] = {{DID_ATTRCHANGE}, {DID_ATTRCHANGEDATE}, {DID_ATTRCHANGEBOTH}};
    for (const Case& c : cases) {
        Select("link.txt");
        size_t first = BoxesBefore();
        ASSERT_TRUE(RunDialog(IDM_ATTRIBUTES, DLG_ATTRIBUTES, [&](HWND dialog) {
            // A year far from the present, so a stamp that went through the link would change the
            // target's time visibly.
            SetSpin(dialog, DID_ATTRYEAR, 1);
            Check(dialog, DID_ATTRREADONLY, true);
            Click(dialog, c.button);
        }));
        std::vector<ShownMessageBox> boxes = BoxesSince(first);
        ASSERT_EQ(boxes.size(), 1u) << c.button;
        EXPECT_EQ(boxes[0].text, "\"C:\\WORK\\link.txt\"\nis a link. A link has no attributes or time stamp of its "
                                 "own;\nneither it nor what it leads to was changed.");
        struct stat after;
        // stat follows links and lstat doesn't: the first looks at the target here, the second at
        // the link itself further down. The link must not have been replaced by a plain file.
        ASSERT_EQ(stat(Host("target.txt").c_str(), &after), 0);
        EXPECT_EQ(after.st_mtime, before.st_mtime) << c.button;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.button;
        struct stat link;
        ASSERT_EQ(lstat(Host("WORK/link.txt").c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
    }
}

TEST_F(AttributesDialog, ADayTheMonthDoesNotHaveIsRefusedAndTheDialogStays) {
    File("WORK/A.TXT");
    Start();
    Select("A.TXT");
    struct stat before;
    ASSERT_EQ(stat(Host("WORK/A.TXT").c_str(), &before), 0);
    size_t first = BoxesBefore();
    bool stayed = false;
    ASSERT_TRUE(RunDialog(IDM_ATTRIBUTES, DLG_ATTRIBUTES, [&](HWND dialog) {
        SetSpin(dialog, DID_ATTRYEAR, 23);
        SetSpin(dialog, DID_ATTRMONTH, 2);
        // February 2023 has 28 days. Unless refused, host time functions such as mktime would
        // carry the surplus over and give 3 March.
        SetSpin(dialog, DID_ATTRDAY, 31);
        Check(dialog, DID_ATTRREADONLY, true);
        Click(dialog, DID_ATTRCHANGEBOTH);
        // Asked inside the steps, because the Cancel that follows closes the dialog in either
        // case.
        stayed = WinIsWindowVisible(dialog);
        Click(dialog, DID_ATTRCANCEL);
    }));
    EXPECT_TRUE(stayed);
    std::vector<ShownMessageBox> boxes = BoxesSince(first);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "February 2023 has no day 31.\nPlease choose a date that exists.");
    EXPECT_EQ(boxes[0].caption, "ERROR!");
    struct stat after;
    ASSERT_EQ(stat(Host("WORK/A.TXT").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    // The read-only box was checked too, so an unchanged mode shows that the attributes were held
    // back together with the stamp.
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(AttributesDialog, HiddenStaysOnADotNameWithABoxAndNothingRenamed) {
    File("WORK/.profile");
    File("WORK/plain.txt");
    Start();
    // A name with a leading full stop counts as hidden, so .profile is listed only with this
    // filter.
    AppState.attributeFilter |= FILE_HIDDEN;
    Refill();
    Select(".profile");
    Select("plain.txt");
    size_t first = BoxesBefore();
    ASSERT_TRUE(RunDialog(IDM_ATTRIBUTES, DLG_ATTRIBUTES, [](HWND dialog) {
        // Hidden stays unchecked, which asks for it to be cleared on both files. For .profile that
        // could be done only by renaming it.
        Check(dialog, DID_ATTRREADONLY, true);
        Click(dialog, DID_ATTRCHANGE);
    }));
    std::vector<ShownMessageBox> boxes = BoxesSince(first);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Notice!");
    // The notice lists .profile alone; plain.txt can be given what was asked.
    EXPECT_EQ(boxes[0].text, "These names begin with a full stop, which always makes them hidden here,\nso they stay "
                             "hidden:\n.profile\nNothing was renamed.");
    EXPECT_TRUE(box.Exists(Host("WORK/.profile")));
    // The rest of the request still takes effect: read-only is set, and hidden remains because of
    // the name.
    EXPECT_EQ(Attributes("C:\\WORK\\.profile"), (ULONG)(FILE_READONLY | FILE_HIDDEN));
    EXPECT_EQ(Attributes("C:\\WORK\\plain.txt"), (ULONG)FILE_READONLY);
}

} // namespace
