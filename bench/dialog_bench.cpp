// What the user waits for when a dialog opens: a modal dialog of fifteen
// controls made from its template, shown, answered and destroyed; and a help
// panel shown from a library of 200 panels.
#include "platform/pmdlg.h"
#include "platform/pmhelp.h"
#include "platform/testhook.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Both benchmarks call Setup before their timed loops, so the message queue, the template below
// and the answering hook are made once per process and stay out of the figures. The dialog
// benchmark then opens template 500 over and over, while the help benchmark writes a temporary
// library and steps through its panels.
const char kScript[] = R"(
DLGTEMPLATE 500
{
  DIALOG "Copy Files", 500, 20, 20, 220, 130, WS_VISIBLE, FCF_TITLEBAR | FCF_SYSMENU
  {
    PRESPARAMS PP_FONTNAMESIZE, "8.Helv"
    LTEXT "Destination Path", 509, 5, 115, 100, 8
    ENTRYFIELD "", 502, 7, 105, 200, 8, ES_MARGIN
    LTEXT "Filename", 512, 5, 95, 100, 8
    ENTRYFIELD "*", 503, 7, 85, 100, 8, ES_MARGIN
    AUTOCHECKBOX "Replace Existing Files", 507, 5, 70, 120, 10
    LISTBOX 504, 5, 30, 100, 35
    GROUPBOX "Operation", 513, 110, 30, 100, 50
    AUTORADIOBUTTON "Copy", 514, 115, 60, 40, 10, WS_GROUP
    AUTORADIOBUTTON "Move", 515, 115, 48, 40, 10
    AUTORADIOBUTTON "Zip", 516, 115, 36, 40, 10
    DEFPUSHBUTTON "Accept Path/Name", 506, 5, 2, 60, 14
    PUSHBUTTON "OK", 501, 70, 2, 40, 14
    PUSHBUTTON "Cancel", 504, 115, 2, 40, 14
    PUSHBUTTON "Help", 505, 160, 2, 40, 14
    CTEXT "Copy the selected files", 517, 5, 18, 200, 8
  }
}
)";

// Passed to PlatformSetDialogHook by Setup; it sends the command of the OK button, 501, to the
// dialog, on which WinDefDlgProc dismisses it. Without an answer the modal WinDlgBox would wait
// for a user.
void Answer(HWND dlg, ULONG) { WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(501), nullptr); }

HAB Setup() {
    // The static initializer runs on the first call only; later calls, from either benchmark or a
    // repeated run, get the same handle.
    static HAB hab = [] {
        HAB h = WinInitialize(0);
        WinCreateMsgQueue(h, 0);
        PlatformLoadResources(kScript);
        PlatformSetDialogHook(Answer);
        return h;
    }();
    return hab;
}

void ModalDialogOfFifteenControls(benchmark::State& state) {
    Setup();
    ULONG r = 0;
    for (auto _ : state) r = WinDlgBox(HWND_DESKTOP, 0, WinDefDlgProc, 0, 500, nullptr);
    benchmark::DoNotOptimize(r);
}
BENCHMARK(ModalDialogOfFifteenControls)->Unit(benchmark::kMillisecond);

void HelpPanelFromLibraryOf200(benchmark::State& state) {
    HAB hab = Setup();
    std::string lib;
    for (int id = 1; id <= 200; ++id) {
        lib += ":panel " + std::to_string(id) + " Panel " + std::to_string(id) + "\n";
        for (int p = 0; p < 5; ++p) lib += "A paragraph of help text that runs over a line or two.\n\n";
        // The links form a ring: panel 1 names 2, and panel 200 names 200 % 200 + 1 = 1, so no
        // link leaves the library.
        lib += ":link " + std::to_string(id % 200 + 1) + "\n";
    }
    // A writable array, because mkdtemp replaces the X's in place.
    char dir[] = "/tmp/dvhelpbenchXXXXXX";
    if (!mkdtemp(dir)) return;
    std::string path = std::string(dir) + "/Bench.hlp";
    FILE* f = fopen(path.c_str(), "w");
    fputs(lib.c_str(), f);
    fclose(f);
    HELPINIT hi{};
    hi.cb = sizeof hi;
    hi.pszHelpWindowTitle = (PSZ) "Bench Help";
    // The library is named without a path, so HELP must hold its directory before the instance is
    // created.
    setenv("HELP", dir, 1);
    hi.pszHelpLibraryName = (PSZ) "Bench.hlp";
    HWND help = WinCreateHelpInstance(hab, &hi);
    USHORT panel = 1;
    for (auto _ : state) {
        WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
        // Stays within 1 to 200, with a different panel each time: 199 gives 200, and 200 gives 1.
        panel = panel % 200 + 1;
    }
    WinDestroyHelpInstance(help);
    remove(path.c_str());
    rmdir(dir);
}
BENCHMARK(HelpPanelFromLibraryOf200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
