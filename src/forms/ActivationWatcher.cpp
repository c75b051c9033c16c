/*
 * Notices when activation passes from one top-level window of the program to another and tells the
 * watchers of the window that lost it. One application-wide event filter remembers the window
 * activated last and compares each new activation with it. A watcher then decides whether the loss
 * counts and queues its callback, so the callback does not run inside the activation event.
 */
#include "ActivationWatcher.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace velmora
{

namespace
{
// Follows which top-level window of the program was active last; the window manager's stale
// or doubled focus changes for hidden windows are ignored.
class ActivationTracker : public QObject
{
public:
    static ActivationTracker& instance()
    {
        // Created on first use, when qApp must already exist, and never deleted, so a watcher
        // destroyed late can still remove itself.
        static ActivationTracker* tracker = [] {
            auto* t = new ActivationTracker();
            qApp->installEventFilter(t);
            return t;
        }();
        return *tracker;
    }
    void add(ActivationWatcher* w) { m_watchers.push_back(w); }
    void remove(ActivationWatcher* w)
    {
        m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), w), m_watchers.end());
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate || !object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        if (!widget->isWindow() || !widget->isVisible() || widget == m_last)
            return false;
        // The last window is replaced before anyone is told. A null previous means either the
        // first activation or a window destroyed since, and then there is nobody to tell.
        QPointer<QWidget> previous = m_last;
        m_last = widget;
        if (!previous)
            return false;
        // Iterating over a copy keeps the loop valid if the list of watchers changes meanwhile.
        const std::vector<ActivationWatcher*> watchers = m_watchers;
        for (ActivationWatcher* w : watchers) {
            if (w->window() == previous)
                w->activationTaken(widget);
        }
        return false;
    }

private:
    std::vector<ActivationWatcher*> m_watchers;
    QPointer<QWidget> m_last;
};
} // namespace

bool isInsideWindow(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == window)
            return true;
    }
    return false;
}

ActivationWatcher::ActivationWatcher(QWidget* window, std::function<void()> onLost)
    : QObject(window), m_window(window), m_onLost(std::move(onLost))
{
    ActivationTracker::instance().add(this);
}

ActivationWatcher::~ActivationWatcher()
{
    ActivationTracker::instance().remove(this);
}

void ActivationWatcher::activationTaken(QWidget* winner)
{
    if (m_suspended || m_pending || !m_window || !m_window->isVisible() ||
        isInsideWindow(winner, m_window))
        return;
    m_pending = true;
    QPointer<ActivationWatcher> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the callback, so that a further loss while it runs can be queued. The
        // conditions are tested again because the window may have been hidden or suspended since
        // the timer was set.
        self->m_pending = false;
        if (self->m_window && self->m_window->isVisible() && !self->m_suspended)
            self->m_onLost();
    });
}

} // namespace velmora
