// Entry fields on a QLineEdit: the text limit (in characters), selection, read-only state
// and the EN_* notifications the dialogs rely on.
#include "platform/ctl/charlimit_p.h"
#include "platform/ctl/controls_p.h"
#include "platform/ctl/ctlsupport_p.h"
#include "platform/pmentry.h"
#include "platform/res/resource_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QLineEdit>
#include <algorithm>

namespace {

// The entry field's own messages (EM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"entry field", 0x0140, 0x015f};

// Applies when the window is created without ENTRYFDATA, or with a cchEditLimit of 0.
const int kDefaultLimit = 32;

// Made by Create, reached through the window's control pointer and freed on WM_DESTROY. The
// QLineEdit is not deleted with it.
struct EntryField {
    QLineEdit* edit = nullptr;
    bool changed = false; // since the last EM_QUERYCHANGED
};

// Keeps the core's copy of the text, which WinQueryWindowText answers, in
// step with what the field shows.
void TextChanged(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    auto* ef = CtlState<EntryField>(hwnd);
    // Qt may still signal after WM_DESTROY has dropped the record; the change is then ignored.
    if (!w || !ef) return;
    // Text and flag are stored before EN_CHANGE goes out, so an owner that queries either from its
    // handler gets the new state. Nothing here touches w or ef after the send, since the handler
    // may destroy the window.
    w->text = CtlBytes(ef->edit->text());
    ef->changed = true;
    CtlNotify(w, EN_CHANGE);
}

// ES_RIGHT wins when ES_CENTER is set as well; with neither bit the text is left-aligned.
Qt::Alignment AlignmentOf(ULONG style) {
    if (style & ES_RIGHT) return Qt::AlignRight | Qt::AlignVCenter;
    if (style & ES_CENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

MRESULT Create(CoreWindow* w, const ENTRYFDATA* data) {
    auto* ef = new EntryField;
    ef->edit = new QLineEdit(CoreParentWidget(CoreFind(w->parent)));
    ef->edit->setFrame(w->style & ES_MARGIN);
    ef->edit->setAlignment(AlignmentOf(w->style));
    ef->edit->setReadOnly(w->style & ES_READONLY);
    if (w->style & ES_UNREADABLE) ef->edit->setEchoMode(QLineEdit::Password);
    // The limit comes before the text so that it applies to the initial text too.
    CtlSetCharLimit(ef->edit, data && data->cchEditLimit ? data->cchEditLimit : kDefaultLimit);
    ef->edit->setText(CtlText(w->text.c_str()));
    // Qt takes a start and a length: ichMinSel 2 and ichMaxSel 5 become setSelection(2, 3). An
    // empty or reversed range selects nothing.
    if (data && data->ichMaxSel > data->ichMinSel)
        ef->edit->setSelection(data->ichMinSel, data->ichMaxSel - data->ichMinSel);
    // Read back from the widget, which may hold less than was asked for.
    w->text = CtlBytes(ef->edit->text());
    w->control = ef;
    w->qtKeys = true;
    HWND hwnd = w->hwnd;
    // Connected after setText, so the initial text sends no EN_CHANGE and leaves the changed flag
    // false. The lambda keeps the handle, not pointers, and TextChanged looks the window up again.
    QObject::connect(ef->edit, &QLineEdit::textChanged, [hwnd] { TextChanged(hwnd); });
    CoreAttachWidget(w, ef->edit);
    return nullptr;
}

MRESULT SetText(EntryField* ef, const char* text) {
    QString t = CtlText(text);
    // Setting the text again would move the cursor and drop the selection, so equal text is left
    // alone. Different text reaches the core's copy through TextChanged.
    if (t == ef->edit->text()) return (MRESULT)TRUE;
    ef->edit->setText(t); // cut at the limit by the widget
    return (MRESULT)TRUE;
}

MRESULT SetTextLimit(CoreWindow* w, EntryField* ef, int limit) {
    CtlSetCharLimit(ef->edit, limit);
    w->text = CtlBytes(ef->edit->text());
    return (MRESULT)TRUE;
}

MRESULT SetSelection(EntryField* ef, int first, int last) {
    int len = (int)ef->edit->text().size();
    // Offsets past the end stop there: with five characters, (0, 65535) selects 0 to 5.
    first = std::clamp(first, 0, len);
    last = std::clamp(last, 0, len);
    if (first == last)
        ef->edit->setCursorPosition(first);
    else
        ef->edit->setSelection(first, last - first);
    return (MRESULT)TRUE;
}

MRESULT QuerySelection(EntryField* ef) {
    // Qt reports a selection start of -1 when nothing is selected, so the cursor position answers
    // for both ends.
    if (!ef->edit->hasSelectedText()) {
        int c = ef->edit->cursorPosition();
        return MRFROM2SHORT(c, c);
    }
    int first = ef->edit->selectionStart();
    return MRFROM2SHORT(first, first + (int)ef->edit->selectedText().size());
}

MRESULT QueryChanged(EntryField* ef) {
    // Asking resets the flag: a second query without a change between answers FALSE.
    bool was = ef->changed;
    ef->changed = false;
    return (MRESULT)(uintptr_t)(was ? TRUE : FALSE);
}

MRESULT SetReadOnly(EntryField* ef, bool on) {
    bool was = ef->edit->isReadOnly();
    ef->edit->setReadOnly(on);
    return (MRESULT)(uintptr_t)(was ? TRUE : FALSE);
}

MRESULT Char(HWND hwnd, EntryField* ef, MPARAM mp1, MPARAM mp2) {
    USHORT vk = CtlVirtualKey(mp1, mp2);
    if (CtlKeyDown(mp1) && (vk == VK_END || vk == VK_HOME)) {
        // With Shift held the selection extends to the new position; otherwise it is dropped.
        bool mark = SHORT1FROMMP(mp1) & KC_SHIFT;
        if (vk == VK_END)
            ef->edit->end(mark);
        else
            ef->edit->home(mark);
        return (MRESULT)TRUE;
    }
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

MRESULT Focus(CoreWindow* w, bool receiving) {
    CtlNotify(w, receiving ? EN_SETFOCUS : EN_KILLFOCUS);
    return nullptr;
}

MRESULT EXPENTRY EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    auto* ef = CtlState<EntryField>(hwnd);
    // Handled before the null check, because the record does not exist until Create has run.
    if (msg == WM_CREATE) return Create(w, static_cast<const ENTRYFDATA*>(mp1));
    if (!ef) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        // Cleared before the delete, so CtlState answers null from here on and later messages take
        // the default path.
        w->control = nullptr;
        delete ef;
        return nullptr;
    case WM_SETWINDOWPARAMS:
        if (CtlSetsText(mp1)) return SetText(ef, CtlParamText(mp1));
        break;
    case WM_SETFOCUS: return Focus(w, SHORT1FROMMP(mp2));
    case WM_CHAR: return Char(hwnd, ef, mp1, mp2);
    // The limit is read as signed: 0xFFFF arrives as -1.
    case EM_SETTEXTLIMIT: return SetTextLimit(w, ef, (SHORT)SHORT1FROMMP(mp1));
    case EM_QUERYCHANGED: return QueryChanged(ef);
    case EM_SETSEL: return SetSelection(ef, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case EM_QUERYSEL: return QuerySelection(ef);
    case EM_CLEAR:
        // Read-only stops the user's typing but not a call to del(), hence the test.
        if (!ef->edit->isReadOnly()) ef->edit->del();
        return (MRESULT)TRUE;
    case EM_SETREADONLY: return SetReadOnly(ef, SHORT1FROMMP(mp1));
    case EM_QUERYREADONLY: return (MRESULT)(uintptr_t)(ef->edit->isReadOnly() ? TRUE : FALSE);
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

} // namespace

void EntryFieldRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(ES_LEFT),       RESOURCE_NAME(ES_CENTER),  RESOURCE_NAME(ES_RIGHT),
        RESOURCE_NAME(ES_AUTOSCROLL), RESOURCE_NAME(ES_MARGIN),  RESOURCE_NAME(ES_AUTOTAB),
        RESOURCE_NAME(ES_READONLY),   RESOURCE_NAME(ES_COMMAND), RESOURCE_NAME(ES_UNREADABLE),
        RESOURCE_NAME(ES_AUTOSIZE),
    };
    ResourceAddNames(names);
    WinRegisterClass(0, WC_ENTRYFIELD, EntryFieldProc, 0, 0);
}
