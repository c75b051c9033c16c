/*
 * Counts queries on a worker thread that sleeps until a request is pending. request() and cancel()
 * raise m_latest, and run() compares it with its job's number to drop a count that is no longer
 * wanted. m_mutex guards the pending job and the stop flag.
 */
#include "QueryCounter.h"

#include <QMetaObject>

namespace velmora
{

QueryCounter::QueryCounter(std::shared_ptr<const BookTable> table, QObject* parent)
    : QObject(parent), m_table(std::move(table)), m_thread([this] { run(); })
{
}

QueryCounter::~QueryCounter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_pending.reset();
    }
    m_wake.notify_one();
    // Waits for a count still running, as run() uses the members until it returns.
    m_thread.join();
}

int QueryCounter::request(const RecordSource& source)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.emplace(++m_latest, source);
    }
    m_wake.notify_one();
    return m_latest;
}

void QueryCounter::cancel()
{
    std::lock_guard lock(m_mutex);
    ++m_latest;
    m_pending.reset();
}

void QueryCounter::run()
{
    while (true) {
        std::pair<int, RecordSource> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_pending; });
            if (m_stop)
                return;
            job = std::move(*m_pending);
            m_pending.reset();
        }
        // Counted without the lock, so that request() does not wait for it.
        const QueryCount count = m_table ? m_table->count(job.second) : QueryCount{};
        {
            std::lock_guard lock(m_mutex);
            // A newer request is waiting or the asker gave up: this result would only flicker.
            if (m_stop || m_pending || job.first != m_latest)
                continue;
        }
        // Queued, so counted() is emitted in this object's thread. A result already posted still
        // arrives after cancel(), with a number other than latest().
        QMetaObject::invokeMethod(
            this, [this, n = job.first, count] { emit counted(n, count); }, Qt::QueuedConnection);
    }
}

} // namespace velmora
