// A directory about 4,000 bytes deep, of plain names and ending in a name
// of 85 "€", kept as a bookmark: Add Bookmark in one run of the program,
// whose start-up directory (and so Dovrel.ini) is as deep, stores it whole,
// and the next run lists it and makes it the source again.
#include "app/AppState.h"
#include "platform/pmlistbox.h"
#include "resources/dvIDs.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/dovrelfixture.h"
#include "tests/support/filelistprobe.h"
#include "tests/support/longpath.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct BookmarkCase {
    const char* label;
    std::string directory; // below C:\, with "/"
};

std::ostream& operator<<(std::ostream& out, const BookmarkCase& c) { return out << c.label; }

const BookmarkCase Cases[] = {
    {"Letters", DeepDirectory(4000, 'b')},
    {"Euros", DeepDirectory(3740, 'b') + "/" + Euros(85)},
};

class LongPathBookmarks : public ::testing::TestWithParam<BookmarkCase> {
protected:
    LongPathBookmarks() {
        box.WriteFile(box.Host('C', GetParam().directory + "/F.TXT"), "f");
        start.directory = DeepDirectory(4000, 'u');
    }
    std::string Bookmark() const { return DrivePath('C', GetParam().directory); }

    Sandbox box{"C"};
    DovrelStart start;
};

HWND List(HWND dialog) { return WinWindowFromID(dialog, DID_BOOKMARKLIST); }

TEST_P(LongPathBookmarks, IsStoredWholeAndRestoredAfterARestart) {
    // The first run lists the directory and adds it in the second place.
    const std::string first = RunInChild([&] {
        start.profileTexts["DSource"] = Bookmark();
        if (StartDovrelForTest(box, start) != 0 || !WaitForStartupTask()) return std::string("no start");
        std::string listed;
        RunDialog(IDM_BOOKMARKS, DLG_BOOKMARKS, [&](HWND dialog) {
            WinSendMsg(List(dialog), LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
            Click(dialog, DID_BOOKMARKADD);
            listed = ListTexts(List(dialog))[1];
            Click(dialog, DID_BOOKMARKCANCEL);
        });
        CloseDovrelForTest();
        std::string stored;
        StoredValue(start, "Dir2", &stored);
        return listed + "|" + stored;
    });
    EXPECT_EQ(first, Bookmark() + "|" + Bookmark() + std::string(1, '\0'));

    // The next one starts in the root and goes there by the bookmark.
    start.profileTexts["DSource"] = "C:\\";
    ASSERT_EQ(StartDovrelForTest(box, start), 0);
    ASSERT_TRUE(WaitForStartupTask());
    std::vector<std::string> listed;
    ASSERT_TRUE(RunDialog(IDM_BOOKMARKS, DLG_BOOKMARKS, [&](HWND dialog) {
        listed = ListTexts(List(dialog));
        EnterOnItem(List(dialog), 1);
    }));
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed[1], Bookmark());
    EXPECT_EQ(AppState.sourcePath, Bookmark());
    EXPECT_TRUE(PumpUntil([] { return FileListRecord("F.TXT") != nullptr; }));
    EXPECT_EQ(AppState.startupPath, DrivePath('C', start.directory));
    EXPECT_EQ(ShownMessageBoxes().size(), 1u) << "only the start-up's box about the help library";
    CloseDovrelForTest();
}

INSTANTIATE_TEST_SUITE_P(Names, LongPathBookmarks, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<BookmarkCase>& info) { return info.param.label; });

} // namespace
