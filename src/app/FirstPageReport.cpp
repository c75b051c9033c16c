#include "FirstPageReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace velmora
{

namespace
{

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The process's start in nanoseconds since the epoch, to the clock tick (10 ms), from /proc.
qint64 processStartNs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return nowNs();
    const QByteArray line = stat.readAll();
    // The fields after the command name, which may hold blanks, and its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    const double ageSeconds = upSeconds - startTicks / double(sysconf(_SC_CLK_TCK));
    return nowNs() - qint64(ageSeconds * 1e9);
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A file of /proc tells no size, so it is read whole rather than to its end.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class FirstPageWatch : public QObject
{
public:
    FirstPageWatch(QWidget* window, std::function<bool()> composed, qint64 startNs)
        : QObject(window), m_window(window), m_composed(std::move(composed)), m_startNs(startNs)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_seen)
            return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_window || !m_composed())
            return false;
        m_seen = true;
        // Once this paint has gone to the screen with the rest of the frame.
        QTimer::singleShot(0, this, [this] { report(); });
        return false;
    }

private:
    void report()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        std::fprintf(stderr, "first page %.1f ms, resident %lld kB\n",
                     double(nowNs() - m_startNs) / 1e6, static_cast<long long>(residentKb()));
        std::fflush(stderr);
        if (qEnvironmentVariableIsSet("VELMORA_QUIT_AT_FIRST_PAGE"))
            std::_Exit(0);
    }

    QWidget* m_window;
    std::function<bool()> m_composed;
    qint64 m_startNs;
    bool m_seen = false;
};

} // namespace

void reportFirstPage(QWidget* window, std::function<bool()> composed)
{
    if (!qEnvironmentVariableIsSet("VELMORA_REPORT_FIRST_PAGE"))
        return;
    bool given = false;
    const qint64 startNs = qEnvironmentVariable("VELMORA_REPORT_FIRST_PAGE").toLongLong(&given);
    new FirstPageWatch(window, std::move(composed),
                       given && startNs > 0 ? startNs : processStartNs());
}

} // namespace velmora
