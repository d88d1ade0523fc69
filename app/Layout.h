// The placement of the bars and panes in the main client window.
#pragma once

// Places the drive bar, the toolbar and both panes for the current client
// size without changing any arrangement.
void PlaceAll();
// Recomputes both bars' rows and columns for the current client size, shares
// the width between the panes anew, then PlaceAll.
void Relayout();
// Toggles the bars between horizontal and vertical.
void FlipOrientation();
// Hides or shows the toolbar (the "~ToolBar" menu mark follows).
void ToggleToolbar();
// Moves the divider one step: right when toRight, else left.
void MoveDivider(bool toRight);
