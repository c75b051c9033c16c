#include "LongRunWrap.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace velmora
{

namespace
{
// Runs up to this long cost little when wrapped at words.
constexpr int kLongRun = 2000;

bool holdsLongRun(const QString& text)
{
    if (text.size() <= kLongRun)
        return false;
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongRun)
            return true;
    }
    return false;
}

bool holdsLongRun(const QTextDocument* document)
{
    return document->characterCount() > kLongRun && holdsLongRun(document->toPlainText());
}

void setWrapFor(QPlainTextEdit* box, bool longRun)
{
    const QTextOption::WrapMode wanted =
        longRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (box->wordWrapMode() != wanted)
        box->setWordWrapMode(wanted);
}
} // namespace

void wrapLongRunsAnywhere(QPlainTextEdit* box)
{
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextDocument* document = box->document();
    // Told of an edit (typing, a paste) before the edit is laid out, so the mode is right for
    // that layout.
    QObject::connect(document, &QTextDocument::contentsChange, box, [box, document] {
        // setPlainText empties the document first: that is no reason to change the mode.
        if (document->characterCount() > 1)
            setWrapFor(box, holdsLongRun(document));
    });
}

void setPlainTextWrapped(QPlainTextEdit* box, const QString& text)
{
    // setPlainText lays the new text out before it tells of the change, and a new mode lays out
    // what the box holds: so the quick mode always comes first, the other last.
    if (holdsLongRun(text)) {
        setWrapFor(box, true);
        box->setPlainText(text);
    } else {
        box->setPlainText(text);
        setWrapFor(box, false);
    }
}
} // namespace velmora
