#include "platform/ctl/charlimit_p.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace {

int CharsOf(const QString& text) {
    return int(text.size()) - int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); }));
}

// Every edit passes here before the field takes it: what goes past the
// limit is taken off just before the cursor, where the edit put it, so
// typing at the limit changes nothing and a paste keeps its beginning.
class CharLimit : public QValidator {
public:
    CharLimit(QObject* parent, int limit) : QValidator(parent), limit_(limit) {}
    void SetLimit(int limit) { limit_ = limit; }

    State validate(QString& input, int& pos) const override {
        int excess = CharsOf(input) - limit_;
        if (excess <= 0) return Acceptable;
        int from = std::clamp(pos, 0, int(input.size()));
        const int end = from;
        for (; excess > 0 && from > 0; --excess)
            from -= from > 1 && input[from - 1].isLowSurrogate() && input[from - 2].isHighSurrogate() ? 2 : 1;
        input.remove(from, end - from);
        pos = from;
        if (excess > 0) input.truncate(CtlUnitsOfChars(input, limit_));
        return Acceptable;
    }

private:
    int limit_;
};

} // namespace

int CtlUnitsOfChars(const QString& text, int count) {
    int at = 0;
    for (; count > 0 && at < text.size(); --count)
        at += at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
    return at;
}

void CtlSetCharLimit(QLineEdit* edit, int limit) {
    limit = std::max(limit, 0);
    if (auto* own = dynamic_cast<CharLimit*>(const_cast<QValidator*>(edit->validator())))
        own->SetLimit(limit);
    else
        edit->setValidator(new CharLimit(edit, limit));
    const QString text = edit->text();
    const int units = CtlUnitsOfChars(text, limit);
    if (units < text.size()) edit->setText(text.left(units));
}
