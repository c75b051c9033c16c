#include "BookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace velmora
{

namespace
{
bool fillBook(const QString& path, const std::vector<BookRow>& rows, QString* error)
{
    const QString connection = QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        auto fail = [&](const QString& why) {
            *error = why;
            return false;
        };
        ok = [&] {
            if (!db.open())
                return fail(db.lastError().text());
            if (!query.exec(QStringLiteral("CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, "
                                           "page INTEGER NOT NULL, body TEXT NOT NULL, "
                                           "note TEXT, roman TEXT)")))
                return fail(query.lastError().text());
            if (!db.transaction())
                return fail(db.lastError().text());
            query.prepare(QStringLiteral(
                "INSERT INTO tblMain (ID, page, body, note, roman) VALUES (?, ?, ?, ?, ?)"));
            const QVariant nullText(QMetaType(QMetaType::QString));
            for (const BookRow& row : rows) {
                query.addBindValue(row.id);
                query.addBindValue(row.page);
                query.addBindValue(row.body.isNull() ? QString(QLatin1String("")) : row.body);
                query.addBindValue(row.note ? QVariant(*row.note) : nullText);
                query.addBindValue(row.roman ? QVariant(*row.roman) : nullText);
                if (!query.exec())
                    return fail(query.lastError().text());
            }
            if (!db.commit())
                return fail(db.lastError().text());
            return true;
        }();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
} // namespace

bool writeBookFile(const QString& path, const std::vector<BookRow>& rows, bool replace,
                   QString* error)
{
    QString why;
    if (!error)
        error = &why;
    const QFileInfo target(path);
    if (target.exists() && !replace) {
        *error = QStringLiteral("%1 already exists").arg(path);
        return false;
    }
    QTemporaryFile temp(
        target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open()) {
        *error = QStringLiteral("cannot create a file in %1: %2")
                     .arg(target.absolutePath(), temp.errorString());
        return false;
    }
    temp.close();
    if (!fillBook(temp.fileName(), rows, error))
        return false;
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    // link() refuses an existing target, so a book that appeared meanwhile is never replaced.
    const bool moved = replace ? std::rename(from.constData(), to.constData()) == 0
                               : ::link(from.constData(), to.constData()) == 0;
    if (!moved) {
        *error = QStringLiteral("cannot move the new book into place as %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!replace) {
        ::unlink(from.constData());
    }
    temp.setAutoRemove(false);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    return true;
}

} // namespace velmora
