// Inside the window core: Qt input events as messages. Not for the program.
#pragma once

class QWidget;

// Installs the event filter that turns Qt input into messages.
void CoreInstallEventFilter(QWidget* widget);
