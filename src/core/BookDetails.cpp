/*
 * Gets a book's title from what was read ahead or, failing that, over a short-lived read-only
 * connection, and later swaps in the page range found in the rows. Failures are not reported: the
 * caller gets the defaults.
 */
#include "BookDetails.h"

#include "BookTable.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace velmora
{

BookDetails readBookDetails(const QString& path)
{
    if (std::optional<BookDetails> ahead = BookTable::takeAheadDetails(path))
        return *ahead;
    return readBookDetailsFromFile(path);
}

BookDetails readBookDetailsFromFile(const QString& path)
{
    BookDetails details;
    // A fresh name per call, since adding a connection under a name in use would replace that one.
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery query(db);
            // Books made before titles existed have no tblInfo: the query fails, and that is all.
            if (query.exec(
                    QStringLiteral("SELECT value FROM tblInfo WHERE key = 'title' LIMIT 1")) &&
                query.next())
                details.title = query.value(0).toString().trimmed();
        }
    }
    // The block above has ended, so no query or handle still uses the connection when it is
    // removed.
    QSqlDatabase::removeDatabase(connection);
    return details;
}

BookDetails withPageRange(BookDetails details, std::optional<std::pair<qint64, qint64>> range)
{
    if (range) {
        details.firstPage = range->first;
        details.lastPage = range->second;
    }
    return details;
}

} // namespace velmora
