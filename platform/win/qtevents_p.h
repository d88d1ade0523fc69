// Inside the window core: Qt input events as messages. Not for the program.
#pragma once

class QEvent;
class QWidget;

// Installs the event filter that turns Qt input into messages.
void CoreInstallEventFilter(QWidget* widget);

// The program's top-level windows accept drops; Qt's drag events on them
// (enter, move, leave, drop) go to this handler, which the drag and drop
// folder sets when the layer starts. It answers whether it took the event.
typedef bool (*CoreDragHandler)(QWidget* widget, QEvent* event);
void CoreSetDragHandler(CoreDragHandler handler);
