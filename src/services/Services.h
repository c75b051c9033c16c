#pragma once

#include "Backups.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPageLayout;
class QWidget;

namespace velmora
{

class SettingsStore;

inline const QString kTitle = QStringLiteral("Velmora");
inline const QString kCrLf = QStringLiteral("\r\n");

// Message boxes; every box carries the title "Velmora" and an OK button unless it asks.
class Messages
{
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };
    virtual ~Messages() = default;
    virtual void message(const QString& text, Icon icon) = 0;
    // Question icon, Yes and No; true for Yes.
    virtual bool question(const QString& text) = 0;
    // Question icon and one button per caption, the first the default; the index of the button
    // pressed, -1 when the box was closed without one.
    virtual int choose(const QString& text, const QStringList& buttons) = 0;
    virtual void beep() = 0;

    void information(const QString& text) { message(text, Icon::Information); }
    void exclamation(const QString& text) { message(text, Icon::Exclamation); }
    void critical(const QString& text) { message(text, Icon::Critical); }
    void plain(const QString& text) { message(text, Icon::None); }
};

struct FontChoice {
    QString name;
    double size = 12;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontChoice&) const = default;
};

// The common dialogs. Each returns nothing on Cancel or failure.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // The print dialog; the number of copies chosen.
    virtual std::optional<int> showPrinter(QWidget* parent) = 0;
    // The save dialog with the filter "Text File (*.txt)|*.txt" and the user's documents folder;
    // offers the name chosen the last time; neither asks before replacing nor creates the file.
    virtual std::optional<QString> showSave(QWidget* parent, const QString& title) = 0;
    // The save dialog with a choice of file types ("Text File (*.txt)" and the like) and a name
    // to offer (the name chosen the last time when empty). The path as chosen, unchanged, and
    // the index of the type that was shown.
    struct SaveChoice {
        QString path;
        int filter = 0;
    };
    virtual std::optional<SaveChoice> showSaveAs(QWidget* parent, const QString& title,
                                                 const QStringList& filters,
                                                 const QString& offeredName) = 0;
    // The same, with a line of advice about the file shown in the dialog.
    virtual std::optional<SaveChoice> showSaveAsWithHint(QWidget* parent, const QString& title,
                                                         const QStringList& filters,
                                                         const QString& offeredName,
                                                         const QString& hint)
    {
        (void)hint;
        return showSaveAs(parent, title, filters, offeredName);
    }
    // An open dialog for an existing file, with these filters, in the documents folder.
    virtual std::optional<QString> showOpen(QWidget* parent, const QString& title,
                                            const QStringList& filters) = 0;
    // Colours are 0x00BBGGRR.
    virtual std::optional<quint32> showColor(QWidget* parent, quint32 current) = 0;
    virtual std::optional<FontChoice> showFont(QWidget* parent, const FontChoice& current) = 0;
};

class Printer
{
public:
    virtual ~Printer() = default;
    // Prints the texts as one job on the printer the print dialog chose: each text begins a new
    // sheet and flows over as many sheets as it needs. False when printing failed.
    virtual bool printTexts(const QStringList& texts, int copies) = 0;
    // Shows the very sheets printTexts would print; the reader may print from there.
    virtual void previewTexts(QWidget* parent, const QStringList& texts) = 0;
    // The sheet the print dialog set up, for pages that go to a file instead.
    virtual QPageLayout pageLayout() const = 0;
};

class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0; // clears, then sets plain text
    virtual QString text() const = 0;
};

// A one-shot timer of the clock: onTimeout runs once, the given time after the last start().
class Timer
{
public:
    virtual ~Timer() = default;
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    std::function<void()> onTimeout;
};

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QDateTime now() const = 0;
    // Timers that run by this clock, so that tests can move time on instead of waiting.
    virtual std::unique_ptr<Timer> makeTimer() = 0;
};

// The platform services in use: the Qt ones in the program, fakes in the tests.
struct Services {
    Dialogs* dialogs = nullptr;
    Printer* printer = nullptr;
    Clipboard* clipboard = nullptr;
    Clock* clock = nullptr;
};

// What the windows are handed of the program around them: the services, the settings store
// and where the backups of the book go. main.cpp builds it; tests build theirs from fakes.
struct AppContext {
    Services services;
    SettingsStore* settings = nullptr;
    BackupPlace backups;
};

// The one way a window shows a message box, as Qt's own static boxes are reached.
Messages& messages();
void setMessages(Messages* messages);

// Shows the hourglass over the whole program for its lifetime.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace velmora
