// Opening the whole book at its first page: the rows of that page are read apart and shown, the
// rest is read on workers, and whatever needs the whole record set waits for it.
#include "DataControl.h"

#include <QTimer>
#include <algorithm>

namespace velmora
{

namespace
{
constexpr int kReadingStartsMs = 250;
} // namespace

bool DataControl::openAtPlace(std::optional<qint64> place, int rows)
{
    if (!leaveRow())
        return false;
    QString error;
    std::shared_ptr<BookTable> table = BookTable::openReading(m_databaseName, &error);
    if (!table) {
        m_lastError = error;
        return false;
    }
    disconnect(m_reading);
    m_first = {};
    std::optional<std::vector<BookRow>> first;
    if (rows > 0 && !table->isRead()) {
        first = BookTable::readFirstRows(m_databaseName, place, rows, &error);
        // A paragraph that is gone leaves the first page.
        if (first && place && (first->empty() || first->front().id != *place))
            first = BookTable::readFirstRows(m_databaseName, std::nullopt, rows, &error);
    }
    m_table = std::move(table);
    m_noMatch = false;
    m_rows.clear();
    m_pos = 0;
    if (!first || first->empty()) {
        // Read already (or without a first page to show): the whole book at once.
        if (!m_table->waitUntilRead(&error)) {
            m_table.reset();
            m_lastError = error;
            return false;
        }
        m_rows = m_table->select(m_source);
        const int index = place ? m_table->indexOfId(*place) : -1;
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), index);
        moveTo(at != m_rows.end() && *at == index ? int(at - m_rows.begin()) : 0);
        Q_EMIT wholeSetRead(QString());
        return true;
    }
    m_first.toEnd = int(first->size()) < rows;
    m_first.source = m_source;
    m_first.rows = std::move(*first);
    // Taken over as soon as it is in, unless something waited for it before.
    auto takeWhenRead = [this] {
        if (m_table && m_table->isRead())
            waitUntilRead();
    };
    m_reading = connect(m_table->events(), &BookTableEvents::rowsRead, this, takeWhenRead,
                        Qt::QueuedConnection);
    if (m_table->isRead()) // read for another control before the connection was made
        QMetaObject::invokeMethod(this, takeWhenRead, Qt::QueuedConnection);
    // Should no page be painted (a window that starts minimised), the reading starts anyway.
    QTimer::singleShot(kReadingStartsMs, this, &DataControl::startReading);
    moveTo(0);
    return true;
}

void DataControl::startReading()
{
    if (m_table)
        m_table->startReading();
}

void DataControl::waitUntilRead() const
{
    // Not a change the reader sees: the row shown stays current.
    if (!m_first.rows.empty())
        const_cast<DataControl*>(this)->takeWholeSet();
}

void DataControl::takeWholeSet()
{
    QString error;
    const bool read = m_table->waitUntilRead(&error);
    disconnect(m_reading);
    const qint64 id = m_first.rows.front().id;
    const velmora::RecordSource source = m_first.source;
    m_first = {};
    if (!read) {
        m_table.reset();
        m_rows.clear();
        m_pos = 0;
        m_lastError = error;
        Q_EMIT wholeSetRead(error);
        return;
    }
    m_rows = m_table->select(source);
    const int index = m_table->indexOfId(id);
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), index);
    const bool kept = index >= 0 && at != m_rows.end() && *at == index;
    m_pos = kept ? int(at - m_rows.begin()) : 0;
    Q_EMIT wholeSetRead(QString());
    // Another program removed the row shown in between: the page follows the cursor.
    if (!kept)
        moveTo(0);
}

QString DataControl::damage() const
{
    waitUntilRead();
    return m_table ? m_table->damage() : QString();
}

int DataControl::RecordCount() const
{
    waitUntilRead();
    return int(m_rows.size());
}

std::shared_ptr<const BookTable> DataControl::table() const
{
    waitUntilRead();
    return m_table;
}

const std::vector<int>& DataControl::rows() const
{
    waitUntilRead();
    return m_rows;
}

int DataControl::position() const
{
    waitUntilRead();
    return m_pos;
}

std::vector<BookRow> DataControl::rowsAhead(int count) const
{
    if (!m_first.rows.empty() && (count <= int(m_first.rows.size()) || m_first.toEnd))
        return {m_first.rows.begin(),
                m_first.rows.begin() + std::clamp(count, 0, int(m_first.rows.size()))};
    waitUntilRead();
    std::vector<BookRow> rows;
    if (!hasCurrentRow())
        return rows;
    for (int i = 0; i < count; ++i) {
        std::optional<BookRow> row = rowAt(m_pos + i);
        if (!row)
            break;
        rows.push_back(std::move(*row));
    }
    return rows;
}

} // namespace velmora
