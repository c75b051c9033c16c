#pragma once

#include "BookTable.h"

#include <QObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace velmora
{

// Counts what a query would find on a thread of its own, so that the one who asks never waits.
// Only the newest request is counted: one that comes while another is counted replaces any
// still waiting, and counted() reports each result with the number its request was given.
class QueryCounter : public QObject
{
    Q_OBJECT
public:
    explicit QueryCounter(std::shared_ptr<const BookTable> table, QObject* parent = nullptr);
    ~QueryCounter() override;

    // The number of this request, which counted() carries back.
    int request(const RecordSource& source);
    // No result of an earlier request is wanted any more.
    void cancel();
    int latest() const { return m_latest; }

Q_SIGNALS:
    void counted(int request, const velmora::QueryCount& count);

private:
    void run();

    std::shared_ptr<const BookTable> m_table;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::pair<int, RecordSource>> m_pending;
    bool m_stop = false;
    int m_latest = 0;
    std::thread m_thread;
};

} // namespace velmora
