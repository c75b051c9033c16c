#include "MinimiseGuard.h"

#include "ActivationWatcher.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace velmora
{

namespace
{
// The window of ours that last had the focus: a minimise that comes while one of a refusing
// window's own family is active was asked for on that window.
QPointer<QWidget>& lastActive()
{
    static QPointer<QWidget> window;
    static const bool tracking = [] {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focus) {
            if (focus && QApplication::activeWindow())
                window = QApplication::activeWindow();
        });
        return true;
    }();
    Q_UNUSED(tracking);
    return window;
}

class MinimiseGuard : public QObject
{
public:
    explicit MinimiseGuard(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        lastActive();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::WindowStateChange ||
            !m_window->isMinimized())
            return false;
        // The window manager may take a dialog down with the window it belongs to; only a
        // minimise meant for this window itself is refused, and then the owner comes back too.
        if (!isInsideWindow(lastActive(), m_window))
            return false;
        QTimer::singleShot(0, m_window, [window = m_window] {
            for (QWidget* w = window; w;
                 w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
                if (w->isMinimized())
                    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            }
            window->raise();
            window->activateWindow();
        });
        return false;
    }

private:
    QWidget* m_window;
};
} // namespace

void refuseMinimise(QWidget* window)
{
    window->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    new MinimiseGuard(window);
}

} // namespace velmora
