// Inside the layer: small helpers shared by the dialog controls (entry
// field, MLE, list box, combination box, spin button, notebook, check box).
// Not for the program.
#pragma once

#include "platform/doschars.h"
#include "platform/win/widget_p.h"

#include <QString>
#include <string>

// The control's state record, or null once WM_DESTROY has dropped it.
template <class State>
State* CtlState(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    return w ? static_cast<State*>(w->control) : nullptr;
}

// Sends WM_CONTROL (id, code) to the control's owner; mp2 is the control's
// handle unless the notification carries a record of its own.
inline MRESULT CtlNotify(CoreWindow* w, USHORT code, MPARAM mp2 = nullptr) {
    if (!w || w->destroying || !CoreFind(w->owner)) return nullptr;
    return WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), mp2 ? mp2 : MPFROMHWND(w->hwnd));
}

// Program texts are bytes in the local encoding, as the core keeps them.
inline QString CtlText(const char* text) { return QString::fromLocal8Bit(text ? text : ""); }
inline std::string CtlBytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

// Copies text into a caller's buffer of cch bytes (NUL included); answers
// the number of bytes copied without the NUL.
inline ULONG CtlCopyOut(const std::string& text, char* buffer, ULONG cch) {
    if (!buffer || cch == 0) return 0;
    size_t n = platform::FitChars(text.data(), text.size(), cch - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return (ULONG)n;
}

// PM marks a mnemonic with "~"; Qt with "&" (a literal "&" is doubled).
inline QString CtlMnemonicText(const char* text) {
    QString t = CtlText(text);
    t.replace(QLatin1Char('&'), QLatin1String("&&"));
    t.replace(QLatin1Char('~'), QLatin1Char('&'));
    return t;
}

// A WM_SETWINDOWPARAMS that carries a text.
inline bool CtlSetsText(MPARAM mp1) {
    auto* wp = static_cast<const WNDPARAMS*>(mp1);
    return wp && (wp->fsStatus & WPM_TEXT);
}
inline const char* CtlParamText(MPARAM mp1) {
    auto* wp = static_cast<const WNDPARAMS*>(mp1);
    return wp->pszText ? wp->pszText : "";
}

// WM_CHAR helpers: a key going down (or repeating), its virtual key. A
// WM_CHAR the program makes up may leave out KC_VIRTUALKEY; without KC_CHAR
// its virtual key counts all the same.
inline bool CtlKeyDown(MPARAM mp1) { return !(SHORT1FROMMP(mp1) & KC_KEYUP); }
inline USHORT CtlVirtualKey(MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    return (fs & KC_VIRTUALKEY) || !(fs & KC_CHAR) ? SHORT2FROMMP(mp2) : 0;
}
