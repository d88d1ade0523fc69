/*
 * Stores a window's place, state, font and colours in the user profile and restores them, checking
 * the result through the window calls. Each test makes its windows through a shared fixture whose
 * sandbox holds the profile. Most store one window and restore into another with a different
 * place, so that a match can only come from the profile. Others write bad records straight into
 * the profile and expect the restore to fail and leave the window where it was. Coordinates count
 * up from the bottom left, which matters for the screen check at the end.
 */
#include "platform/pmwin.h"
#include "platform/profile.h"
#include "platform/winpos.h"
#include "tests/support/sandbox.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The queue must exist before a window is made, and the destructor undoes the two steps in reverse
// order.
class WinPosTest : public ::testing::Test {
protected:
    WinPosTest() {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "WinPosTest", WinDefWindowProc, 0, 0);
    }
    ~WinPosTest() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    // With the default parent this makes a top-level window; the inner-window test passes a frame
    // instead.
    HWND Make(LONG x, LONG y, LONG cx, LONG cy, HWND parent = HWND_DESKTOP) {
        return WinCreateWindow(parent, "WinPosTest", "", WS_VISIBLE, x, y, cx, cy, NULLHANDLE, HWND_TOP, 1, nullptr,
                               nullptr);
    }

    // As a member, the sandbox is built before the constructor's body initialises the layer and is
    // destroyed after the destructor's body has ended it, so the profile's place exists
    // throughout.
    Sandbox box;
    HAB hab = 0;
    HMQ hmq = 0;
};

TEST_F(WinPosTest, RestoresPositionSizeFontAndColours) {
    HWND stored = Make(10, 20, 300, 200);
    char font[] = "10.Helv";
    WinSetPresParam(stored, PP_FONTNAMESIZE, sizeof font, font);
    ULONG background = 0x8CBCDC;
    WinSetPresParam(stored, PP_BACKGROUNDCOLOR, sizeof background, &background);
    ASSERT_TRUE(WinStoreWindowPos("Dovrel", "Position", stored));

    // Starts with another place and size and without presentation parameters, so nothing checked
    // below is there by chance.
    HWND restored = Make(0, 0, 100, 100);
    ASSERT_TRUE(WinRestoreWindowPos("Dovrel", "Position", restored));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(restored, &swp));
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 20);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(swp.cy, 200);
    char got[32] = {};
    ULONG id = 0;
    // QPF_NOINHERIT makes sure the font belongs to the window itself. The size counts the
    // terminating zero: 8 bytes for "10.Helv".
    EXPECT_EQ(WinQueryPresParam(restored, PP_FONTNAMESIZE, 0, &id, sizeof got, got, QPF_NOINHERIT), ULONG(sizeof font));
    EXPECT_STREQ(got, "10.Helv");
    ULONG colour = 0;
    EXPECT_EQ(WinQueryPresParam(restored, PP_BACKGROUNDCOLOR, 0, &id, sizeof colour, &colour, QPF_NOINHERIT), 4u);
    EXPECT_EQ(colour, 0x8CBCDCu);
}

TEST_F(WinPosTest, MaximizedStateComesBackWithTheNormalPlace) {
    HWND stored = Make(40, 50, 320, 240);
    // Neither SWP_MOVE nor SWP_SIZE is given, so the zeros are not a new place; 40, 50, 320, 240
    // remains the place to go back to.
    WinSetWindowPos(stored, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
    ASSERT_TRUE(WinStoreWindowPos("Dovrel", "Position", stored));
    HWND restored = Make(0, 0, 100, 100);
    ASSERT_TRUE(WinRestoreWindowPos("Dovrel", "Position", restored));
    SWP swp;
    WinQueryWindowPos(restored, &swp);
    EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
    // Undoing the state, as the program does right after, gives the normal place.
    WinSetWindowPos(restored, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_RESTORE);
    WinQueryWindowPos(restored, &swp);
    EXPECT_FALSE(swp.fl & SWP_MAXIMIZE);
    EXPECT_EQ(swp.x, 40);
    EXPECT_EQ(swp.cy, 240);
}

TEST_F(WinPosTest, NothingStoredLeavesTheWindowAsItWas) {
    HWND window = Make(5, 6, 70, 80);
    EXPECT_FALSE(WinRestoreWindowPos("Dovrel", "AltPosition", window));
    // The first restore failed because the key is absent. This one finds data under the key, but
    // not in the form of a stored position.
    char junk[] = "not a position";
    PrfWriteProfileData(HINI_USERPROFILE, "Dovrel", "Files", junk, sizeof junk);
    EXPECT_FALSE(WinRestoreWindowPos("Dovrel", "Files", window));
    SWP swp;
    WinQueryWindowPos(window, &swp);
    EXPECT_EQ(swp.x, 5);
    EXPECT_EQ(swp.cx, 70);
}

TEST_F(WinPosTest, AStoredSizeThatIsNotPositiveIsNotUsedForAnInnerWindowEither) {
    HWND frame = Make(0, 0, 400, 300);
    HWND inner = Make(5, 6, 70, 80, frame);
    // Read as signed 32-bit numbers these are 0, -1 and the lowest value. Fields 4 and 5 are cx
    // and cy, so six records are tried.
    for (ULONG size : {0u, 0xffffffffu, 0x80000000u})
        for (int field : {4, 5}) {
            // magic, state, x, y, cx, cy, no presentation parameters
            ULONG record[7] = {0x31505744, 0, 1, 2, 30, 40, 0};
            // The other fields stay usable, so the refusal is due to this one alone. Had the
            // record been applied in part, x would be 1 instead of 5.
            record[field] = size;
            PrfWriteProfileData(HINI_USERPROFILE, "Dovrel", "Files", record, sizeof record);
            EXPECT_FALSE(WinRestoreWindowPos("Dovrel", "Files", inner)) << size << " in " << field;
            SWP swp;
            WinQueryWindowPos(inner, &swp);
            EXPECT_EQ(swp.x, 5);
            EXPECT_EQ(swp.cx, 70);
            EXPECT_EQ(swp.cy, 80);
        }
}

TEST_F(WinPosTest, StoredUnderApplicationAndKeyInTheUserProfile) {
    HWND window = Make(1, 2, 30, 40);
    ASSERT_TRUE(WinStoreWindowPos("Dovrel", "StatusBar2", window));
    ULONG size = 0;
    EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Dovrel", "StatusBar2", &size));
    EXPECT_GT(size, 0u);
    // The file is read while the layer is still running, so the store must have reached the disk
    // and not just memory.
    EXPECT_NE(box.ReadFile(box.Root() + "/home/.config/dovrel/user.ini").find("StatusBar2"), std::string::npos);
}

TEST_F(WinPosTest, TopLevelWindowOutsideTheScreenComesBackOntoIt) {
    HWND window = Make(0, 0, 200, 100);
    LONG screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // The window is 200 wide, so a wider screen is needed for it to fit without being made
    // smaller.
    ASSERT_GT(screenX, 200);
    WinSetWindowPos(window, NULLHANDLE, screenX + 500, screenY + 500, 200, 100, SWP_MOVE | SWP_SIZE);
    ASSERT_TRUE(WinStoreWindowPos("Dovrel", "Position", window));
    ASSERT_TRUE(WinRestoreWindowPos("Dovrel", "Position", window));
    SWP swp;
    WinQueryWindowPos(window, &swp);
    // The right and top edges must lie on the screen, and the unchanged width of 200 shows that
    // the window was moved, not shrunk.
    EXPECT_LE(swp.x + swp.cx, screenX);
    EXPECT_LE(swp.y + swp.cy, screenY);
    EXPECT_EQ(swp.cx, 200);
}

} // namespace
