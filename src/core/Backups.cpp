#include "Backups.h"

#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <set>

namespace velmora
{

namespace
{
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// A note of blanks and line breaks alone is no note.
const char* const kHasNote = "note IS NOT NULL AND trim(note, ' ' || char(9, 10, 13)) <> ''";

// One connection of its own for a function's lifetime.
class Connection
{
public:
    explicit Connection(const QString& path, bool readOnly = false)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;"
                                                       "QSQLITE_BUSY_TIMEOUT=2000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        // QSQLITE creates a missing file; a backup or book that is not there is an error.
        m_open = QFileInfo(path).isFile() && db.open();
        if (!m_open)
            m_error = QFileInfo(path).isFile() ? db.lastError().text()
                                               : QStringLiteral("%1 does not exist").arg(path);
    }
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

QString backupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/velmor/backups");
}

QList<BackupFile> listBackups(const QString& folder)
{
    static const QRegularExpression name(
        QStringLiteral("^velmor-(\\d{8}-\\d{6})(?:-(\\d+))?\\.mdb$"));
    QList<BackupFile> found;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        const QRegularExpressionMatch m = name.match(info.fileName());
        if (!m.hasMatch())
            continue;
        const QDateTime made = QDateTime::fromString(m.captured(1), kStampFormat);
        if (!made.isValid())
            continue;
        const int sequence = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        found.append({info.absoluteFilePath(), made, sequence});
    }
    std::sort(found.begin(), found.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    return found;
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

QStringList backupsToRemove(const QList<BackupFile>& backups, const QDate& today)
{
    QList<BackupFile> sorted = backups;
    std::sort(sorted.begin(), sorted.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    const int thisMonth = today.year() * 12 + today.month() - 1;
    std::set<int> monthsKept;
    QStringList remove;
    for (int i = 0; i < sorted.size(); ++i) {
        const QDate date = sorted[i].made.date();
        const int month = date.year() * 12 + date.month() - 1;
        const bool recent = month <= thisMonth && month > thisMonth - 12;
        // Newest first, so the first seen of a month is its newest.
        const bool newestOfMonth = recent && monthsKept.insert(month).second;
        if (i >= 10 && !newestOfMonth)
            remove << sorted[i].path;
    }
    return remove;
}

int countNotes(const QString& book, QString* error)
{
    Connection c(book, true);
    if (!c.isOpen())
        return fail(error, c.error()), -1;
    QSqlQuery query(c.db());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM tblMain WHERE ") +
                    QLatin1String(kHasNote)) ||
        !query.next())
        return fail(error, query.lastError().text()), -1;
    return query.value(0).toInt();
}

bool notesDiffer(const QString& book, const QString& backup)
{
    Connection c(book, true);
    if (!c.isOpen() || !QFileInfo(backup).isFile())
        return true;
    QSqlQuery query(c.db());
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS backup"));
    query.addBindValue(backup);
    if (!query.exec())
        return true;
    const bool differ = [&] {
        QSqlQuery q(c.db());
        if (!q.exec(QStringLiteral(
                "SELECT EXISTS (SELECT 1 FROM main.tblMain m LEFT JOIN backup.tblMain b "
                "ON b.ID = m.ID WHERE IFNULL(m.note, '') <> IFNULL(b.note, ''))")) ||
            !q.next())
            return true;
        return q.value(0).toBool();
    }();
    QSqlQuery(c.db()).exec(QStringLiteral("DETACH DATABASE backup"));
    return differ;
}

bool writeBackup(const QString& book, const QString& folder, const QDateTime& now, QString* made,
                 QString* error)
{
    if (!QDir().mkpath(folder))
        return fail(error, QStringLiteral("the folder %1 cannot be made").arg(folder));
    const QString stamp = now.toString(kStampFormat);
    QString target = QDir(folder).filePath(QStringLiteral("velmor-%1.mdb").arg(stamp));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(QStringLiteral("velmor-%1-%2.mdb").arg(stamp).arg(n));

    // SQLite fills the hidden temporary; only a complete copy takes the backup's name.
    SafeFile file(target);
    if (!file.open())
        return fail(error, file.error());
    {
        Connection c(book, true);
        if (!c.isOpen()) {
            file.cancel();
            return fail(error, c.error());
        }
        QSqlQuery query(c.db());
        query.prepare(QStringLiteral("VACUUM INTO ?"));
        query.addBindValue(file.temporaryPath());
        if (!query.exec()) {
            const QString why = query.lastError().text();
            file.cancel();
            return fail(error, why);
        }
    }
    if (!file.commit(false))
        return fail(error, file.error());
    if (made)
        *made = target;
    for (const QString& old : backupsToRemove(listBackups(folder), now.date()))
        QFile::remove(old);
    return true;
}

bool restoreNotes(const QString& book, const QString& backup, int* changed, QString* error)
{
    Connection c(book);
    if (!c.isOpen())
        return fail(error, c.error());
    if (!QFileInfo(backup).isFile())
        return fail(error, QStringLiteral("%1 does not exist").arg(backup));
    QSqlDatabase db = c.db();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS backup"));
    query.addBindValue(backup);
    if (!query.exec())
        return fail(error, query.lastError().text());
    const bool ok = [&] {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("SELECT note, ID FROM backup.tblMain LIMIT 1")))
            return fail(
                error,
                QStringLiteral("the backup holds no notes: %1").arg(check.lastError().text()));
        check.finish();
        if (!db.transaction())
            return fail(error, db.lastError().text());
        QSqlQuery update(db);
        const bool written = update.exec(QStringLiteral(
            "UPDATE main.tblMain SET note = (SELECT b.note FROM backup.tblMain b "
            "WHERE b.ID = main.tblMain.ID) WHERE ID IN (SELECT b.ID FROM backup.tblMain b "
            "WHERE b.ID = main.tblMain.ID AND b.note IS NOT main.tblMain.note)"));
        if (!written) {
            const QString why = update.lastError().text();
            db.rollback();
            return fail(error, why);
        }
        const int rows = update.numRowsAffected();
        update.finish();
        if (!db.commit()) {
            const QString why = db.lastError().text();
            db.rollback();
            return fail(error, why);
        }
        if (changed)
            *changed = rows;
        return true;
    }();
    QSqlQuery(db).exec(QStringLiteral("DETACH DATABASE backup"));
    return ok;
}

QString BackupPlace::backupFolder() const
{
    return folder.isEmpty() ? velmora::backupFolder() : folder;
}

QDateTime BackupPlace::time() const
{
    return now ? now() : QDateTime::currentDateTime();
}

bool makeBackup(const BackupPlace& p, QString* error, QString* made)
{
    if (p.book.isEmpty())
        return fail(error, QStringLiteral("no book is open"));
    return writeBackup(p.book, p.backupFolder(), p.time(), made, error);
}

bool makeBackup(const BackupPlace& p, const QString& bookPath, QString* error)
{
    return writeBackup(bookPath, p.backupFolder(), p.time(), nullptr, error);
}

bool makeBackupIfNotesChanged(const BackupPlace& p, QString* error, QString* made)
{
    if (made)
        made->clear();
    const std::optional<QString> newest = newestBackup(p.backupFolder());
    const bool needed = !newest ? countNotes(p.book) != 0 : notesDiffer(p.book, *newest);
    return !needed || makeBackup(p, error, made);
}

} // namespace velmora
