/*
 * Runs a function on a worker thread while a local event loop keeps the windows painting, and
 * returns after joining that thread. The two sides share only atomics: the worker raises a
 * finished flag, and a timer in the loop polls it and copies the progress counts into a dialog. An
 * application-wide filter swallows input for the other windows until the work is over.
 */
#include "BackgroundWork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <thread>

namespace velmora
{

namespace
{
// The work shows its window once it has taken this long.
constexpr qint64 kShowAfterMs = 500;

// Keeps the reader's keys and clicks from every window but the progress window.
class InputBlock : public QObject
{
public:
    QPointer<QWidget> allowed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close: {
            // Native window objects receive input before their widgets do and are not widgets, so
            // they are let through; stopping them would cut off the progress window as well.
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget)
                return false;
            // Until the progress window exists, allowed is null and input to every widget is
            // swallowed.
            return !(allowed && (widget == allowed || allowed->isAncestorOf(widget)));
        }
        default:
            return false;
        }
    }
};
} // namespace

void runInBackground(QWidget* parent, const QString& label, WorkProgress& progress,
                     const std::function<void()>& work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    InputBlock block;
    qApp->installEventFilter(&block);

    std::atomic<bool> finished{false};
    // The captures by reference hold because the thread is joined before these locals go out of
    // scope.
    std::thread worker([&] {
        work();
        // Release here pairs with the acquire in the poll, so what the work wrote is visible once
        // the flag is seen.
        finished.store(true, std::memory_order_release);
    });

    QEventLoop loop;
    QElapsedTimer since;
    since.start();
    QProgressDialog* dialog = nullptr;
    QTimer poll;
    poll.setInterval(15);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished.load(std::memory_order_acquire)) {
            loop.quit();
            return;
        }
        if (!dialog && since.elapsed() >= kShowAfterMs) {
            // The range 0 to 0 shows a busy bar until the work has set a total.
            dialog = new QProgressDialog(
                label, QCoreApplication::translate("velmora::BackgroundWork", "Cancel"), 0, 0,
                parent);
            dialog->setObjectName(QStringLiteral("frmProgress"));
            dialog->setWindowTitle(QStringLiteral("Velmora"));
            // Otherwise the dialog would reset and hide itself on reaching the maximum, though the
            // work may still be running.
            dialog->setAutoReset(false);
            dialog->setAutoClose(false);
            dialog->setMinimumDuration(0);
            dialog->setWindowModality(Qt::ApplicationModal);
            // Cancel only raises the flag; the loop goes on waiting until the work itself returns.
            QObject::connect(dialog, &QProgressDialog::canceled, dialog, [&progress, dialog] {
                progress.cancelled.store(true, std::memory_order_relaxed);
                dialog->setLabelText(
                    QCoreApplication::translate("velmora::BackgroundWork", "Stopping..."));
            });
            block.allowed = dialog;
            dialog->show();
        }
        if (dialog) {
            const int total = progress.total.load(std::memory_order_relaxed);
            if (dialog->maximum() != total)
                dialog->setMaximum(total);
            // The count is capped at the total: with a total of 10, a done count of 12 shows as
            // 10.
            if (total > 0)
                dialog->setValue(std::min(total, progress.done.load(std::memory_order_relaxed)));
        }
    });
    poll.start();
    // The work may have ended before the loop runs.
    if (!finished.load(std::memory_order_acquire))
        loop.exec();
    poll.stop();
    worker.join();
    delete dialog;
    qApp->removeEventFilter(&block);
    QApplication::restoreOverrideCursor();
}

} // namespace velmora
