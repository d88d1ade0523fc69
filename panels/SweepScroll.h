// Scrolling the file list during a selection sweep: the main thread's side
// of the ScrollLock protocol and the work of the scroll tasks
// (TaskScrollDown, TaskScrollUp).
#pragma once

// One mouse movement of a selection sweep near the file list's lower
// (down) or upper edge: starts a scroll task on every second such movement,
// paced by the ScrollLock, which only the main thread owns.
void ScrollForSweep(bool down);
// The work of a scroll task: the cursor one record down or up, the
// neighbour taking the selection state of the record that had it; then
// ScrollActive is cleared.
void RunScroll(bool down);
