#pragma once

#include "BookFixtures.h"
#include "Services.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace velmora::test
{

// Records every message; answers questions from a script (Yes when the script is empty).
class FakeMessages : public Messages
{
public:
    struct Shown {
        QString text;
        Icon icon;
        bool question;
    };
    void message(const QString& text, Icon icon) override;
    bool question(const QString& text) override;
    // Answers from choices (the first button when empty); recorded as a question.
    int choose(const QString& text, const QStringList& buttons) override;
    void beep() override { ++beeps; }

    QStringList texts() const;
    void clear();

    QList<Shown> shown;
    QList<bool> answers;
    QList<int> choices;
    QStringList lastButtons;
    int beeps = 0;
    // Runs when a message is shown, for tests that act at that moment.
    std::function<void(const Shown&)> onShown;
};

class FakeDialogs : public Dialogs
{
public:
    std::optional<int> showPrinter(QWidget*) override;
    std::optional<QString> showSave(QWidget*, const QString& title) override;
    std::optional<quint32> showColor(QWidget*, quint32 current) override;
    std::optional<FontChoice> showFont(QWidget*, const FontChoice& current) override;
    std::optional<SaveChoice> showSaveAs(QWidget*, const QString& title,
                                         const QStringList& filters) override;
    std::optional<QString> showOpen(QWidget*, const QString& title,
                                    const QStringList& filters) override;

    std::optional<int> copies;        // nothing: Cancel
    std::optional<QString> saveName;  // nothing: Cancel
    std::optional<quint32> color;     // nothing: Cancel
    std::optional<FontChoice> font;   // nothing: Cancel
    std::optional<SaveChoice> saveAs; // nothing: Cancel
    std::optional<QString> openName;  // nothing: Cancel
    QStringList filters;              // those offered by the last save-as or open dialog
    // "printer", "save:<title>", "color:<current>", "font", "saveas:<title>", "open:<title>"
    QStringList calls;
};

class FakePrinter : public Printer
{
public:
    bool printWidget(QWidget* window, int copies) override;
    struct Page {
        QString text; // the text of the window's first text box
        int copies;
    };
    QList<Page> pages;
    bool fail = false;
};

class FakeClipboard : public Clipboard
{
public:
    void setText(const QString& t) override
    {
        value = t;
        ++sets;
    }
    QString text() const override { return value; }
    QString value;
    int sets = 0;
};

class FakeClock : public Clock
{
public:
    QDate today() const override { return date; }
    QDate date = QDate(2026, 3, 21);
};

// One set of fakes, installed as the program's services for its lifetime.
struct FakeServices {
    FakeServices();
    ~FakeServices();
    FakeMessages messages;
    FakeDialogs dialogs;
    FakePrinter printer;
    FakeClipboard clipboard;
    FakeClock clock;
};

} // namespace velmora::test
