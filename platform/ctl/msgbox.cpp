// WinMessageBox. The box is shown by the GUI thread in a nested message
// loop; a caller on another thread waits for the answer while the GUI thread
// keeps running.
#include "platform/pmmsgbox.h"
#include "platform/testhook.h"
#include "platform/win/message_p.h"
#include "platform/win/window_p.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Pairs a Qt button with the PM answer it gives. The button alone does not settle the answer: Ok
// stands for MBID_OK in one style and for MBID_ENTER in another.
struct ButtonSpec {
    QMessageBox::StandardButton button;
    ULONG answer;
};

// The order counts: ShowBox picks the default button by index and takes the last entry as its
// fallback answer. The list is never empty, since an unknown style gives a single OK.
std::vector<ButtonSpec> ButtonsOf(ULONG style) {
    switch (style & 0x0f) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, MBID_OK}, {QMessageBox::Cancel, MBID_CANCEL}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, MBID_RETRY}, {QMessageBox::Cancel, MBID_CANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, MBID_ABORT}, {QMessageBox::Retry, MBID_RETRY}, {QMessageBox::Ignore, MBID_IGNORE}};
    case MB_YESNO: return {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}, {QMessageBox::Cancel, MBID_CANCEL}};
    case MB_CANCEL: return {{QMessageBox::Cancel, MBID_CANCEL}};
    case MB_ENTER: return {{QMessageBox::Ok, MBID_ENTER}};
    case MB_ENTERCANCEL: return {{QMessageBox::Ok, MBID_ENTER}, {QMessageBox::Cancel, MBID_CANCEL}};
    }
    return {{QMessageBox::Ok, MBID_OK}};
}

QMessageBox::Icon IconOf(ULONG style) {
    switch (style & 0xf0) {
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    case MB_ICONHAND: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

ULONG ShowBox(const MSGBOXINFO& info) {
    // An installed hook answers in place of the box, so no window appears and no loop runs.
    if (PFNMSGBOXHOOK hook = PlatformMessageBoxHook()) return hook(&info);
    CoreWindow* owner = CoreFind(info.hwndOwner);
    QMessageBox box(IconOf(info.flStyle), QString::fromLocal8Bit(info.pszCaption ? info.pszCaption : ""),
                    QString::fromLocal8Bit(info.pszText ? info.pszText : ""), QMessageBox::NoButton,
                    owner && owner->widget ? owner->widget->window() : nullptr);
    box.setObjectName(QString("msgbox%1").arg(info.idWindow));
    std::vector<ButtonSpec> buttons = ButtonsOf(info.flStyle);
    for (const ButtonSpec& b : buttons) box.addButton(b.button);
    // MB_YESNO with MB_DEFBUTTON3 gives index 2 of two buttons; the check below then leaves the
    // default to Qt.
    size_t def = (info.flStyle & MB_DEFBUTTON3) ? 2 : (info.flStyle & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].button);
    box.setWindowModality(Qt::ApplicationModal);

    bool done = false;
    // Stands when the box ends without one of its listed buttons, or when WM_QUIT breaks the loop:
    // No for MB_YESNO, Cancel for MB_OKCANCEL.
    ULONG answer = buttons.back().answer;
    QObject::connect(&box, &QMessageBox::finished, [&] {
        done = true;
        for (const ButtonSpec& b : buttons)
            if (box.clickedButton() == box.button(b.button)) answer = b.answer;
        // Wakes WinGetMsg below, which could otherwise go on waiting for a message although done
        // is already set.
        WinPostMsg(0, WM_NULL, nullptr, nullptr);
    });
    box.show();
    QMSG qmsg;
    bool quit = false;
    while (!done) {
        // False means WM_QUIT. It has been taken off the queue here, so it is posted again after
        // the loop.
        if (!WinGetMsg(0, &qmsg, 0, 0, 0)) {
            quit = true;
            break;
        }
        WinDispatchMsg(0, &qmsg);
    }
    // A WM_QUIT that arrived while the box was up still ends the outer loop.
    if (quit) WinPostMsg(0, WM_QUIT, nullptr, nullptr);
    return answer;
}

} // namespace

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle) {
    MSGBOXINFO info{hwndParent, hwndOwner, pszText, pszCaption, idWindow, flStyle};
    // Remains the result unless ShowBox runs. The lambda refers to this frame and to the caller's
    // strings, so the call must not return before the box is answered.
    ULONG answer = MBID_ERROR;
    CoreRunOnGuiThread([&] { answer = ShowBox(info); });
    return answer;
}
