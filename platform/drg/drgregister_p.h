// Inside drag and drop: its part in the layer's start-up. Not for the
// program.
#pragma once

// Gives the window core the drag handler, registers the stand-ins' window
// class and the link's handlers; once, before the first window is made.
void DrgRegister();
