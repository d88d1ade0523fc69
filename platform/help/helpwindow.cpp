// The help window: a desktop window with a text browser for the panel, and
// Back, Forward and Contents buttons. Links move between panels.
#include "platform/help/helpwindow_p.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

namespace {

// A page of the window: a library panel, or a built-in page.
struct Page {
    enum Kind { Panel, UsingHelp, Contents } kind = Panel;
    ULONG panel = 0;
    // Built-in pages are created with panel 0, so two of the same kind compare equal and Go can
    // spot a repeat.
    bool operator==(const Page& o) const { return kind == o.kind && panel == o.panel; }
};

} // namespace

// Go, Follow and Step all work on history_ and at_, then call Render, which draws the page at at_.
// Go adds pages, while Step only moves at_ among those already there.
class HelpWindow {
public:
    // The library is kept as a pointer and read again at each Render, so it must outlive this
    // object.
    HelpWindow(const HelpLibrary* lib, const std::string& title, bool showIds) : lib_(lib), showIds_(showIds) {
        window_ = new QWidget(nullptr, Qt::Window);
        window_->setWindowTitle(QString::fromStdString(title));
        window_->resize(560, 440);
        auto* layout = new QVBoxLayout(window_);
        auto* buttons = new QHBoxLayout;
        back_ = new QPushButton(QObject::tr("Back"), window_);
        forward_ = new QPushButton(QObject::tr("Forward"), window_);
        auto* contents = new QPushButton(QObject::tr("Contents"), window_);
        buttons->addWidget(back_);
        buttons->addWidget(forward_);
        buttons->addWidget(contents);
        buttons->addStretch();
        layout->addLayout(buttons);
        browser_ = new QTextBrowser(window_);
        // With link opening off, the browser only reports clicks through anchorClicked, and Follow
        // decides what to show.
        browser_->setOpenLinks(false);
        layout->addWidget(browser_);
        QObject::connect(browser_, &QTextBrowser::anchorClicked, [this](const QUrl& url) { Follow(url); });
        QObject::connect(back_, &QPushButton::clicked, [this] { Step(-1); });
        QObject::connect(forward_, &QPushButton::clicked, [this] { Step(+1); });
        QObject::connect(contents, &QPushButton::clicked, [this] { Go(Page{Page::Contents, 0}); });
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
        // Escape only hides the window; the history stays, and the next Go shows it again.
        QObject::connect(esc, &QShortcut::activated, [this] { window_->hide(); });
    }
    // The buttons, browser and shortcut are Qt children of window_ and are deleted with it.
    ~HelpWindow() { delete window_; }

    void Go(const Page& page) {
        if (history_.empty() || !(history_[at_] == page)) {
            // A new page drops those ahead of the current one: with A, B, C and at_ 1, going to D
            // leaves A, B, D and at_ 2.
            history_.resize(history_.empty() ? 0 : at_ + 1);
            history_.push_back(page);
            at_ = history_.size() - 1;
        }
        Render();
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

    // Before the first page the outputs are left untouched; a hidden window still fills them but
    // answers false.
    bool Query(ULONG* panel, std::string* text) const {
        if (history_.empty()) return false;
        const Page& p = history_[at_];
        *panel = p.kind == Page::Panel ? p.panel : 0;
        *text = browser_->toPlainText().toStdString();
        return window_->isVisible();
    }

private:
    void Follow(const QUrl& url) {
        if (url.scheme() != "panel") return;
        bool ok = false;
        // For "panel:12" the scheme is "panel" and the path "12"; an id that is not a number or
        // not in the library is ignored.
        ULONG id = url.path().toULong(&ok);
        if (ok && lib_->Find(id)) Go(Page{Page::Panel, id});
    }

    void Step(int delta) {
        if (history_.empty()) return;
        // Signed arithmetic makes a step back from 0 come out as -1, which the range check
        // rejects, instead of wrapping.
        long next = (long)at_ + delta;
        if (next < 0 || next >= (long)history_.size()) return;
        at_ = (size_t)next;
        Render();
    }

    // Needs a non-empty history_. A panel id the library lacks leaves html empty, so the browser
    // shows a blank page.
    void Render() {
        const Page& p = history_[at_];
        std::string html;
        if (p.kind == Page::UsingHelp)
            html = HelpUsingHelpHtml();
        else if (p.kind == Page::Contents)
            html = HelpContentsHtml(*lib_);
        else if (const HelpPanel* panel = lib_->Find(p.panel))
            html = HelpPanelHtml(*lib_, *panel, showIds_);
        browser_->setHtml(QString::fromStdString(html));
        back_->setEnabled(at_ > 0);
        forward_->setEnabled(at_ + 1 < history_.size());
    }

    const HelpLibrary* lib_;
    bool showIds_;
    QWidget* window_;
    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* forward_;
    std::vector<Page> history_;
    // Index of the current page, meaningful only while history_ is not empty.
    size_t at_ = 0;
};

HelpWindow* HelpWindowCreate(const HelpLibrary* lib, const std::string& title, bool showIds) {
    // The caller owns the result and ends it with HelpWindowDestroy; nothing appears until the
    // first Go.
    return new HelpWindow(lib, title, showIds);
}

void HelpWindowDestroy(HelpWindow* w) { delete w; }

void HelpWindowShowPanel(HelpWindow* w, ULONG panel) {
    w->Go(panel ? Page{Page::Panel, panel} : Page{Page::UsingHelp, 0});
}

bool HelpWindowQuery(const HelpWindow* w, ULONG* panel, std::string* text) { return w->Query(panel, text); }
