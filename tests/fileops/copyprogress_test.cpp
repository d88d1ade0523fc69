// Progress and cancellation: a copy that runs past a second shows files and
// bytes done of the planned totals in status line 2, and Escape or a click
// on that line stops it between files, every finished target whole.
#include "platform/pmmsgbox.h"
#include "platform/win/window_p.h"
#include "tests/fileops/copymove_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <mutex>
#include <thread>

namespace {

std::mutex textsLock;
std::vector<std::string> lineTexts;

// Messages for other windows, and parameter changes that carry no text, are passed over. The text
// is copied into a string because the pointer belongs to the sender.
void RecordLine2(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, BOOL) {
    if (hwnd != AppState.statusLine2 || msg != WM_SETWINDOWPARAMS) return;
    auto* params = static_cast<const WNDPARAMS*>(mp1);
    if (!params || !params->pszText) return;
    std::lock_guard<std::mutex> hold(textsLock);
    lineTexts.push_back(params->pszText);
}

// What the user does while the overwrite question is up.
std::function<void()> whileAsked;

// The 1100 ms push the run past the one second after which progress is shown. The action comes
// after the pause but before the answer, so a cancel arrives while A.TXT is still waiting to be
// written. Other boxes get OK at once.
ULONG AnswerAfterAPause(const MSGBOXINFO* info) {
    if (std::string(info->pszText).find("already exists") == std::string::npos) return MBID_OK;
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    if (whileAsked) whileAsked();
    return MBID_OK;
}

class Progress : public CopyMoveTest {
protected:
    // A.TXT, which exists in the destination, and 40 files after it.
    void SetUp() override {
        box.WriteFile(box.Host('C', "DATA/A.TXT"), "new");
        box.WriteFile(box.Host('D', "A.TXT"), "old");
        for (int i = 0; i < 40; ++i) box.WriteFile(box.Host('C', "DATA/F" + std::to_string(100 + i)), Contents);
        // The spy is set before the program's threads start, which read it
        // for every message, and stays: it records only status line 2.
        static const bool spying = (PlatformSetMessageSpy(RecordLine2), true);
        (void)spying;
        Start("C:\\DATA", "D:\\");
        Command(IDM_MARKALL);
        PlatformSetMessageBoxHook(AnswerAfterAPause);
    }
    void TearDown() override {
        whileAsked = nullptr;
        CopyMoveTest::TearDown();
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> hold(textsLock);
        return lineTexts;
    }
    size_t Copied() const {
        size_t n = 0;
        for (int i = 0; i < 40; ++i) n += box.Exists(box.Host('D', "F" + std::to_string(100 + i)));
        return n;
    }
    const std::string Contents = std::string(1000, 'c');
};

TEST_F(Progress, AfterASecondStatusLineTwoCountsFilesAndBytesOfThePlannedTotals) {
    CopyWith("D:\\", "*", false);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(Copied(), 40u);
    std::vector<std::string> progress;
    for (const std::string& t : Texts())
        if (t.rfind("Copying: ", 0) == 0) progress.push_back(t);
    ASSERT_FALSE(progress.empty());
    // The first report follows A.TXT, whose "new" is 3 bytes. The plan is 1 + 40 = 41 files and 3
    // + 40 * 1000 = 40,003 bytes.
    EXPECT_EQ(progress.front(), "Copying: 1 of 41 files, 3 of 40,003 bytes - Esc cancels");
    char line[PathSize] = "";
    WinQueryWindowText(AppState.statusLine2, sizeof line, line);
    EXPECT_EQ(std::string(line).rfind("Source: ", 0), 0u) << "the end writes the totals again: " << line;
}

// Escape arrives while A.TXT is in hand, and the OK that follows still lets it be overwritten
// completely. The stop takes effect before F100, so the 40 remaining files stay uncopied and
// selected.
TEST_F(Progress, EscapeStopsBetweenFilesWithTheCurrentOneWhole) {
    whileAsked = [] {
        WinSendMsg(AppState.clientWindow, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_ESC));
    };
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.TXT")), "new");
    EXPECT_EQ(Copied(), 0u);
    EXPECT_FALSE(Selected("A.TXT"));
    EXPECT_TRUE(Selected("F100") && Selected("F139"));
}

TEST_F(Progress, AClickOnStatusLineTwoStopsItToo) {
    whileAsked = [] {
        // The press goes to the Qt widget behind the line, so the test covers the way from a real
        // mouse event to the cancel.
        QWidget* line = CoreFind(AppState.statusLine2)->widget;
        QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, line->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(line, &press);
        // Whatever the press has posted is handled here, before the question is answered and the
        // copy goes on.
        PumpMessages();
    };
    CopyWith("D:\\");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(box.ReadFile(box.Host('D', "A.TXT")), "new");
    EXPECT_EQ(Copied(), 0u);
}

} // namespace
