// ReportError: the code table in words, one Cancel button, and a code
// outside the table by its number and the host's words.
#include "fileops/ReportError.h"
#include "platform/pmmsgbox.h"
#include "platform/testhook.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks which message box an error code produces, without a user to answer it. A hook set before
// each test copies every box into a shared list and answers Cancel. The tests then call
// ReportError or ErrorText and compare the results with the expected words.
struct Box {
    std::string text, caption;
    ULONG id, style;
    HWND owner;
};
std::vector<Box> g_boxes;

// Copies the strings, so the entries stay valid after the caller's box data is gone.
ULONG Record(const MSGBOXINFO* info) {
    g_boxes.push_back({info->pszText, info->pszCaption, info->idWindow, info->flStyle, info->hwndOwner});
    return MBID_CANCEL;
}

class ReportErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        WinCreateMsgQueue(WinInitialize(0), 0);
        PlatformSetMessageBoxHook(Record);
    }
    // The hook is global; left in place, it would go on catching boxes of later tests in the same
    // process.
    void TearDown() override { PlatformSetMessageBoxHook(nullptr); }
};

TEST_F(ReportErrorTest, ShowsTheTextOfEveryCodeButZero) {
    struct Case {
        ULONG code;
        const char* text; // null: no box
    } cases[] = {
        {0, nullptr},
        {18, "Error 18\nNo more files"},
        {80, "Error 80\nThe file exists"},
        {4, "Error 4\nToo many open files in system"},
        {8, "Error 8\nCannot allocate memory"},
        {2, "File not Found!"},
        {27, "Sector Not Found!"},
        {206, "Path/Filename Exceeded Maximum Length!"},
        {283, "EAs are Required!"},
        {70000, "No Files Selected!"},
        {70001, "Error 70001"},
    };
    for (const Case& c : cases) {
        // Emptied for each code, so a count of one means this call raised it.
        g_boxes.clear();
        ReportError(1234, c.code);
        if (!c.text) {
            EXPECT_TRUE(g_boxes.empty()) << c.code;
            continue;
        }
        ASSERT_EQ(g_boxes.size(), 1u) << c.code;
        EXPECT_EQ(g_boxes[0].text, c.text);
        EXPECT_EQ(g_boxes[0].caption, "ERROR!");
        EXPECT_EQ(g_boxes[0].id, 508u);
        EXPECT_EQ(g_boxes[0].style, 0x46u) << "a single Cancel button and the critical icon";
        EXPECT_EQ(g_boxes[0].owner, 1234u);
    }
}

TEST_F(ReportErrorTest, TableHoldsTwentyThreeCodes) {
    int known = 0;
    // Codes 0 to 299 are tried one by one; the code for no selected files is added separately.
    for (ULONG code = 0; code < 300; ++code) known += ErrorText(code) != nullptr;
    known += ErrorText(ErrorNoFilesSelected) != nullptr;
    EXPECT_EQ(known, 23);
}

} // namespace
