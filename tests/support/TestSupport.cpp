/*
 * Answers messages, dialogs, printing and the clock from values that a test sets beforehand, and
 * records what was asked. Time moves on its own nowhere here: advance() steps it and runs the
 * callbacks of timers that fall due. FakeServices installs its message fake when built and takes
 * it out again when destroyed.
 */
#include "TestSupport.h"

#include "QtPrintBackend.h"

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
    // Runs before the answer is taken, so the callback can still add the answer to this very
    // question.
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

class FakeTimer;

// Shared by the clock and its timers, so a timer that outlives the clock can still take itself off
// the list.
struct FakeClock::Timers {
    qint64 elapsed = 0;
    std::vector<FakeTimer*> all;
};

class FakeTimer : public Timer
{
public:
    explicit FakeTimer(std::shared_ptr<FakeClock::Timers> timers) : m_timers(std::move(timers))
    {
        m_timers->all.push_back(this);
    }
    ~FakeTimer() override { std::erase(m_timers->all, this); }
    void start(int milliseconds) override
    {
        // Counted from the fake time, so starting a running timer again replaces its deadline.
        deadline = m_timers->elapsed + milliseconds;
        active = true;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }

    qint64 deadline = 0;
    bool active = false;

private:
    std::shared_ptr<FakeClock::Timers> m_timers;
};

FakeClock::FakeClock() : m_timers(std::make_shared<Timers>()) {}

std::unique_ptr<Timer> FakeClock::makeTimer()
{
    return std::make_unique<FakeTimer>(m_timers);
}

void FakeClock::advance(int milliseconds)
{
    // The end is fixed here, so a timer restarted by its own callback can fire again in the same
    // call: with 30 ms and advance(100) it fires at 30, 60 and 90.
    const qint64 end = m_timers->elapsed + milliseconds;
    auto moveTo = [this](qint64 to) {
        // Goes through a full date and time, so that passing midnight changes the date too.
        const QDateTime next = now().addMSecs(to - m_timers->elapsed);
        date = next.date();
        time = next.time();
        m_timers->elapsed = to;
    };
    for (;;) {
        FakeTimer* due = nullptr;
        // Searched afresh after each callback, since a callback may create, stop or destroy
        // timers. On equal deadlines the timer created first wins.
        for (FakeTimer* timer : m_timers->all) {
            if (timer->active && timer->deadline <= end &&
                (!due || timer->deadline < due->deadline))
                due = timer;
        }
        if (!due)
            break;
        // A deadline already in the past fires at the present time; the clock is not turned back
        // for it.
        moveTo(std::max(due->deadline, m_timers->elapsed));
        // Cleared before the callback, so that a start() inside it stays in force.
        due->active = false;
        if (due->onTimeout)
            due->onTimeout();
    }
    moveTo(end);
}

QPageLayout FakePrinter::pageLayout() const
{
    return QtPrintBackend().pageLayout();
}

FakeServices::FakeServices()
{
    setMessages(&messages);
}

FakeServices::~FakeServices()
{
    setMessages(nullptr);
}

} // namespace velmora::test
