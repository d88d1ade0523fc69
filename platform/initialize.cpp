// The layer's start-up: WinInitialize and the resource script. The window
// core knows none of the folders above it; they register here what they add
// to it (window classes, the names resource scripts may use, the checks of
// the statements they read, the help manager's way into frames).
#include "platform/cnr/container_p.h"
#include "platform/ctl/controls_p.h"
#include "platform/drg/drgregister_p.h"
#include "platform/help/help_p.h"
#include "platform/pmwin.h"
#include "platform/res/resource_p.h"
#include "platform/win/core_p.h"

#include <mutex>

namespace {

// Once, on whichever comes first: the program reads its resource script
// before it makes its first window.
void RegisterLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        CoreRegister();
        DrgRegister();
        CtlRegister();
        ContainerRegister();
        HelpRegister();
    });
}

} // namespace

HAB WinInitialize(ULONG) {
    RegisterLayer();
    return CoreInitialize();
}

ULONG PlatformLoadResources(PCSZ pszScript) {
    RegisterLayer();
    return ResourceLoadScript(pszScript);
}
