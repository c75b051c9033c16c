#include "BookDetails.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace velmora
{

BookDetails readBookDetails(const QString& path)
{
    BookDetails details;
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT MIN(page), MAX(page) FROM tblMain")) &&
                query.next() && !query.isNull(0) && !query.isNull(1)) {
                details.firstPage = query.value(0).toLongLong();
                details.lastPage = query.value(1).toLongLong();
            }
            // Books made before titles existed have no tblInfo: the query fails, and that is all.
            if (query.exec(
                    QStringLiteral("SELECT value FROM tblInfo WHERE key = 'title' LIMIT 1")) &&
                query.next())
                details.title = query.value(0).toString().trimmed();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return details;
}

} // namespace velmora
