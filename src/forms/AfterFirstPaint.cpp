/*
 * Delays work until a widget has had its first paint event. The watch filters the widget's events,
 * queues the work at the first paint and deletes itself after that turn.
 */
#include "AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velmora
{

namespace
{

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget* widget, QObject* context, std::function<void()> work)
        : QObject(widget), m_context(context), m_work(std::move(work))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            // The filter sees the paint event before the widget handles it, so running the work
            // here would hold up that very paint.
            QTimer::singleShot(0, this, [this] {
                if (m_context)
                    m_work();
                deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_work;
    bool m_painted = false;
};

} // namespace

void afterFirstPaint(QWidget* widget, QObject* context, std::function<void()> work)
{
    new FirstPaintWatch(widget, context, std::move(work));
}

} // namespace velmora
