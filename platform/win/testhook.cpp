// The test hook's pointers.
#include "platform/testhook.h"

namespace {
// Keeps one hook pointer each for message boxes, dialogs and beeps; setting one replaces the last,
// and null, the starting value, stands for no hook.
PFNMSGBOXHOOK g_box = nullptr;
PFNDLGHOOK g_dialog = nullptr;
PFNBEEPHOOK g_beep = nullptr;
} // namespace

void PlatformSetMessageBoxHook(PFNMSGBOXHOOK hook) { g_box = hook; }
void PlatformSetDialogHook(PFNDLGHOOK hook) { g_dialog = hook; }
void PlatformSetBeepHook(PFNBEEPHOOK hook) { g_beep = hook; }
PFNMSGBOXHOOK PlatformMessageBoxHook() { return g_box; }
PFNDLGHOOK PlatformDialogHook() { return g_dialog; }
PFNBEEPHOOK PlatformBeepHook() { return g_beep; }
