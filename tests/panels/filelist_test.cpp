// The file list: listing, parent entries, batches, detail texts, marking,
// refreshing and entering directories, 64-bit sizes and file icons.
#include "panels/SortViews.h"
#include "platform/win/window_p.h"
#include "tests/panels/panels_fixture.h"
#include "tests/support/msgrecorder.h"

#include <QAbstractItemView>
#include <QImage>
#include <QStackedWidget>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

using FileListTest = PanelsTest;

// The text the details view shows in a column of a record's row.
static std::string ShownText(HWND container, const char* name, int column) {
    // The casts are not checked: the container's widget must be a stack whose current page is an
    // item view, so a test puts the list into a details view first. The row is found by the text
    // in column 0, and a missing row gives a text no cell would hold, to tell it from an empty
    // cell.
    auto* view =
        static_cast<QAbstractItemView*>(static_cast<QStackedWidget*>(CoreFind(container)->widget)->currentWidget());
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == name)
            return model->index(row, column).data().toString().toStdString();
    return "(no row)";
}

// A null directory stands for the root and 3 for drive C. The directory comes before the file in
// the list, its name with a backslash at the end, while the stored paths begin at the root with no
// drive letter and no closing backslash.
TEST_F(FileListTest, RootListsNoDotEntriesAndPathsFromTheRoot) {
    File("A.TXT");
    Dir("SUB");
    FileList* list = MakeFileList();
    list->SetDirectory(nullptr, 3);
    list->Fill(AppState.attributeFilter);

    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"SUB\\", "A.TXT"}));
    EXPECT_EQ(PathOf(Find(AppState.fileContainer, "A.TXT")), "\\A.TXT");
    EXPECT_EQ(PathOf(Find(AppState.fileContainer, "SUB\\")), "\\SUB");
    // After a Fill the cursor is on the first record.
    EXPECT_EQ(Cursored(AppState.fileContainer), Query(AppState.fileContainer, nullptr, CMA_FIRST));
}

TEST_F(FileListTest, ParentEntryOfAFirstLevelDirectoryLeadsToTheRoot) {
    File("TOP.TXT");
    File("OS2/APPS/X.EXE");
    FileList* list = MakeFileList();

    list->SetDirectory("\\OS2\\APPS", 3);
    list->Fill(AppState.attributeFilter);
    EXPECT_EQ(PathOf(Find(AppState.fileContainer, "..\\")), "\\OS2");

    list->SetDirectory("\\OS2", 3);
    list->Fill(AppState.attributeFilter);
    FileRecord* parent = Find(AppState.fileContainer, "..\\");
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->attributes & FILE_DIRECTORY);
    EXPECT_EQ(PathOf(parent), "");
    EXPECT_EQ(Find(AppState.fileContainer, ".\\"), nullptr);

    EnterDirectory(parent);
    EXPECT_STREQ(AppState.sourcePath, "C:\\");
    EXPECT_EQ(TitleText(), "C:\\");
    EXPECT_STREQ(list->directory, "");
    // Entering only starts the refresh task, and the task is a stub here: it is counted but does
    // not run. The test therefore calls Fill itself to see the new listing.
    EXPECT_EQ(gStubTasks, 1);
    EXPECT_EQ(AppState.refreshListRequest.code, TaskRefreshList);
    // What the refresh task then does.
    list->Fill(AppState.attributeFilter);
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"OS2\\", "TOP.TXT"}));
}

TEST_F(FileListTest, EnteringASubdirectoryMakesItTheSource) {
    Dir("DATA/OLD");
    FileList* list = MakeFileList();
    list->SetDirectory("\\DATA", 3);
    list->Fill(AppState.attributeFilter);
    EnterDirectory(Find(AppState.fileContainer, "OLD\\"));
    EXPECT_STREQ(AppState.sourcePath, "C:\\DATA\\OLD");
    EXPECT_EQ(TitleText(), "C:\\DATA\\OLD");
    EXPECT_STREQ(list->directory, "\\DATA\\OLD");
    // The old records are gone as soon as the directory is entered; the new ones wait for the
    // refresh task, which does not run here.
    EXPECT_EQ(Query(AppState.fileContainer, nullptr, CMA_FIRST), nullptr);
}

// The search reads 100 entries a call; the listing is inserted at once,
// however many calls it took.
TEST_F(FileListTest, ListingsAroundTheBatchSizeAreReadWholeAndInsertedAtOnce) {
    struct Case {
        int entries;
        size_t insertions;
    };
    FileList* list = MakeFileList();
    // The counts are chosen around the 100 of one search call: exactly one batch, one entry more,
    // and two full batches. Each must still give a single insertion.
    for (Case c : {Case{100, 1}, Case{101, 1}, Case{200, 1}}) {
        SCOPED_TRACE(c.entries);
        // The drive root has no "." and "..": exactly the files are entries.
        std::filesystem::remove_all(box_.Drive('C'));
        // The drive's folder was just removed; File has to make it again with the first entry.
        for (int i = 0; i < c.entries; ++i) File("F" + std::to_string(i) + ".DAT");
        list->SetDirectory(nullptr, 3);
        // A new recorder in each round counts from zero, and it watches before the Fill so that no
        // insertion is missed.
        MessageRecorder rec;
        rec.Watch(AppState.fileContainer);
        list->Fill(AppState.attributeFilter);
        EXPECT_EQ(list->ListTotals().count, ULONG(c.entries));
        EXPECT_EQ(rec.Only(CM_INSERTRECORD).size(), c.insertions);
    }
}

// Detail texts: attributes, the date in the country's order, the 12-hour time.
TEST(FileListDetailText, FollowsTheDateOrderAndTheTwelveHourClock) {
    // The table fixes the four date orders: 0 is month-day-year, 1 day-month-year, 2
    // year-month-day and 3 year-day-month, so 3 February 2001 under 3 reads 01-03-02. Hour 0 shows
    // as 12a, 12 as 12p and 21 as 9p. A leading day or month is padded with a blank, a leading
    // year with a zero.
    struct Case {
        int year, month, day, hour, minute;
        ULONG attributes;
        ULONG dateFormat;
        const char* text;
    };
    const Case cases[] = {
        {1995, 3, 7, 21, 5, FILE_HIDDEN | FILE_ARCHIVED, 0, "-h-a   3-07-95   9:05p  "},
        {1996, 12, 25, 0, 30, FILE_READONLY, 1, "r---  25-12-96  12:30a  "},
        {2000, 1, 1, 0, 0, 0, 0, "----   1-01-00  12:00a  "},
        {1999, 10, 10, 12, 59, 0, 0, "----  10-10-99  12:59p  "},
        {2001, 2, 3, 13, 7, FILE_SYSTEM, 0, "--s-   2-03-01   1:07p  "},
        {2001, 2, 3, 22, 15, 0, 1, "----   3-02-01  10:15p  "},
        {2001, 2, 3, 11, 0, 0, 2, "----  01-02-03  11:00a  "},
        {2001, 2, 3, 9, 45, 0, 3, "----  01-03-02   9:45a  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FileRecord r{};
        r.attributes = c.attributes;
        r.day = UCHAR(c.day);
        r.month = UCHAR(c.month);
        // Records hold the year in two digits, so 1995 becomes 95 and 2000 becomes 0.
        r.year = USHORT(c.year % 100);
        r.hour = UCHAR(c.hour);
        r.minute = UCHAR(c.minute);
        BuildDetailText(&r, c.dateFormat);
        EXPECT_STREQ(r.detailText, c.text);
    }
}

TEST_F(FileListTest, RecordsCarryTheEntryStampInTwoDigitYearsAndTheDetailText) {
    File("OLD.TXT");
    File("NEW.TXT");
    ASSERT_EQ(Stamp("C:\\OLD.TXT", 1995, 3, 7, 21, 5, 0, FILE_ARCHIVED), NO_ERROR);
    ASSERT_EQ(Stamp("C:\\NEW.TXT", 2003, 12, 25, 0, 30, 58, FILE_READONLY | FILE_ARCHIVED), NO_ERROR);
    FileList* list = MakeFileList();
    // Set before the Fill, because the detail texts are built while the records are. Order 1 puts
    // the day first: 7 March 1995 reads 7-03-95.
    list->countryInfo.fsDateFmt = 1;
    list->SetDirectory(nullptr, 3);
    list->Fill(AppState.attributeFilter);

    FileRecord* old = Find(AppState.fileContainer, "OLD.TXT");
    FileRecord* fresh = Find(AppState.fileContainer, "NEW.TXT");
    ASSERT_TRUE(old && fresh);
    EXPECT_EQ(old->year, 95);
    EXPECT_EQ(fresh->year, 3);
    // Seconds are kept in steps of two, so 58 is stored as 29.
    EXPECT_EQ(fresh->twoSeconds, 29);
    EXPECT_STREQ(old->detailText, "---a   7-03-95   9:05p  ");
    EXPECT_STREQ(fresh->detailText, "r--a  25-12-03  12:30a  ");
    // Both pointers lead into the record itself, so the texts live exactly as long as the record;
    // one that still pointed into another record would fail here.
    EXPECT_EQ(fresh->detailTextPtr, fresh->detailText);
    EXPECT_EQ(fresh->core.pszText, fresh->name);
    // The cursor bit is masked out, since this record sorts first and the cursor starts there.
    // What remains follows from the file's read-only attribute and from its being collapsed.
    EXPECT_EQ(fresh->core.flRecordAttr & ~CRA_CURSORED, ULONG(CRA_RECORDREADONLY | CRA_COLLAPSED));
}

// Going up from the root stays in the root: \.. is reduced to the empty path, which the next Fill
// lists as usual.
TEST_F(FileListTest, SetDirectoryWithTheParentOfTheRootListsTheRoot) {
    File("ROOT.TXT");
    File("SUB/IN.TXT");
    FileList* list = MakeFileList();
    list->SetDirectory("\\SUB", 3);
    list->Fill(AppState.attributeFilter);
    list->SetDirectory("\\..", 3);
    EXPECT_STREQ(list->directory, "");
    list->Fill(AppState.attributeFilter);
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"SUB\\", "ROOT.TXT"}));
}

// With directories alone nothing may be selected. Then two files of 5 and 3 bytes make a count of
// 2 and a total of 8, both in the container and in the totals reported to the stub.
TEST_F(FileListTest, MarkAllFilesSelectsFilesOnly) {
    Dir("ONE");
    Dir("TWO");
    FileList* list = MakeFileList();
    list->SetDirectory(nullptr, 3);
    list->Fill(AppState.attributeFilter);
    MarkAllFiles();
    EXPECT_EQ(SelectionTotals(AppState.fileContainer).count, 0u);
    EXPECT_EQ(gStubTotalsCount, 0u);

    File("A.TXT", "12345");
    File("B.TXT", "123");
    // The files were created after the first Fill, so the list is emptied and read again to bring
    // them in.
    list->Clear();
    list->Fill(AppState.attributeFilter);
    MarkAllFiles();
    ListingTotals selected = SelectionTotals(AppState.fileContainer);
    EXPECT_EQ(selected.count, 2u);
    EXPECT_EQ(selected.bytes, 8u);
    EXPECT_EQ(gStubTotalsCount, 2u);
    EXPECT_EQ(gStubTotalsBytes, 8u);
    EXPECT_FALSE(Find(AppState.fileContainer, "ONE\\")->core.flRecordAttr & CRA_SELECTED);

    UnmarkAllFiles();
    EXPECT_EQ(SelectionTotals(AppState.fileContainer).count, 0u);
    EXPECT_EQ(gStubTotalsCount, 0u);
}

// DATAX begins with DATA, so comparing only as many characters as the source has would refresh
// wrongly. NEW.TXT is created after the Fill, and its record therefore tells whether the directory
// was read again.
TEST_F(FileListTest, RefreshesOnlyWhenTheDestinationIsTheSameDirectory) {
    Dir("DATA");
    Dir("DATAX");
    FileList* list = MakeFileList();
    std::strcpy(AppState.sourcePath, "C:\\DATA");
    list->SetDirectory("\\DATA", 3);
    list->Fill(AppState.attributeFilter);
    File("DATA/NEW.TXT");

    std::strcpy(AppState.destinationPath, "C:\\DATAX");
    EXPECT_EQ(RefreshIfSameAsDestination(), 0u);
    EXPECT_EQ(Find(AppState.fileContainer, "NEW.TXT"), nullptr);
    EXPECT_EQ(gStubFreeSpaceDrive, 0u);

    std::strcpy(AppState.destinationPath, "c:\\data");
    // A value no refresh would report here, so that the 0 checked below proves the totals were
    // written anew and not just left alone.
    gStubTotalsCount = 99;
    EXPECT_EQ(RefreshIfSameAsDestination(), 1u);
    EXPECT_NE(Find(AppState.fileContainer, "NEW.TXT"), nullptr);
    EXPECT_EQ(gStubTotalsCount, 0u);
    // The free space is asked for drive 3, which is C.
    EXPECT_EQ(gStubFreeSpaceDrive, 3u);
}

// The two letters are U+00C4 and U+00E4, which differ in their second UTF-8 byte. A comparison
// that folds only A to Z would take the paths for different directories.
TEST_F(FileListTest, ADestinationThatDiffersInTheCaseOfANonAsciiLetterIsTheSameDirectory) {
    Dir("\u00c4PFEL");
    FileList* list = MakeFileList();
    std::strcpy(AppState.sourcePath, "C:\\\u00c4PFEL");
    list->SetDirectory("\\\u00c4PFEL", 3);
    list->Fill(AppState.attributeFilter);
    File("\u00c4PFEL/NEW.TXT");

    std::strcpy(AppState.destinationPath, "c:\\\u00e4pfel");
    EXPECT_EQ(RefreshIfSameAsDestination(), 1u);
    EXPECT_NE(Find(AppState.fileContainer, "NEW.TXT"), nullptr);
}

// Sizes and totals are 64-bit: a sparse 5 GiB file shows its true size.
TEST_F(FileListTest, FiveGibibyteFileKeepsItsSizeInRecordAndTotals) {
    // 5 GiB is 5368709120 bytes. Cut to 32 bits it would become 1073741824, so a narrow field
    // anywhere on the way shows in the checks.
    const ULONGLONG big = 5ull << 30;
    int fd = open(Host("BIG.BIN").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data, so the file takes up next to no disk space.
    ASSERT_EQ(ftruncate(fd, off_t(big)), 0);
    close(fd);
    File("SMALL.TXT", "1234");
    FileList* list = MakeFileList();
    list->SetDirectory(nullptr, 3);
    list->Fill(AppState.attributeFilter);

    EXPECT_EQ(Find(AppState.fileContainer, "BIG.BIN")->size, big);
    // ShownText reads the cells of the current view, so the details view has to be on first.
    // Column 1 is the size and column 2 the detail text, which starts with the attributes.
    SetView(list, ViewDetailsWithTitles);
    EXPECT_EQ(ShownText(AppState.fileContainer, "BIG.BIN", 1), "5368709120");
    EXPECT_EQ(ShownText(AppState.fileContainer, "BIG.BIN", 2).substr(0, 4), "---a");
    // The 4 bytes of SMALL.TXT are added, which shows that the sum is kept exactly above 32 bits.
    EXPECT_EQ(list->ListTotals().bytes, big + 4);
    MarkAllFiles();
    EXPECT_EQ(SelectionTotals(AppState.fileContainer).bytes, big + 4);
    EXPECT_EQ(gStubTotalsBytes, big + 4);
}

// TRUE means the owner has drawn the item, FALSE leaves it to the container. Only the text of a
// directory is taken over, selected or not; its icon and the text of a file are handed back.
TEST_F(FileListTest, DrawsDirectoryNamesAndLeavesFilesAndIconsToTheContainer) {
    Dir("DIR");
    File("F.TXT");
    FileList* list = MakeFileList();
    list->SetDirectory(nullptr, 3);
    list->Fill(AppState.attributeFilter);
    CNRDRAWITEMINFO info{};
    OWNERITEM item{};
    // The owner item carries the address of info, so changing info.pRecord below changes the
    // record that the next call draws.
    item.hItem = reinterpret_cast<uintptr_t>(&info);
    item.idItem = LONG(CMA_TEXT);

    info.pRecord = &Find(AppState.fileContainer, "DIR\\")->core;
    EXPECT_TRUE(DrawFileListItem(&item));
    item.fsAttribute = CRA_SELECTED;
    EXPECT_TRUE(DrawFileListItem(&item));
    item.idItem = LONG(CMA_ICON);
    EXPECT_FALSE(DrawFileListItem(&item));
    item.idItem = LONG(CMA_TEXT);
    info.pRecord = &Find(AppState.fileContainer, "F.TXT")->core;
    EXPECT_FALSE(DrawFileListItem(&item));
}

// Icons are loaded by Fill, according to the view in force at that time. Changing the view neither
// loads nor drops them, so each half changes the view first and then clears and fills.
TEST_F(FileListTest, FileIconsAreLoadedInTheIconsViewOnly) {
    File("A.TXT");
    File("B.TXT");
    Dir("D");
    FileList* list = MakeFileList();
    list->SetDirectory(nullptr, 3);
    list->Fill(AppState.attributeFilter);
    EXPECT_EQ(Find(AppState.fileContainer, "A.TXT")->core.hptrIcon, 0u);

    SetView(list, ViewIcons);
    list->Clear();
    list->Fill(AppState.attributeFilter);
    FileRecord* a = Find(AppState.fileContainer, "A.TXT");
    FileRecord* b = Find(AppState.fileContainer, "B.TXT");
    FileRecord* d = Find(AppState.fileContainer, "D\\");
    EXPECT_NE(a->core.hptrIcon, 0u);
    EXPECT_EQ(a->core.hptrMiniIcon, a->core.hptrIcon);
    EXPECT_EQ(b->core.hptrIcon, a->core.hptrIcon); // one shared icon per type
    EXPECT_NE(d->core.hptrIcon, a->core.hptrIcon);

    // Another view keeps the icons until the next Fill.
    SetView(list, ViewDetails);
    // The records are still those of the last Fill, so a can be used here. After the Clear below
    // it cannot, and the record is looked up again.
    EXPECT_EQ(Find(AppState.fileContainer, "A.TXT")->core.hptrIcon, a->core.hptrIcon);
    list->Clear();
    list->Fill(AppState.attributeFilter);
    EXPECT_EQ(Find(AppState.fileContainer, "A.TXT")->core.hptrIcon, 0u);
}

// After a directory is entered the list is filled on a task thread; every
// container access crosses to the window's thread, icons included.
TEST_F(FileListTest, FillsFromATaskThread) {
    File("B.TXT");
    File("A.TXT");
    Dir("D");
    FileList* list = MakeFileList();
    SetView(list, ViewIcons);
    list->SetDirectory(nullptr, 3);
    // Written by the task and read by the window's thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread task([&] {
        // A thread needs its own anchor block and message queue before it can send messages to
        // windows.
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        list->Fill(AppState.attributeFilter);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        // Set last, so that the loop below goes on serving messages until the task has given up
        // its queue.
        done = true;
    });
    QMSG msg;
    // The task's sends wait for this thread, so it must keep dispatching. Going straight to join
    // would leave both threads waiting for each other. Peeking does not block, which matters
    // because setting done sends no message to wake the loop.
    while (!done) {
        if (WinPeekMsg(hab_, &msg, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab_, &msg);
        else
            std::this_thread::yield();
    }
    task.join();
    // B.TXT was created before A.TXT, so this order comes from sorting and not from the order of
    // creation.
    EXPECT_EQ(Names(AppState.fileContainer), (std::vector<std::string>{"D\\", "A.TXT", "B.TXT"}));
    EXPECT_NE(Find(AppState.fileContainer, "A.TXT")->core.hptrIcon, 0u);
    EXPECT_EQ(Cursored(AppState.fileContainer), Find(AppState.fileContainer, "D\\"));
}

// Painting the details view draws the directory names in blue through the
// owner; file names are the container's.
TEST_F(FileListTest, PaintedDirectoryNamesAreBlue) {
    Dir("DIRECTORY");
    File("FILE.TXT");
    FileList* list = MakeFileList();
    SetView(list, ViewDetailsWithTitles);
    list->SetDirectory(nullptr, 3);
    list->Fill(AppState.attributeFilter);
    // The selection and the cursor's emphasis are taken off before the picture is made, so that
    // highlight colours do not get into the count of blue pixels.
    UnmarkAllFiles();
    WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, Find(AppState.fileContainer, "FILE.TXT"),
               MPFROM2SHORT(FALSE, CRA_CURSORED));
    QImage image = CoreFind(AppState.fileContainer)->widget->grab().toImage();
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            // Strong blue with little red and green: white, grey and black all fail, and so do the
            // pale edges of smoothed letters. That is why a handful of pixels, more than 10, is
            // enough below.
            if (c.blue() > 150 && c.red() < 90 && c.green() < 90) ++blue;
        }
    EXPECT_GT(blue, 10);
}

// The filter word decides which hidden, system and directory entries are
// listed; plain files are always listed.
TEST_F(FileListTest, AttributeFilterChoosesHiddenSystemAndDirectoryEntries) {
    File("PLAIN.TXT");
    File("HID.TXT");
    File("SYS.TXT");
    Dir("DIR");
    ASSERT_EQ(Stamp("C:\\HID.TXT", 2001, 1, 1, 0, 0, 0, FILE_HIDDEN), NO_ERROR);
    // The system attribute needs extended attributes on the host's file system. Where they are
    // refused the test cannot set up its files and is skipped, not failed.
    if (Stamp("C:\\SYS.TXT", 2001, 1, 1, 0, 0, 0, FILE_SYSTEM) != NO_ERROR)
        GTEST_SKIP() << "the temporary folder refuses user xattrs";
    struct Case {
        ULONG filter;
        std::vector<std::string> names;
    };
    // Each row differs from 0x31 by the bits under test: 0x02 brings in hidden entries, 0x04
    // system entries, 0x37 has both, and 0x21 lacks 0x10 and so loses the directory. PLAIN.TXT is
    // in every row.
    const Case cases[] = {
        {0x31, {"DIR\\", "PLAIN.TXT"}},
        {0x33, {"DIR\\", "HID.TXT", "PLAIN.TXT"}},
        {0x35, {"DIR\\", "PLAIN.TXT", "SYS.TXT"}},
        {0x37, {"DIR\\", "HID.TXT", "PLAIN.TXT", "SYS.TXT"}},
        {0x21, {"PLAIN.TXT"}},
    };
    FileList* list = MakeFileList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        list->SetDirectory(nullptr, 3);
        list->Fill(c.filter);
        EXPECT_EQ(Names(AppState.fileContainer), c.names);
    }
}
