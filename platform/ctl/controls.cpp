// The controls of this folder, registered when the layer starts.
#include "platform/ctl/controls_p.h"

void CtlRegister() {
    FrameRegister();
    StaticRegister();
    ButtonRegister();
    DialogRegister();
    MenuRegister();
    EntryFieldRegister();
    MleRegister();
    ListBoxRegister();
    ComboBoxRegister();
    SpinButtonRegister();
    NotebookRegister();
}
