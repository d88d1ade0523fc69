// Inside the window core: its part in the layer's start-up. Not for the
// program.
#pragma once

#include "platform/pmwin.h"

// Adds the core's names to the resource script (keys, window styles, system
// commands, presentation parameters) and its accelerator tables' check.
// Once, before the first script is read.
void CoreRegister();

// Reads the trace switch, makes the Qt application on the first call;
// answers the anchor block.
HAB CoreInitialize();
