// The layer's control classes, registered on the first WinInitialize.
#include "platform/win/window_p.h"

void RegisterFrameClass();
void RegisterStaticClass();
void RegisterButtonClass();
void RegisterDialogNames();
void RegisterMenuClass();
void RegisterEntryFieldClass();
void RegisterMleClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterSpinButtonClass();
void RegisterNotebookClass();
void RegisterContainerClass();

void CoreRegisterControls() {
    RegisterFrameClass();
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterDialogNames();
    RegisterMenuClass();
    RegisterEntryFieldClass();
    RegisterMleClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterSpinButtonClass();
    RegisterNotebookClass();
    RegisterContainerClass();
}
