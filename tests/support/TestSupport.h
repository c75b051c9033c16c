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
    std::optional<SaveChoice> showSaveAs(QWidget*, const QString& title, const QStringList& filters,
                                         const QString& offeredName) override;
    std::optional<quint32> showColor(QWidget*, quint32 current) override;
    std::optional<FontChoice> showFont(QWidget*, const FontChoice& current) override;
    std::optional<QString> showOpen(QWidget*, const QString& title,
                                    const QStringList& filters) override;
    std::optional<SaveChoice> showSaveAsWithHint(QWidget* parent, const QString& title,
                                                 const QStringList& filters,
                                                 const QString& offeredName,
                                                 const QString& hint) override
    {
        saveHint = hint;
        return showSaveAs(parent, title, filters, offeredName);
    }

    std::optional<int> copies;       // nothing: Cancel
    std::optional<QString> saveName; // nothing: Cancel
    int saveFilter = 0;              // the file type chosen in showSaveAs
    QStringList saveFilters;         // what showSaveAs offered last
    QString saveOffered;
    QString saveHint;                // what showSaveAsWithHint advised last
    std::optional<QString> openName; // nothing: Cancel
    QStringList openFilters;         // what showOpen offered last
    std::optional<quint32> color;    // nothing: Cancel
    std::optional<FontChoice> font;  // nothing: Cancel
    // "printer", "save:<title>", "open:<title>", "color:<current>", "font"
    QStringList calls;
};

class FakePrinter : public Printer
{
public:
    bool printTexts(const QStringList& texts, int copies) override;
    void previewTexts(QWidget*, const QStringList& texts) override { previews << texts; }
    // The sheet a default printer has, as the print dialog leaves it untouched.
    QPageLayout pageLayout() const override;
    struct Job {
        QStringList texts; // each from a new sheet, line breaks as given
        int copies;
    };
    QList<Job> jobs;
    QList<QStringList> previews;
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

// A clock that stands still until the test moves it on; its timers fire as time passes.
class FakeClock : public Clock
{
public:
    FakeClock();
    QDate today() const override { return date; }
    QDateTime now() const override { return QDateTime(date, time); }
    std::unique_ptr<Timer> makeTimer() override;
    // Moves the time on, firing every timer that falls due on the way, in order.
    void advance(int milliseconds);

    QDate date = QDate(2026, 3, 21);
    QTime time = QTime(12, 0);

    struct Timers;

private:
    std::shared_ptr<Timers> m_timers;
};

// One set of fakes; its messages are the ones shown for its lifetime.
struct FakeServices {
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
    // The services to hand to the windows.
    Services services() { return {&dialogs, &printer, &clipboard, &clock}; }
    FakeMessages messages;
    FakeDialogs dialogs;
    FakePrinter printer;
    FakeClipboard clipboard;
    FakeClock clock;
};

} // namespace velmora::test
