// The fixture of the process service's tests: the layer on the test's
// thread with an owner window that records the end notices it gets, the
// drives of a sandbox, and the argument-dump program on PATH.
#pragma once

#include "platform/dosthread.h"
#include "platform/pmstartapp.h"
#include "tests/support/controlfixture.h"
#include "tests/support/sandbox.h"
#include "tests/support/standins.h"
#include "tests/support/wait.h"

#include <functional>
#include <string>

class ProcFixture : public ControlFixture {
protected:
    ProcFixture() : box("CD"), programs(box) {}

    // A PROGDETAILS for a visible program of the default category.
    static PROGDETAILS Details(PCSZ executable, PCSZ parameters = nullptr) {
        PROGDETAILS d{};
        d.Length = 72;
        d.progt.progc = PROG_DEFAULT;
        d.progt.fbVisible = SHE_VISIBLE;
        d.pszTitle = (PSZ) "Test";
        d.pszExecutable = (PSZ)executable;
        d.pszParameters = (PSZ)parameters;
        d.swpInitial.fl = SWP_ACTIVATE;
        return d;
    }

    HAPP Start(PROGDETAILS d, ULONG options = SAF_INSTALLEDCMDLINE) {
        return WinStartApp(owner, &d, nullptr, nullptr, options);
    }

    // Runs messages until cond holds, at most WaitLimit.
    bool PumpUntil(const std::function<bool()>& cond) {
        Pump();
        return WaitUntil(cond, [this] {
            DosSleep(10);
            Pump();
        });
    }

    // Runs messages until the owner has the end notice of happ; its status.
    bool WaitForEnd(HAPP happ, ULONG* status = nullptr) {
        bool ended = PumpUntil([&] {
            for (const RecordedMsg& m : rec.Only(WM_APPTERMINATENOTIFY))
                if (LONGFROMMP(m.mp1) == happ) {
                    if (status) *status = LONGFROMMP(m.mp2);
                    return true;
                }
            return false;
        });
        return ended;
    }

    Sandbox box;
    ProgramStandIns programs;
};
