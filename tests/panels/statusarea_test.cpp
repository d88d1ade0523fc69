// The status lines in the frame, their texts and the number formatting.
#include "app/AppState.h"
#include "panels/StatusArea.h"
#include "panels/TitledPane.h"
#include "platform/dosdrive.h"
#include "platform/pmframe.h"
#include "resources/dvIDs.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

// The cases stand on both sides of the first comma, 999 and 1,000, and end at the largest 64-bit
// value. Its 20 digits and six commas make 26 characters, so ThousandsSize has to hold at least 27
// with the terminator.
TEST(FormatThousands, GroupsOfThreeDigitsWithCommas) {
    // 2147483648 is one past the largest signed 32-bit value and would turn negative in a signed
    // formatter. 4294967295 still fits 32 unsigned bits, so only the two cases after it show that
    // the full width is used.
    const std::pair<ULONGLONG, const char*> cases[] = {
        {0, "0"},
        {12, "12"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {2147483648ull, "2,147,483,648"},
        {4294967295ull, "4,294,967,295"},
        {85899345920ull, "85,899,345,920"}, // 80 GiB: no 32-bit wrap
        {18446744073709551615ull, "18,446,744,073,709,551,615"},
    };
    for (const auto& [value, text] : cases) {
        char out[ThousandsSize];
        EXPECT_STREQ(FormatThousands(value, out), text);
    }
}

TEST(StatusTexts, DestinationOfFortyCharactersIsShownWholeAndLongerIsShortened) {
    // 3 characters of root and 37 letters make exactly 40, the longest path shown whole.
    std::string forty = "C:\\" + std::string(37, 'a');
    // One over the limit: 3 + 28 + 10 = 41 characters. The distinct ending makes it visible that
    // the end of the path is the part that is kept.
    std::string fortyOne = "C:\\" + std::string(28, 'b') + "\\LAST12345";
    ASSERT_EQ(forty.size(), 40u);
    ASSERT_EQ(fortyOne.size(), 41u);
    char text[DestinationTextSize];
    FormatDestinationText(forty.c_str(), "1,234,567 bytes free", text, sizeof text);
    EXPECT_EQ(std::string(text), "Destination: " + forty + " 1,234,567 bytes free");
    FormatDestinationText(fortyOne.c_str(), "85,899,345,920 bytes free", text, sizeof text);
    // The root and the dots take 6 characters, which leaves 34 of the 40 for the end of the path.
    // 41 - 34 = 7, so substr(7) drops the root and the first four letters b.
    EXPECT_EQ(std::string(text), "Destination: C:\\..." + fortyOne.substr(7) + " 85,899,345,920 bytes free");
    EXPECT_EQ(fortyOne.substr(7).size(), 34u);
}

// Paths are UTF-8: the 40 are characters, and a cut never splits one.
TEST(StatusTexts, DestinationIsMeasuredAndCutInCharacters) {
    const std::string u = "\xC3\xBC"; // one character, two bytes
    // 3 + 37 = 40 characters but 3 + 74 = 77 bytes: a limit counted in bytes would shorten this
    // path, although it has to appear whole.
    std::string fortyWide = "C:\\";
    for (int i = 0; i < 37; ++i) fortyWide += u;
    std::string tail;
    for (int i = 0; i < 34; ++i) tail += u;
    // The four characters between the root and the tail are the ones the cut removes. They end at
    // byte 3 + 8 = 11, so the kept tail starts on a whole character and is 34 characters, or 68
    // bytes, long.
    std::string fortyOneWide = "C:\\" + u + u + u + u + tail; // 41 characters, 79 bytes
    char text[DestinationTextSize];
    FormatDestinationText(fortyWide.c_str(), "0 bytes free", text, sizeof text);
    EXPECT_EQ(std::string(text), "Destination: " + fortyWide + " 0 bytes free");
    FormatDestinationText(fortyOneWide.c_str(), "0 bytes free", text, sizeof text);
    EXPECT_EQ(std::string(text), "Destination: C:\\..." + tail + " 0 bytes free");
}

TEST(StatusTexts, SourceTotalsWithAndWithoutSelection) {
    char text[128];
    // The arguments are the selected count and bytes, then the total count and bytes. The text
    // orders them differently, with both counts first and both sizes after.
    FormatSourceTotalsText(3, 4096, 12, 1234567, text, sizeof text);
    EXPECT_STREQ(text, "Source: 3 of 12 Files selected using 4,096 of 1,234,567 bytes");
    FormatSourceTotalsText(0, 0, 0, 0, text, sizeof text);
    // The form without a selection gives only the totals and ends in a space, which this exact
    // comparison includes.
    EXPECT_STREQ(text, "Source: 0 File(s) using 0 bytes ");
    // One selected file of zero bytes still gets the selection form, so a selected size of 0 must
    // not be taken for "nothing selected".
    FormatSourceTotalsText(1, 0, 5, 0, text, sizeof text);
    EXPECT_STREQ(text, "Source: 1 of 5 Files selected using 0 of 0 bytes");
    // The counts exceed 16 bits and the sizes 32 bits. Only the sizes are grouped with commas; the
    // counts stay plain digits.
    FormatSourceTotalsText(70000, 85899345920ull, 70001, 85899345921ull, text, sizeof text);
    EXPECT_STREQ(text, "Source: 70000 of 70001 Files selected using 85,899,345,920 of 85,899,345,921 bytes");
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

// A standard window to hang the status lines on. The message queue comes first because
// Presentation Manager windows need one on their thread. The frame is created without WS_VISIBLE,
// so it stays hidden until a test shows it.
struct Frame {
    HWND frame = 0, client = 0;
    Frame() {
        HAB hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "StatusTestClient", ClientProc, 0, 8);
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "StatusTestClient", "Status", 0, 0, 1, &client);
    }
};

// Positions are relative to the parent, with y counted upward from its bottom edge. The zeroed SWP
// gives zeros rather than stray values if the query fails.
SWP PosOf(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

TEST(StatusArea, FrameLaysOutTwoLinesBelowTheClient) {
    Sandbox box("C");
    Frame f;
    StatusArea area(f.frame, f.client, 2);
    // Sizing the frame makes it lay out its children, so the status area has to be attached before
    // this call and the positions read after it.
    WinSetWindowPos(f.frame, HWND_TOP, 0, 0, 500, 300, SWP_SIZE | SWP_SHOW);
    SWP line1 = PosOf(area.line1), line2 = PosOf(area.line2), client = PosOf(f.client);
    EXPECT_EQ(WinWindowFromID(f.frame, ID_STATUSLINE1), area.line1);
    EXPECT_EQ(WinWindowFromID(f.frame, ID_STATUSLINE2), area.line2);
    EXPECT_EQ(line1.y, 0);
    EXPECT_EQ(line1.cy, 17);
    EXPECT_EQ(line2.y, 17);
    EXPECT_EQ(line2.cy, 17);
    EXPECT_EQ(client.y, 34);
    EXPECT_EQ(line1.cx, client.cx);
    EXPECT_EQ(line2.x, client.x);
    EXPECT_EQ(client.y + client.cy, PosOf(f.frame).cy); // no menu bar in this frame
    EXPECT_TRUE(WinIsWindowVisible(area.line1));
    ULONG colour = 0, id = 0;
    // QPF_NOINHERIT limits the answer to what is set on the line itself; a colour that came down
    // from a parent window would not count.
    WinQueryPresParam(area.line1, PP_BACKGROUNDCOLOR, 0, &id, sizeof colour, &colour, QPF_NOINHERIT);
    EXPECT_EQ(colour, 0xDCDCDCu);
    WinQueryPresParam(area.line2, PP_BACKGROUNDCOLOR, 0, &id, sizeof colour, &colour, QPF_NOINHERIT);
    EXPECT_EQ(colour, 0x8CBCDCu);
    char font[32] = "";
    WinQueryPresParam(area.line1, PP_FONTNAMESIZE, 0, &id, sizeof font, font, QPF_NOINHERIT);
    EXPECT_STREQ(font, "5.System VIO");
}

TEST(StatusArea, OneLineAndTheFramesOwnProcedureBack) {
    Sandbox box("C");
    Frame f;
    {
        StatusArea area(f.frame, f.client, 1);
        WinSetWindowPos(f.frame, HWND_TOP, 0, 0, 400, 300, SWP_SIZE);
        EXPECT_EQ(area.line2, 0u);
        EXPECT_EQ(PosOf(f.client).y, 17);
    }
    // Leaving the inner scope destroyed the status area, and its line window must be gone from the
    // frame with it.
    EXPECT_EQ(WinWindowFromID(f.frame, ID_STATUSLINE1), 0u);
    // The width differs from the 400 before, so the frame really lays itself out again. The client
    // back at y 0 shows that no room is kept for a status line any more.
    WinSetWindowPos(f.frame, HWND_TOP, 0, 0, 410, 300, SWP_SIZE);
    EXPECT_EQ(PosOf(f.client).y, 0);
}

TEST(StatusArea, SettersWriteTheLinesAndTheTreeTitle) {
    Sandbox box("CD");
    Frame f;
    // The setters take no window arguments and find their targets through AppState, so the client,
    // status area and tree pane are all put there before the first call.
    AppState.clientWindow = f.client;
    AppState.statusArea = new StatusArea(f.frame, f.client, 2);
    AppState.treePane = new TitledPane(f.client, 200, 0, 0, 100, 100, 200, 200, " ");
    // Free space moves while other tests write: the form of the number counts.
    const std::string free = "[0-9]{1,3}(,[0-9]{3})*";
    // Drives are numbered from A = 1, so 4 is D, one of the two drives the sandbox was given.
    SetDestination(4, "D:\\");
    EXPECT_EQ(AppState.destinationDrive, 4u);
    EXPECT_STREQ(AppState.destinationPath, "D:\\");
    char text[128] = "";
    WinQueryWindowText(AppState.statusArea->line1, sizeof text, text);
    // After C++ and regex escaping, the four backslashes match a single one in the text.
    EXPECT_TRUE(std::regex_match(text, std::regex("Destination: D:\\\\ " + free + " bytes free"))) << text;
    ShowSourceFreeSpace(4);
    EXPECT_EQ(AppState.sourceDrive, 4u);
    WinQueryWindowText(AppState.treePane->TitleWindow(), sizeof text, text);
    // The source's free space goes into the tree pane's title, not a status line, and has two
    // spaces after the path where the destination text has one.
    EXPECT_TRUE(std::regex_match(text, std::regex("D:\\\\  " + free + " bytes free"))) << text;
}

TEST(DriveReady, AnswersWhetherTheDriveIsReadyAndPutsTheArrowBack) {
    Sandbox box("CD");
    WinCreateMsgQueue(WinInitialize(0), 0);
    // The text pointer is set first so that an arrow found afterwards can only come from
    // DriveReady; the assertion below makes sure the start really differs.
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
    ASSERT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
    EXPECT_EQ(DriveReady(4), 1u);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    // The call before left the arrow showing. Without setting the text pointer again, the check
    // for the drive that is not ready would pass even if that path never touched the pointer.
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
    EXPECT_EQ(DriveReady(5), 0u); // not mapped
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

} // namespace
