/*
 * Builds a book database in memory from the given rows and hands it on as bytes or as a file.
 * fillBook opens a connection of its own, has insertRows create and fill tblMain, and has
 * serialize copy the database out before the connection closes. bookFileBytes returns those bytes,
 * while writeBookFile passes them to SafeFile. Every step reports failure as false with the reason
 * in error.
 */
#include "BookWriter.h"
#include "SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace velmora
{

namespace
{
// Creates tblMain in the open database and inserts the rows in one transaction.
bool insertRows(QSqlDatabase& db, const std::vector<BookRow>& rows, QString* error)
{
    QSqlQuery query(db);
    // Sets the reason and returns false, so each check can leave in one statement. There is no
    // rollback, because fillBook closes the in-memory database and its contents go with it.
    auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    if (!query.exec(QStringLiteral("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, "
                                   "page INTEGER NOT NULL, body TEXT NOT NULL, "
                                   "note TEXT, roman TEXT)")))
        return fail(query.lastError().text());
    if (!db.transaction())
        return fail(db.lastError().text());
    query.prepare(
        QStringLiteral("INSERT INTO tblMain (ID, page, body, note, roman) VALUES (?, ?, ?, ?, ?)"));
    // A typed null is stored as SQL NULL, which keeps a missing note apart from an empty one.
    const QVariant nullText{QMetaType(QMetaType::QString)};
    for (const BookRow& row : rows) {
        // addBindValue fills the placeholders by position, so these calls must keep the column
        // order of the INSERT.
        query.addBindValue(row.id);
        query.addBindValue(row.page);
        // A null QString would be bound as NULL, which the NOT NULL on body refuses, so it becomes
        // empty text.
        query.addBindValue(row.body.isNull() ? QString(QLatin1String("")) : row.body);
        query.addBindValue(row.note ? QVariant(*row.note) : nullText);
        query.addBindValue(row.roman ? QVariant(*row.roman) : nullText);
        if (!query.exec())
            return fail(query.lastError().text());
    }
    return db.commit() || fail(db.lastError().text());
}

// The bytes of the whole in-memory database, as a book file holds them.
bool serialize(const QSqlDatabase& db, QByteArray* bytes, QString* error)
{
    const QVariant handle = db.driver()->handle();
    // data() is untyped, so the type name is checked before the cast. The handle belongs to the
    // open connection and must not be used after close.
    sqlite3* sqlite = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3* const*>(handle.data())
                          : nullptr;
    if (!sqlite) {
        *error =
            QCoreApplication::translate("velmora::BookWriter", "the SQLite driver gives no handle");
        return false;
    }
    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns a buffer it allocated, which the caller must release with
    // sqlite3_free. QByteArray takes its own copy first.
    unsigned char* data = sqlite3_serialize(sqlite, "main", &size, 0);
    if (!data) {
        *error =
            QCoreApplication::translate("velmora::BookWriter", "the book does not fit in memory");
        return false;
    }
    *bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    sqlite3_free(data);
    return true;
}

// The book is made in memory and then written out whole through SafeFile, so that a full disk is
// reported as such and never leaves half a book.
bool fillBook(const std::vector<BookRow>& rows, QByteArray* bytes, QString* error)
{
    // Qt replaces an existing connection when a name is reused, so each call takes a fresh one.
    const QString connection = QUuid::createUuid().toString();
    bool ok = false;
    {
        // db lives in an inner block because removeDatabase needs every QSqlDatabase and query on
        // the connection to be gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            *error = db.lastError().text();
        else
            ok = insertRows(db, rows, error) && serialize(db, bytes, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
} // namespace

bool bookFileBytes(const std::vector<BookRow>& rows, QByteArray* bytes, QString* error)
{
    QString why;
    // fillBook writes through error without checking it, so a null one is replaced by a local
    // string.
    return fillBook(rows, bytes, error ? error : &why);
}

bool writeBookFile(const QString& path, const std::vector<BookRow>& rows, bool replace,
                   QString* error)
{
    QString why;
    if (!error)
        error = &why;
    const QFileInfo target(path);
    if (path.isEmpty()) {
        *error = QCoreApplication::translate("velmora::BookWriter",
                                             "no name was given for the book file");
        return false;
    }
    // Checked before the book is built to spare the work; commit gets the same flag, as a file may
    // appear in the meantime.
    if (target.exists() && !replace) {
        *error = QCoreApplication::translate("velmora::BookWriter", "%1 already exists").arg(path);
        return false;
    }
    QByteArray bytes;
    if (!fillBook(rows, &bytes, error))
        return false;
    SafeFile file(path);
    // The chain stops at the first step that fails, and file.error() is read after it.
    if (!file.open() || !file.write(bytes) || !file.commit(replace)) {
        *error =
            QCoreApplication::translate("velmora::BookWriter", "cannot write the book file %1: %2")
                .arg(path, file.error());
        return false;
    }
    // The owner may read and write, everyone else only read. A failure here leaves the result
    // true, as the book is already in place.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    return true;
}

} // namespace velmora
