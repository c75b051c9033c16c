#include "FindInText.h"

#include "DataControl.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "Services.h"
#include "TextBox.h"
#include "TextScan.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace velmora
{

FindInText::FindInText(MainForm& main, QObject* parent)
    : QObject(parent), m_main(main), m_findBox(main.txtFind())
{
    m_findBox->installEventFilter(this);
}

namespace
{
// The first occurrence of text in shown at or after from, by the mode chosen, or -1.
qsizetype occurrence(const QString& shown, const QString& text, qsizetype from, bool wholeWord)
{
    return wholeWord ? scan::indexOfWord(shown, text, from)
                     : shown.indexOf(text, from, Qt::CaseInsensitive);
}
} // namespace

void FindInText::cmdFind_Click(int index)
{
    QLineEdit* box = m_main.txtFind();
    const QString text = trimBlanks(box->text());
    box->setText(text);
    if (text.isEmpty()) {
        messages().information(QStringLiteral("Please enter some text to first look for."));
        return;
    }
    // A whole word is told by what stands beside it, not by blanks added around it: a word
    // first or last in its paragraph or before a punctuation mark counts too.
    const bool wholeWord = m_main.optFind(0)->isChecked();
    DataControl& dat = m_main.datMain();
    const RowBookmark mark = dat.Bookmark();
    QPlainTextEdit* page = m_main.txtMain();
    page->setFocus();
    const Criterion criterion =
        wholeWord ? Criterion::bodyWord(text) : Criterion::bodyContains(text);
    switch (index) {
    case 0:
        if (FindNextOnPage(text))
            return;
        dat.FindNext(criterion);
        break;
    case 1:
        dat.FindPrevious(criterion);
        break;
    case 2:
        dat.FindFirst(criterion);
        break;
    default:
        dat.FindLast(criterion);
        break;
    }
    // A find that lands has composed the page, which selected the found text on it.
    if (dat.NoMatch()) {
        dat.setBookmark(mark);
        messages().information(
            QStringLiteral("There were no more paragraphs found containing your search text."));
    }
}

bool FindInText::FindNextOnPage(const QString& text)
{
    QPlainTextEdit* page = m_main.txtMain();
    const int start = SelStart(page);
    if (start == 0)
        return false;
    // From the last character of the selected occurrence, so that one sharing it is found.
    const int from = start + int(text.size()) - 1;
    const QString shown = page->toPlainText();
    if (from >= shown.size())
        return false;
    const qsizetype p = occurrence(shown, text, from, m_main.optFind(0)->isChecked());
    if (p <= 0)
        return false;
    selectText(page, int(p), int(text.size()));
    page->setFocus();
    return true;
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
