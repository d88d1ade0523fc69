// The console window of windowed text-mode programs: live output and error,
// the exit status, closing by itself after success, staying open on request
// and after a failure, none for invisible and hidden starts, and a window
// that answers input while a program prints as fast as it can.
#include "platform/bseerr.h"
#include "platform/dossession.h"
#include "platform/proc/console_p.h"
#include "tests/platform/proc/proc_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Starts the argument-dump program in text-mode windows and steers it through environment
// variables, which are set before the start so that the child inherits them. A window is found by
// the handle from WinStartApp or the session number from DosStartSession; ConsoleWidget,
// ConsoleText and ConsoleStatus accept either. The tests wait with PumpUntil or WaitForEnd, which
// run messages meanwhile, and look the window up anew where it may have closed.
class Console : public ProcFixture {
protected:
    PROGDETAILS TextMode(PCSZ executable) {
        PROGDETAILS d = Details(executable);
        d.progt.progc = PROG_WINDOWABLEVIO;
        d.pszTitle = (PSZ) "UnArchiver";
        return d;
    }
    std::string go() const { return box.Root() + "/go"; }
};

TEST_F(Console, ShowsOutputAndErrorLiveThenClosesAfterSuccess) {
    programs.Add("tool");
    setenv("ARGDUMP_LINES", "2", 1);
    setenv("ARGDUMP_STDERR", "a warning", 1);
    // The file does not exist yet, which keeps the program alive while its text and the status
    // "Running" are checked. Writing it further down lets the program end.
    setenv("ARGDUMP_WAIT", go().c_str(), 1);
    HAPP happ = Start(TextMode("tool"));
    ASSERT_NE(happ, NULLHANDLE);
    QWidget* console = ConsoleWidget(happ);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->windowTitle().toStdString(), "UnArchiver");
    ASSERT_TRUE(PumpUntil([&] { return ConsoleText(happ).find("a warning") != std::string::npos; }));
    EXPECT_EQ(ConsoleText(happ), "line 1 of the argument-dump program\nline 2 of the argument-dump program\n"
                                 "a warning\n");
    EXPECT_EQ(ConsoleStatus(happ), "Running");
    box.WriteFile(go(), "");
    ASSERT_TRUE(WaitForEnd(happ));
    // The closing is awaited by itself, because the owner's end notice does not promise that the
    // window has already gone.
    EXPECT_TRUE(PumpUntil([&] { return ConsoleWidget(happ) == nullptr; }));
}

TEST_F(Console, StaysOpenAfterAFailureShowingTheExitStatus) {
    programs.Add("tool");
    setenv("ARGDUMP_STDERR", "zip error: Nothing to do!", 1);
    setenv("ARGDUMP_EXIT", "12", 1);
    HAPP happ = Start(TextMode("tool"));
    ASSERT_TRUE(WaitForEnd(happ));
    ASSERT_TRUE(PumpUntil([&] { return ConsoleStatus(happ) != "Running"; }));
    EXPECT_EQ(ConsoleStatus(happ), "Ended with exit status 12");
    EXPECT_EQ(ConsoleText(happ), "zip error: Nothing to do!\n");
    ASSERT_NE(ConsoleWidget(happ), nullptr);
    EXPECT_TRUE(ConsoleWidget(happ)->isVisible());
}

TEST_F(Console, StaysOpenWhenTheSessionAsksForIt) {
    programs.Add("unzip");
    setenv("ARGDUMP_STDERR", "No errors detected", 1);
    STARTDATA sd{};
    sd.Length = 60;
    sd.Related = SSF_RELATED_CHILD;
    sd.PgmName = (PSZ) "UNZIP.EXE";
    sd.PgmInputs = (PBYTE) "-tM \"C:\\ARC.ZIP\"";
    sd.SessionType = SSF_TYPE_WINDOWABLEVIO;
    // Exit status 0 would otherwise close the window, and the checks below would find none.
    sd.PgmControl = SSF_CONTROL_NOAUTOCLOSE;
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(&sd, &session, &pid), NO_ERROR);
    EXPECT_GT(pid, 0u);
    ASSERT_TRUE(PumpUntil([&] { return ConsoleStatus(session) == "Ended with exit status 0"; }));
    // No title was given, so the window shows the program name just as the caller wrote it,
    // although the program found is the lower-case unzip.
    EXPECT_EQ(ConsoleWidget(session)->windowTitle().toStdString(), "UNZIP.EXE");
    EXPECT_EQ(ConsoleText(session), "No errors detected\n");
    EXPECT_EQ(programs.Arguments("unzip"), (std::vector<std::string>{"-tM", box.Drive('C') + "/ARC.ZIP"}));
}

TEST_F(Console, InvisibleAndHiddenStartsShowNone) {
    programs.Add("tool");
    // The third record is visible but of the default category, so it shows that the program type
    // decides about a window as well as the visibility.
    PROGDETAILS invisible = TextMode("tool"), hidden = TextMode("tool"), other = Details("tool");
    invisible.progt.fbVisible = SHE_INVISIBLE;
    hidden.swpInitial.fl = SWP_HIDE;
    // The elements of an initializer list are const and could not bind to a plain reference; the
    // wrappers convert to one and avoid copies.
    for (PROGDETAILS& d : {std::ref(invisible), std::ref(hidden), std::ref(other)}) {
        HAPP happ = Start(d);
        ASSERT_NE(happ, NULLHANDLE);
        EXPECT_EQ(ConsoleWidget(happ), nullptr);
        EXPECT_TRUE(WaitForEnd(happ));
    }
}

TEST_F(Console, ShowsAHundredThousandLinesAndAnswersInputMeanwhile) {
    programs.Add("tool");
    setenv("ARGDUMP_LINES", "100000", 1);
    STARTDATA sd{};
    sd.Length = 60;
    sd.PgmName = (PSZ) "tool";
    sd.SessionType = SSF_TYPE_WINDOWABLEVIO;
    // Keeps the window, and with it the view pointer taken below, alive after the program ends, so
    // the final text can still be read.
    sd.PgmControl = SSF_CONTROL_NOAUTOCLOSE;
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(&sd, &session, &pid), NO_ERROR);
    auto* view = ConsoleWidget(session)->findChild<QPlainTextEdit*>();
    ASSERT_NE(view, nullptr);
    // Each key is posted as a user's would be and answered in its turn of
    // the event loop; the lines shown when it is answered tell whether the
    // window waited for the output to end.
    std::vector<int> linesWhenAnswered;
    struct Recorder : QObject {
        QPlainTextEdit* view;
        std::vector<int>* answered;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) answered->push_back(view->document()->blockCount());
            // Passing the event on lets the view handle the key as usual; returning true would
            // swallow it.
            return false;
        }
    } recorder;
    recorder.view = view;
    recorder.answered = &linesWhenAnswered;
    view->installEventFilter(&recorder);
    ASSERT_TRUE(PumpUntil([&] {
        // Each round posts one key, which a later run of the event loop delivers. The event queue
        // takes ownership of the event, so it must come from new and is not deleted here.
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
        return ConsoleStatus(session) == "Ended with exit status 0";
    }));
    view->removeEventFilter(&recorder);
    ASSERT_FALSE(linesWhenAnswered.empty());
    EXPECT_LT(linesWhenAnswered.front(), 100000) << "the first key waited for the whole output";
    // Each of the 100000 lines ends in a newline, and the last newline opens one more, empty
    // block. A view that dropped old lines would show fewer.
    EXPECT_EQ(view->document()->blockCount(), 100001);
    std::string text = ConsoleText(session), last = "\nline 100000 of the argument-dump program\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

} // namespace
