// The selection snapshot: what an operation works on stays as it was when
// the operation began, whatever happens to the list afterwards.
#include "app/AppState.h"
#include "fileops/SelectionSnapshot.h"
#include "panels/FileList.h"
#include "platform/pmcnr.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks that a snapshot of selected records is independent of the list it was taken from. Each
// test starts the program on C:\DATA, selects records by name, takes a snapshot and then changes
// the list or the selection. The snapshot's entries, and the marks it clears or sets again, are
// compared with the list. Each snapshot is freed by the test before the program is closed.
class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        box.WriteFile(box.Host('C', "DATA/A.TXT"), "aaaa");
        box.WriteFile(box.Host('C', "DATA/B.TXT"), "bb");
        box.MakeDir(box.Host('C', "DATA/SUB"));
        start.profileTexts["DSource"] = "C:\\DATA\\";
        ASSERT_EQ(StartDovrelForTest(box, start), 0);
        // Records are looked up by name in the list, so the startup work has to be over first.
        ASSERT_TRUE(WaitForStartupTask());
    }
    void TearDown() override { CloseDovrelForTest(); }

    static void Select(const char* name, bool on = true) {
        FileRecord* r = FileListRecord(name);
        ASSERT_NE(r, nullptr) << name;
        WinSendMsg(AppState.fileContainer, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(on, CRA_SELECTED));
    }
    // A record that is not in the list counts as not selected, so a false result alone does not
    // prove that it is there.
    static bool Selected(const char* name) {
        FileRecord* r = FileListRecord(name);
        return r && (r->core.flRecordAttr & CRA_SELECTED);
    }
    // Empties the list and reads the directory again; selection marks do not survive this.
    static void Refill() {
        AppState.fileList->Clear();
        AppState.fileList->Fill(AppState.attributeFilter);
    }

    Sandbox box{"C"};
    DovrelStart start;
};

std::vector<std::string> Names(const SelectionSnapshot* s) {
    std::vector<std::string> names;
    for (ULONG i = 0; i < s->count; ++i) names.push_back(s->entries[i].name);
    return names;
}

TEST_F(Snapshot, KeepsTheRecordsAsTheyWereAndNeverTheParentEntry) {
    for (const char* name : {"..\\", "A.TXT", "SUB\\"}) Select(name);
    SelectionSnapshot* s = TakeSelectionSnapshot(AppState.fileContainer, nullptr);
    ASSERT_NE(s, nullptr);
    // The list changes under the operation: refilled, a file gone.
    box.WriteFile(box.Host('C', "DATA/A.TXT"), "changed to something longer");
    Refill();
    // Entries follow the list and not the order of selecting: SUB comes first although it was
    // selected last.
    ASSERT_EQ(Names(s), (std::vector<std::string>{"SUB\\", "A.TXT"}));
    EXPECT_STREQ(s->entries[0].fullPath, "\\DATA\\SUB");
    EXPECT_TRUE(s->entries[0].attributes & FILE_DIRECTORY);
    EXPECT_STREQ(s->entries[1].fullPath, "\\DATA\\A.TXT");
    // Still the 4 bytes of "aaaa", although the file was rewritten and the list refilled.
    EXPECT_EQ(s->entries[1].size, 4u);
    EXPECT_FALSE(s->entries[1].done);
    EXPECT_STREQ(s->sourcePath, "C:\\DATA");
    EXPECT_EQ(s->sourceDrive, 3u);
    EXPECT_EQ(s->container, AppState.fileContainer);
    FreeSelectionSnapshot(s);
}

TEST_F(Snapshot, TakesOnlyTheSingleRecordOfADragAndNothingWhenNothingIsSelected) {
    Select("A.TXT");
    // A.TXT is selected, but a record passed in takes the place of the selection.
    SelectionSnapshot* s = TakeSelectionSnapshot(AppState.fileContainer, FileListRecord("B.TXT"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"B.TXT"}));
    FreeSelectionSnapshot(s);
    SelectionSnapshot* parent = TakeSelectionSnapshot(AppState.fileContainer, FileListRecord("..\\"));
    ASSERT_NE(parent, nullptr);
    // An empty result is a snapshot with count 0, not null, and it still has to be freed.
    EXPECT_EQ(parent->count, 0u);
    FreeSelectionSnapshot(parent);
    Select("A.TXT", false);
    SelectionSnapshot* none = TakeSelectionSnapshot(AppState.fileContainer, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count, 0u);
    FreeSelectionSnapshot(none);
}

TEST_F(Snapshot, ClearsOnlyWhatIsDoneAndMarksWhatFailedAgainAfterARefill) {
    Select("A.TXT");
    Select("B.TXT");
    SelectionSnapshot* s = TakeSelectionSnapshot(AppState.fileContainer, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(Names(s), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    // Set by hand in place of an operation that finished A.TXT but not B.TXT.
    s->entries[0].done = TRUE;
    ClearDoneSelections(s);
    EXPECT_FALSE(Selected("A.TXT"));
    EXPECT_TRUE(Selected("B.TXT"));
    Refill();
    // Needed before the next step: it shows that the refill dropped the mark, so the mark seen
    // afterwards was set by SelectUndoneRecords.
    EXPECT_FALSE(Selected("B.TXT"));
    SelectUndoneRecords(s);
    EXPECT_TRUE(Selected("B.TXT"));
    EXPECT_FALSE(Selected("A.TXT"));
    EXPECT_FALSE(Selected("SUB\\"));
    FreeSelectionSnapshot(s);
}

} // namespace
