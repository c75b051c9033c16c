#include "FindInText.h"

#include "FormSetup.h"
#include "MainForm.h"
#include "Services.h"
#include "TextBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <limits>

namespace velmora
{

namespace
{
// The page box holds each CR LF of a body as one character.
int boxOffset(const QString& body, int bodyOffset)
{
    const QStringView before = QStringView(body).left(bodyOffset);
    return int(before.size() - before.count(u"\r\n"));
}

int bodyOffset(const QString& body, int boxOffset)
{
    int i = 0;
    for (int box = 0; i < body.size() && box < boxOffset; ++box)
        i += body[i] == QLatin1Char('\r') && i + 1 < body.size() && body[i + 1] == QLatin1Char('\n')
                 ? 2
                 : 1;
    return i;
}

// A body's text as the page box gives it back.
QString asShown(QStringView text)
{
    QString shown = text.toString();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : shown) {
        if (c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    return shown;
}
} // namespace

FindInText::FindInText(MainForm& main, QObject* parent)
    : QObject(parent), m_main(main), m_findBox(main.txtFind())
{
    m_findBox->installEventFilter(this);
}

void FindInText::cmdFind_Click(int index)
{
    QLineEdit* box = m_main.txtFind();
    const QString text = trimBlanks(box->text());
    box->setText(text);
    if (text.isEmpty()) {
        messages().information(tr("Please enter some text to first look for."));
        return;
    }
    // A whole word is told by what stands beside it, not by blanks added around it: a word
    // first or last in its paragraph or before a punctuation mark counts too.
    const bool wholeWord = m_main.optFind(0)->isChecked();
    DataControl& dat = m_main.datMain();
    m_main.txtMain()->setFocus();
    if (!dat.table() || !dat.hasCurrentRow()) {
        noMore();
        return;
    }
    const FindWalk walk(dat.table(), dat.rows(), text, wholeWord);
    FindHit hit;
    switch (index) {
    case 0: {
        const FindHit from = place(text, wholeWord, true);
        hit = walk.next(from.pos, from.span.start);
        break;
    }
    case 1: {
        const FindHit from = place(text, wholeWord, false);
        hit = walk.previous(from.pos, from.span.start);
        break;
    }
    case 2:
        hit = walk.first();
        break;
    default:
        hit = walk.last();
        break;
    }
    if (!hit.found()) {
        noMore();
        return;
    }
    // Next and Previous stay on the page where it shows the occurrence; First and Last, as
    // every find that goes to another paragraph, begin the page with it.
    if (!showHit(hit, index <= 1))
        return;
    QPlainTextEdit* page = m_main.txtMain();
    m_last = LastFind{hit,
                      dat.rowAt(hit.pos)->id,
                      text,
                      wholeWord,
                      dat.Bookmark(),
                      SelStart(page),
                      SelLength(page)};
}

FindHit FindInText::place(const QString& text, bool wholeWord, bool forward) const
{
    const DataControl& dat = m_main.datMain();
    const QPlainTextEdit* page = m_main.txtMain();
    const int selStart = SelStart(page);
    const int selLength = SelLength(page);
    // Enter in the find box leaves the caret at the start of what it found.
    if (m_last && m_last->text == text && m_last->wholeWord == wholeWord &&
        m_last->pageFirst == dat.Bookmark() && m_last->selStart == selStart &&
        (m_last->selLength == selLength || selLength == 0)) {
        if (const std::optional<BookRow> row = dat.rowAt(m_last->hit.pos);
            row && row->id == m_last->id) {
            FindHit from = m_last->hit;
            from.span.start += forward ? 1 : 0;
            return from;
        }
    }
    // From the caret: at or after it going on (after the start of a selection), before it
    // going back.
    const QList<ShownParagraph> shown = m_main.shownParagraphs();
    int k = 0;
    while (k + 1 < shown.size() && shown[k + 1].start <= selStart)
        ++k;
    const int pos = dat.position() + k;
    const std::optional<BookRow> row = dat.rowAt(pos);
    const int offset =
        row && !shown.isEmpty() ? bodyOffset(row->body, selStart - shown[k].start) : 0;
    return {pos, {offset + (forward && selLength > 0 ? 1 : 0), 0}};
}

bool FindInText::selectOnPage(const FindHit& hit)
{
    const DataControl& dat = m_main.datMain();
    const QList<ShownParagraph> shown = m_main.shownParagraphs();
    const int k = hit.pos - dat.position();
    if (k < 0 || k >= shown.size())
        return false;
    const QString body = dat.rowAt(hit.pos)->body;
    const int start = shown[k].start + boxOffset(body, hit.span.start);
    const int length =
        boxOffset(body, hit.span.start + hit.span.length) - boxOffset(body, hit.span.start);
    QPlainTextEdit* page = m_main.txtMain();
    // A page cut short does not show it.
    const QString text = page->toPlainText();
    if (start + length > text.size() ||
        QStringView(text).mid(start, length) !=
            asShown(QStringView(body).mid(hit.span.start, hit.span.length)))
        return false;
    page->setFocus();
    selectText(page, start, length);
    return true;
}

bool FindInText::showHit(const FindHit& hit, bool onThisPage)
{
    if (onThisPage && selectOnPage(hit))
        return true;
    DataControl& dat = m_main.datMain();
    if (!dat.setBookmark({dat.rowAt(hit.pos)->id, true}))
        return false;
    if (!selectOnPage(hit)) {
        // Past the cut of an over-long page: the caret waits at its start.
        selectText(m_main.txtMain(), 0, 0);
    }
    return true;
}

void FindInText::noMore()
{
    DataControl& dat = m_main.datMain();
    QPlainTextEdit* page = m_main.txtMain();
    const RowBookmark mark = dat.Bookmark();
    const int selStart = SelStart(page);
    const int selLength = SelLength(page);
    dat.reportNoMatch();
    dat.setBookmark(mark);
    messages().information(tr("There were no more paragraphs found containing your search text."));
    // The same page again, with the occurrence the walk stands on still selected.
    if (dat.Bookmark() == mark && selStart + selLength <= page->toPlainText().size())
        selectText(page, selStart, selLength);
}

void FindInText::txtFind_KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Pressed as a click, so that the window knows a find of this text is under way.
        if (auto* next =
                m_main.window()->findChild<QPushButton*>(controlName(QStringLiteral("cmdFind"), 0)))
            next->click();
        else
            cmdFind_Click(0);
    }
    QPlainTextEdit* page = m_main.txtMain();
    selectText(page, SelStart(page), 0);
}

bool FindInText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_findBox && event->type() == QEvent::KeyPress)
        txtFind_KeyDown(static_cast<QKeyEvent*>(event)->key());
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
