#include "FindInText.h"

#include "DataControl.h"
#include "MainForm.h"
#include "SearchInstall.h"
#include "Services.h"
#include "TextBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace velmora
{

FindInText::FindInText(MainForm& main, QObject* parent)
    : QObject(parent), m_main(main), m_findBox(main.txtFind())
{
    m_findBox->installEventFilter(this);
}

void FindInText::cmdFind_Click(int index)
{
    QLineEdit* box = m_main.txtFind();
    QString text = trimBlanks(box->text());
    box->setText(text);
    if (m_main.optFind(0)->isChecked()) {
        text = QLatin1Char(' ') + text + QLatin1Char(' ');
        box->setText(text);
    }
    if (trimBlanks(text).isEmpty()) {
        messages().information(QStringLiteral("Please enter some text to first look for."));
        return;
    }
    DataControl& dat = m_main.datMain();
    const RowBookmark mark = dat.Bookmark();
    QPlainTextEdit* page = m_main.txtMain();
    page->setFocus();
    const Criterion criterion = Criterion::bodyContains(text);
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
    if (dat.NoMatch()) {
        dat.setBookmark(mark);
        messages().information(
            QStringLiteral("There were no more paragraphs found containing your search text."));
        return;
    }
    const int p = int(page->toPlainText().indexOf(text, 0, Qt::CaseInsensitive));
    if (p > 0) {
        page->setFocus();
        selectText(page, p, int(text.size()));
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
    const int p = int(shown.indexOf(text, from, Qt::CaseInsensitive));
    if (p <= 0)
        return false;
    selectText(page, p, int(text.size()));
    page->setFocus();
    return true;
}

void FindInText::txtFind_KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        cmdFind_Click(0);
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
