/*
 * Puts a book's own details into its SQLite image in memory, then writes the result to disk in one
 * go. The file writer takes the plain image from bookFileBytes(), passes it through addBookInfo()
 * and hands the finished bytes to SafeFile, so the target path never sees a book without its
 * details. With no details to store it leaves the whole job to writeBookFile().
 */
#include "BookInfo.h"
#include "BookWriter.h"
#include "SafeFile.h"

#include <QFile>
#include <cstring>
#include <sqlite3.h>

namespace velmora
{

bool addBookInfo(QByteArray* book, const BookInfo& info, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    // Reads insert and db as they stand at the time of the failure. The statement goes first,
    // because sqlite3_close() refuses a connection that still has one; both calls accept null. The
    // message is built before this runs, while db can still supply it.
    auto fail = [&](const QString& why) {
        *error = QStringLiteral("cannot store the book's details: ") + why;
        sqlite3_finalize(insert);
        sqlite3_close(db);
        return false;
    };
    auto sqliteError = [&] { return QString::fromUtf8(sqlite3_errmsg(db)); };
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return fail(QStringLiteral("SQLite cannot open a database in memory"));
    // SQLite owns (and may grow) the copy it is given.
    const auto size = sqlite3_int64(book->size());
    auto* data = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(size)));
    if (!data)
        return fail(QStringLiteral("the book does not fit in memory"));
    std::memcpy(data, book->constData(), size_t(size));
    if (sqlite3_deserialize(db, "main", data, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK)
        return fail(sqliteError());
    // A book that already has tblInfo fails here. So does a repeated key at the insert below, and
    // *book keeps its old bytes in both cases.
    if (sqlite3_exec(db, "BEGIN; CREATE TABLE tblInfo (key TEXT PRIMARY KEY, value TEXT NOT NULL);",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO tblInfo (key, value) VALUES (?, ?)", -1, &insert,
                           nullptr) != SQLITE_OK)
        return fail(sqliteError());
    for (const auto& [key, value] : info) {
        const QByteArray k = key.toUtf8(), v = value.toUtf8();
        if (sqlite3_bind_text(insert, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT) !=
                SQLITE_OK ||
            sqlite3_bind_text(insert, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT) !=
                SQLITE_OK ||
            sqlite3_step(insert) != SQLITE_DONE || sqlite3_reset(insert) != SQLITE_OK)
            return fail(sqliteError());
    }
    sqlite3_finalize(insert);
    // Cleared so that a failing COMMIT does not make fail() finalize the statement twice.
    insert = nullptr;
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqliteError());
    sqlite3_int64 written = 0;
    // Flag 0 asks for a separate copy, which is freed here and does not depend on db.
    unsigned char* bytes = sqlite3_serialize(db, "main", &written, 0);
    if (!bytes)
        return fail(QStringLiteral("the book does not fit in memory"));
    *book = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(written));
    sqlite3_free(bytes);
    sqlite3_close(db);
    return true;
}

bool writeBookFileWithInfo(const QString& path, const std::vector<BookRow>& rows,
                           const BookInfo& info, bool replace, QString* error)
{
    QString why;
    if (!error)
        error = &why;
    // An empty path or an unwanted overwrite goes there too, so the refusal and its wording come
    // from one place.
    if (info.empty() || path.isEmpty() || (QFile::exists(path) && !replace))
        return writeBookFile(path, rows, replace, error);
    QByteArray bytes;
    if (!bookFileBytes(rows, &bytes, error) || !addBookInfo(&bytes, info, error))
        return false;
    SafeFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit(replace)) {
        *error = QStringLiteral("cannot write the book file %1: %2").arg(path, file.error());
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    return true;
}

} // namespace velmora
