#include "TestSupport.h"

#include "BookWriter.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

namespace velmora::test
{

void FakeMessages::message(const QString& text, Icon icon)
{
    shown.append({text, icon, false});
    if (onShown)
        onShown(shown.last());
}

bool FakeMessages::question(const QString& text)
{
    shown.append({text, Icon::Question, true});
    if (onShown)
        onShown(shown.last());
    return answers.isEmpty() ? true : answers.takeFirst();
}

QStringList FakeMessages::texts() const
{
    QStringList list;
    for (const Shown& s : shown)
        list << s.text;
    return list;
}

void FakeMessages::clear()
{
    shown.clear();
    beeps = 0;
}

std::optional<int> FakeDialogs::showPrinter(QWidget*)
{
    calls << QStringLiteral("printer");
    return copies;
}

std::optional<QString> FakeDialogs::showSave(QWidget*, const QString& title)
{
    calls << QStringLiteral("save:") + title;
    return saveName;
}

std::optional<quint32> FakeDialogs::showColor(QWidget*, quint32 current)
{
    calls << QStringLiteral("color:%1").arg(current);
    return color;
}

std::optional<FontChoice> FakeDialogs::showFont(QWidget*, const FontChoice&)
{
    calls << QStringLiteral("font");
    return font;
}

bool FakePrinter::printWidget(QWidget* window, int copies)
{
    if (fail)
        return false;
    QString text;
    if (auto* plain = window->findChild<QPlainTextEdit*>())
        text = plain->toPlainText();
    else if (auto* rich = window->findChild<QTextEdit*>())
        text = rich->toPlainText();
    pages.append({text, copies});
    return true;
}

FakeServices::FakeServices()
{
    setServices({&messages, &dialogs, &printer, &clipboard, &clock});
}

FakeServices::~FakeServices()
{
    setServices({});
}

BookRow row(qint64 id, qint64 page, const QString& body, std::optional<QString> roman,
            std::optional<QString> note)
{
    BookRow r;
    r.id = id;
    r.page = page;
    r.body = body;
    r.roman = std::move(roman);
    r.note = std::move(note);
    return r;
}

void makeBook(const QString& path, const std::vector<BookRow>& rows)
{
    QString error;
    if (!writeBookFile(path, rows, true, &error))
        QFAIL(qPrintable(error));
}

std::vector<BookRow> numberedRows(int n, int rowsPerPage)
{
    std::vector<BookRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back(row(i, 3 + (i - 1) / rowsPerPage, QStringLiteral("Paragraph %1.").arg(i)));
    return rows;
}

} // namespace velmora::test
