#include "platform/drg/drgregister_p.h"
#include "platform/drg/droptarget_p.h"
#include "platform/drg/renderlink_p.h"
#include "platform/drg/standin_p.h"
#include "platform/win/qtevents_p.h"

void DrgRegister() {
    CoreSetDragHandler(DrgHandleDragEvent);
    DrgRegisterStandIns();
    DrgRegisterRenderLink();
}
