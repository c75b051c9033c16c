#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace velmora
{

// Tells a window that another window of this program took the activation from it, so that
// the window can apply its rule (reload, beep and come back, close itself). Switching to
// another application does not count, but coming back from one by activating another window
// of ours does. The callback runs queued, after the activation event, at most once pending.
// Windows opened by the watched window itself (its message boxes, colour and font dialogs)
// do not count either.
class ActivationWatcher : public QObject
{
    Q_OBJECT
public:
    ActivationWatcher(QWidget* window, std::function<void()> onLost);
    ~ActivationWatcher() override;

    // While suspended (the window's own command is running) nothing is reported.
    void setSuspended(bool suspended) { m_suspended = suspended; }
    bool isSuspended() const { return m_suspended; }

    QWidget* window() const { return m_window; }
    // Called by the program-wide tracker.
    void activationTaken(QWidget* winner);

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_onLost;
    bool m_suspended = false;
    bool m_pending = false;
};

// True when widget is window or lies inside it, following parents across window borders.
bool isInsideWindow(const QWidget* widget, const QWidget* window);

} // namespace velmora
