// DosBeep: the desktop's beep, or the test hook's record of it. Qt sounds
// the beep from the GUI thread only, so other threads hand it over.
#include "platform/pmwin.h"
#include "platform/testhook.h"
#include "platform/win/message_p.h"

#include <QApplication>

APIRET DosBeep(ULONG frequency, ULONG duration) {
    if (PFNBEEPHOOK hook = PlatformBeepHook()) {
        hook(frequency, duration);
        return 0;
    }
    CoreRunOnGuiThread([] { QApplication::beep(); });
    return 0;
}
