/*
 * Shows the output of a text-mode program in a window of its own, fed from the read end of a pipe.
 * A socket notifier wakes ReadSliceOfOutput when bytes wait, ReadAvailable drains them and Append
 * decodes them into the view. ConsoleProgramEnded is queued to the GUI thread, where ProgramEnded
 * reads what is left, sets the status and may close the window. The free functions find a window
 * by its HAPP in the shared map consoles, which the constructor fills and closing empties.
 */
#include "platform/proc/console_p.h"
#include "platform/win/message_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <map>
#include <unistd.h>

namespace {

// Bytes read from the program in one turn of the event loop; the next turn
// comes after the events that waited meanwhile.
constexpr qsizetype ReadSlice = 256 * 1024;

class ConsoleWindow : public QWidget {
public:
    ConsoleWindow(HAPP happ, const QString& title, bool staysOpen, int readEnd);
    ~ConsoleWindow() override;

    void ProgramEnded(int status, int signal);
    QString Text() const { return view_->toPlainText(); }
    QString Status() const { return status_->text(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Reads at most limit bytes that are there now; false at the end of
    // the output (or a read error), which closes it.
    bool ReadAvailable(qsizetype limit);
    void ReadSliceOfOutput();
    void Append(const QByteArray& bytes);
    void CloseOutput();

    HAPP happ_;
    bool staysOpen_;
    // Owned by the window; -1 once closed, which lets CloseOutput run again without closing a
    // descriptor twice.
    int readEnd_;
    QSocketNotifier* notifier_ = nullptr;
    QPlainTextEdit* view_;
    QLabel* status_;
    // Lives as long as the window because a read may end inside a character: it keeps C3 from one
    // batch until A9 arrives in the next and then gives U+00E9.
    QStringDecoder decoder_{QStringDecoder::Utf8};
};

// Has no lock: the entries are added and removed on the GUI thread.
std::map<HAPP, ConsoleWindow*> consoles;

QString StatusText(int status, int signal) {
    if (signal) return QStringLiteral("Ended by signal %1").arg(signal);
    return QStringLiteral("Ended with exit status %1").arg(status);
}

ConsoleWindow::ConsoleWindow(HAPP happ, const QString& title, bool staysOpen, int readEnd)
    : happ_(happ), staysOpen_(staysOpen), readEnd_(readEnd), view_(new QPlainTextEdit(this)),
      status_(new QLabel(QStringLiteral("Running"), this)) {
    // The window frees itself after closing; ConsoleOpen keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    view_->setReadOnly(true);
    // With undo on, the document would also record each insertion, and memory would grow with the
    // output.
    view_->setUndoRedoEnabled(false);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(bottom);
    resize(720, 420);

    // ReadAvailable reads until the pipe is empty; on a blocking descriptor that last read would
    // stall the GUI thread. The flag belongs to the read end, so the program's writes still block
    // as usual.
    fcntl(readEnd_, F_SETFL, fcntl(readEnd_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadSliceOfOutput(); });
    consoles[happ_] = this;
}

ConsoleWindow::~ConsoleWindow() {
    // Covers a window destroyed without a close event; after closeEvent both calls find nothing to
    // do.
    consoles.erase(happ_);
    CloseOutput();
}

// A closed console is gone at once for whoever asks, before Qt deletes it.
void ConsoleWindow::closeEvent(QCloseEvent* event) {
    consoles.erase(happ_);
    CloseOutput();
    QWidget::closeEvent(event);
}

bool ConsoleWindow::ReadAvailable(qsizetype limit) {
    QByteArray bytes;
    bool open = true;
    char buffer[64 * 1024];
    while (bytes.size() < limit) {
        ssize_t n = read(readEnd_, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN means empty for now, with a writer still there. Zero bytes mean that the last
        // write end was closed, and that ends the output like any other error. What was read
        // before is still appended below.
        open = n < 0 && errno == EAGAIN;
        break;
    }
    Append(bytes);
    return open;
}

void ConsoleWindow::ReadSliceOfOutput() {
    // Bytes beyond the slice stay in the pipe, and the notifier fires again for them.
    if (!ReadAvailable(ReadSlice)) CloseOutput();
}

void ConsoleWindow::Append(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    QString text = decoder_.decode(bytes);
    text.remove(QLatin1Char('\r'));
    QScrollBar* bar = view_->verticalScrollBar();
    // Must be asked before the insertion, which raises the maximum: a bar at 100 of 100 moves on
    // to 120 of 120, one at 60 stays at 60.
    bool following = bar->value() == bar->maximum();
    QTextCursor end(view_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (following) bar->setValue(bar->maximum());
}

void ConsoleWindow::CloseOutput() {
    if (readEnd_ < 0) return;
    // The notifier goes before the descriptor, or it would watch a closed number that another open
    // may reuse.
    delete notifier_;
    notifier_ = nullptr;
    ::close(readEnd_);
    readEnd_ = -1;
}

void ConsoleWindow::ProgramEnded(int status, int signal) {
    // Everything the program wrote is in the pipe now; a program it started
    // may still write, and is read while the window stays.
    if (readEnd_ >= 0 && !ReadAvailable(std::numeric_limits<qsizetype>::max())) CloseOutput();
    status_->setText(StatusText(status, signal));
    // A program killed by a signal arrives here with status 0, so the signal is tested as well:
    // status 3 or signal 11 keeps the window.
    if (status == 0 && !signal && !staysOpen_) close();
}

} // namespace

// The cast also fails for an application object without widget support, not only for a missing
// one.
bool ConsoleAvailable() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void ConsoleOpen(HAPP happ, const std::string& title, bool staysOpen, bool activate, int readEnd) {
    CoreRunOnGuiThread([&] {
        auto* console = new ConsoleWindow(happ, QString::fromUtf8(title.c_str()), staysOpen, readEnd);
        console->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
        console->show();
        if (activate) console->activateWindow();
    });
}

void ConsoleProgramEnded(HAPP happ, int status, int signal) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [happ, status, signal] {
            // Looked up when the queued call runs, since the user may have closed the window after
            // it was posted.
            auto it = consoles.find(happ);
            if (it != consoles.end()) it->second->ProgramEnded(status, signal);
        },
        Qt::QueuedConnection);
}

QWidget* ConsoleWidget(HAPP happ) {
    auto it = consoles.find(happ);
    return it == consoles.end() ? nullptr : it->second;
}

std::vector<HAPP> OpenConsoles() {
    std::vector<HAPP> open;
    for (const auto& [happ, console] : consoles) open.push_back(happ);
    return open;
}

std::string ConsoleText(HAPP happ) {
    auto it = consoles.find(happ);
    return it == consoles.end() ? std::string() : it->second->Text().toStdString();
}

std::string ConsoleStatus(HAPP happ) {
    auto it = consoles.find(happ);
    return it == consoles.end() ? std::string() : it->second->Status().toStdString();
}
