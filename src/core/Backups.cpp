#include "Backups.h"

#include "SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

namespace velmora
{

QString backupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/velmor/backups");
}

std::optional<QString> newestBackup(const QString& folder)
{
    // Hidden names are files still being written; folders and links are no backups.
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Readable);
    std::optional<QFileInfo> newest;
    for (const QFileInfo& file : files) {
        if (!newest || file.lastModified() > newest->lastModified() ||
            (file.lastModified() == newest->lastModified() && file.fileName() > newest->fileName()))
            newest = file;
    }
    if (!newest)
        return std::nullopt;
    return newest->absoluteFilePath();
}

bool makeBackup(const QString& bookPath, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString folder = backupFolder();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1/velmor-%2.mdb").arg(folder, stamp);
    // Two copies within one second must not refuse the second.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1/velmor-%2-%3.mdb").arg(folder, stamp).arg(n);

    // SQLite fills the hidden temporary; only a complete copy takes the backup's name.
    SafeFile file(target);
    if (!file.open())
        return fail(file.error());
    const QString connection = QUuid::createUuid().toString();
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(bookPath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(file.temporaryPath());
            if (!query.exec())
                problem = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!problem.isEmpty()) {
        file.cancel();
        return fail(problem);
    }
    if (!file.commit(false))
        return fail(file.error());
    return true;
}

} // namespace velmora
