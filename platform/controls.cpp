// The layer's control classes, registered on the first WinInitialize.
#include "platform/wincore.h"

void RegisterFrameClass();
void RegisterStaticClass();
void RegisterButtonClass();
void RegisterDialogNames();
void RegisterMenuClass();

void CoreRegisterControls() {
    RegisterFrameClass();
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterDialogNames();
    RegisterMenuClass();
}
