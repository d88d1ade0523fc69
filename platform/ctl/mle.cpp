// Multi-line entry fields on a QPlainTextEdit: text import from a buffer,
// a text limit, read-only and word-wrap states, and the MLN_* notices.
#include "platform/ctl/controls_p.h"
#include "platform/ctl/ctlsupport_p.h"
#include "platform/pmmle.h"
#include "platform/res/resource_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cstring>

namespace {

// The MLE's own messages (MLM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"MLE", 0x01b0, 0x01df};

// State of one entry field, reached through the window's control pointer from Create until
// WM_DESTROY. The text itself lives in the QPlainTextEdit's document; changes to it, whether
// typed, imported or set, come back through ContentsChanged.
struct Mle {
    QPlainTextEdit* edit = nullptr;
    const char* buffer = nullptr; // the import buffer
    ULONG bufferSize = 0;
    LONG limit = -1; // characters, -1 for none
    bool changed = false;
    // Set while ContentsChanged removes excess text: that removal signals a change of its own,
    // which would otherwise re-enter the function and send a second MLN_CHANGE.
    bool trimming = false;
};

// characterCount() includes the paragraph end that closes the document, so an empty document
// counts 1 and has length 0.
int Length(const Mle* mle) { return mle->edit->document()->characterCount() - 1; }

// Drops what typing put beyond the limit, from the end of what it added
// (imported and set texts are cut before they go in).
void ContentsChanged(HWND hwnd, int position, int added) {
    CoreWindow* w = CoreFind(hwnd);
    auto* mle = CtlState<Mle>(hwnd);
    if (!mle || mle->trimming) return;
    int excess = mle->limit < 0 ? 0 : Length(mle) - mle->limit;
    if (excess > 0) {
        // Takes no more than this edit added, so text that was there before stays. With a limit of
        // 10 and 9 characters present, pasting 4 at position 3 gives 13: the cut is 3, positions 4
        // to 7 go and the first pasted character remains.
        int cut = std::min(excess, added);
        QTextCursor c(mle->edit->document());
        c.setPosition(position + added - cut);
        c.setPosition(position + added, QTextCursor::KeepAnchor);
        mle->trimming = true;
        c.removeSelectedText();
        mle->trimming = false;
        CtlNotify(w, MLN_OVERFLOW);
    }
    mle->changed = true;
    CtlNotify(w, MLN_CHANGE);
}

// Program text to the editor's: CR LF and LF both end a line.
QString FromProgram(const char* bytes, size_t n) {
    // The count n is in bytes, while the result is measured in characters after the line ends are
    // joined: the 4 bytes a, CR, LF, b become 3 characters. A CR without LF stays as it is.
    QString t = QString::fromLocal8Bit(bytes, (qsizetype)n);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

MRESULT Create(CoreWindow* w) {
    auto* mle = new Mle;
    mle->edit = new QPlainTextEdit(CoreParentWidget(CoreFind(w->parent)));
    QPlainTextEdit* e = mle->edit;
    e->setFrameShape((w->style & MLS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    e->setVerticalScrollBarPolicy((w->style & MLS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((w->style & MLS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode((w->style & MLS_WORDWRAP) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    e->setReadOnly(w->style & MLS_READONLY);
    e->setUndoRedoEnabled(!(w->style & MLS_DISABLEUNDO));
    // Set before the signal is connected, so the initial text does not mark the field as changed
    // and sends no MLN_CHANGE.
    e->setPlainText(FromProgram(w->text.data(), w->text.size()));
    w->control = mle;
    w->qtKeys = true;
    // The lambda keeps the handle rather than the Mle pointer, so that each signal looks the state
    // up afresh and ContentsChanged can return when there is none.
    HWND hwnd = w->hwnd;
    QObject::connect(e->document(), &QTextDocument::contentsChange,
                     [hwnd](int position, int, int added) { ContentsChanged(hwnd, position, added); });
    CoreAttachWidget(w, e);
    return nullptr;
}

// Cuts text that would take the editor past its limit when it replaces
// `replacing` characters.
QString Fit(HWND hwnd, const Mle* mle, QString text, int replacing) {
    if (mle->limit < 0) return text;
    // Limit 10, length 8 and 3 characters replaced leave room for 5. Callers fit the text before
    // it goes in, so ContentsChanged finds no excess and MLN_OVERFLOW is not sent twice.
    int room = std::max(0, (int)mle->limit - (Length(mle) - replacing));
    if (text.size() <= room) return text;
    text.truncate(room);
    CtlNotify(CoreFind(hwnd), MLN_OVERFLOW);
    return text;
}

// Inserts up to count bytes from the start of the import buffer; a further call reads from the
// start again, so the program refills the buffer in between. Without a buffer it returns 0 and
// leaves *point alone.
MRESULT Import(HWND hwnd, Mle* mle, LONG* point, ULONG count) {
    if (!mle->buffer) return nullptr;
    ULONG n = std::min(count, mle->bufferSize);
    QTextCursor c(mle->edit->document());
    // A null or negative point appends at the end, and one past the end is pulled back to it.
    int at = point && *point >= 0 ? std::min<int>(*point, Length(mle)) : Length(mle);
    c.setPosition(at);
    int before = Length(mle);
    c.insertText(Fit(hwnd, mle, FromProgram(mle->buffer, n), 0));
    // The point moves on by characters, the return value counts bytes: importing a, CR, LF, b at 2
    // returns 4 and sets the point to 5.
    if (point) *point = at + (Length(mle) - before);
    return MRFROMLONG(n);
}

MRESULT SetTextLimit(Mle* mle, LONG limit) {
    // Any negative limit means none, but 0 is a real limit that empties the field. It is stored
    // before the cut below, so ContentsChanged sees the shortened text as fitting and reports a
    // change without an overflow.
    mle->limit = limit < 0 ? -1 : limit;
    if (mle->limit >= 0 && Length(mle) > mle->limit) {
        QTextCursor c(mle->edit->document());
        c.setPosition(mle->limit);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    return nullptr;
}

MRESULT QueryParams(CoreWindow* w, Mle* mle, MPARAM mp1) {
    // w->text is not kept up to date while the user types, so it is refreshed here before the
    // default procedure handles the query.
    w->text = CtlBytes(mle->edit->toPlainText());
    return WinDefWindowProc(w->hwnd, WM_QUERYWINDOWPARAMS, mp1, nullptr);
}

MRESULT Char(CoreWindow* w, Mle* mle, MPARAM mp1, MPARAM mp2) {
    USHORT vk = CtlVirtualKey(mp1, mp2);
    // A tab is text here unless the style gives it up or Ctrl or Alt is held; then it goes to the
    // default procedure like other keys.
    bool tab = vk == VK_TAB && !(w->style & MLS_IGNORETAB) && !(SHORT1FROMMP(mp1) & (KC_CTRL | KC_ALT));
    if (vk == VK_NEWLINE || vk == VK_ENTER || tab) {
        // The key's release is consumed too, without inserting, and so is a press in a read-only
        // field.
        if (CtlKeyDown(mp1) && !mle->edit->isReadOnly())
            mle->edit->insertPlainText(tab ? QStringLiteral("\t") : QStringLiteral("\n"));
        return (MRESULT)TRUE;
    }
    return WinDefWindowProc(w->hwnd, WM_CHAR, mp1, mp2);
}

MRESULT Previous(bool was) { return (MRESULT)(uintptr_t)(was ? TRUE : FALSE); }

MRESULT EXPENTRY MleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CoreWindow* w = CoreFind(hwnd);
    auto* mle = CtlState<Mle>(hwnd);
    if (msg == WM_CREATE) return Create(w);
    if (!mle) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        // Cleared before the delete, so the window no longer points at freed state. The editor
        // widget is not deleted here.
        w->control = nullptr;
        delete mle;
        return nullptr;
    case WM_SETWINDOWPARAMS:
        if (!CtlSetsText(mp1)) break;
        mle->edit->setPlainText(Fit(hwnd, mle, FromProgram(CtlParamText(mp1), strlen(CtlParamText(mp1))), Length(mle)));
        return (MRESULT)TRUE;
    case WM_QUERYWINDOWPARAMS: return QueryParams(w, mle, mp1);
    case WM_SETFOCUS: CtlNotify(w, SHORT1FROMMP(mp2) ? MLN_SETFOCUS : MLN_KILLFOCUS); return nullptr;
    case WM_CHAR: return Char(w, mle, mp1, mp2);
    // Only the pointer is kept, so the program's buffer must stay valid until its last MLM_IMPORT.
    case MLM_SETIMPORTEXPORT:
        mle->buffer = static_cast<const char*>(mp1);
        mle->bufferSize = LONGFROMMP(mp2);
        return (MRESULT)TRUE;
    case MLM_IMPORT: return Import(hwnd, mle, static_cast<LONG*>(mp1), LONGFROMMP(mp2));
    case MLM_FORMAT: return (MRESULT)TRUE;
    case MLM_SETTEXTLIMIT: return SetTextLimit(mle, (LONG)LONGFROMMP(mp1));
    case MLM_QUERYTEXTLIMIT: return MRFROMLONG(mle->limit);
    case MLM_QUERYTEXTLENGTH: return MRFROMLONG(Length(mle));
    case MLM_SETFORMATRECT: return (MRESULT)TRUE;
    case MLM_SETREADONLY: {
        bool was = mle->edit->isReadOnly();
        mle->edit->setReadOnly(SHORT1FROMMP(mp1));
        return Previous(was);
    }
    case MLM_QUERYREADONLY: return Previous(mle->edit->isReadOnly());
    case MLM_SETWRAP: {
        bool was = mle->edit->lineWrapMode() != QPlainTextEdit::NoWrap;
        mle->edit->setLineWrapMode(SHORT1FROMMP(mp1) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        return Previous(was);
    }
    case MLM_QUERYWRAP: return Previous(mle->edit->lineWrapMode() != QPlainTextEdit::NoWrap);
    case MLM_QUERYCHANGED: return Previous(mle->changed);
    case MLM_SETCHANGED: {
        bool was = mle->changed;
        mle->changed = SHORT1FROMMP(mp1);
        return Previous(was);
    }
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

} // namespace

void MleRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(MLS_WORDWRAP),    RESOURCE_NAME(MLS_BORDER),   RESOURCE_NAME(MLS_VSCROLL),
        RESOURCE_NAME(MLS_HSCROLL),     RESOURCE_NAME(MLS_READONLY), RESOURCE_NAME(MLS_IGNORETAB),
        RESOURCE_NAME(MLS_DISABLEUNDO),
    };
    ResourceAddNames(names);
    WinRegisterClass(0, WC_MLE, MleProc, 0, 0);
}
