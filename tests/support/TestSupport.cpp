#include "TestSupport.h"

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

int FakeMessages::choose(const QString& text, const QStringList& buttons)
{
    lastButtons = buttons;
    shown.append({text, Icon::Question, true});
    if (onShown)
        onShown(shown.last());
    return choices.isEmpty() ? 0 : choices.takeFirst();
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

std::optional<Dialogs::SaveChoice> FakeDialogs::showSaveAs(QWidget*, const QString& title,
                                                           const QStringList& filters,
                                                           const QString& offeredName)
{
    calls << QStringLiteral("save:") + title;
    saveFilters = filters;
    saveOffered = offeredName;
    if (!saveName)
        return std::nullopt;
    return SaveChoice{*saveName, saveFilter};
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

std::optional<QString> FakeDialogs::showOpen(QWidget*, const QString& title,
                                             const QStringList& offered)
{
    calls << QStringLiteral("open:") + title;
    openFilters = offered;
    return openName;
}

bool FakePrinter::printTexts(const QStringList& texts, int copies)
{
    if (fail)
        return false;
    jobs.append({texts, copies});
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

} // namespace velmora::test
