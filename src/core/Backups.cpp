/*
 * Makes, lists, checks and restores copies of a book's SQLite file. A new backup is written under
 * a temporary name, takes its final name when complete, and only then are surplus old ones
 * removed. The functions that take a BackupPlace and look for backups join the book's own folder
 * with a shared one, from which they accept only copies whose paragraphs match the book's.
 * Comparing and restoring work by attaching the backup to a connection on the book, so that one
 * SQL statement sees both.
 */
#include "Backups.h"

#include "BookTable.h"
#include "Highlights.h"
#include "NoteText.h"
#include "SafeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>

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
#include <numeric>
#include <set>

namespace velmora
{

namespace
{
// The context of the texts of this file for their translators.
struct Texts {
    // Gives the free functions here a tr(), which they cannot inherit from a QObject.
    Q_DECLARE_TR_FUNCTIONS(velmora::Backups)
};

// Names new backups and also reads the time back out of their names, so a change here has to go
// with the pattern in listBackups.
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// Enough of a paragraph to tell one book from another, as the notes file carries it.
constexpr int kParagraphStart = 60;

// One connection of its own for a function's lifetime.
class Connection
{
public:
    // Qt keeps connections in one table by name, so each gets a fresh UUID and several can be open
    // at once, even on the same file. The timeout makes SQLite wait up to 2000 ms for a lock held
    // elsewhere before it reports failure.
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
                                               : Texts::tr("%1 does not exist").arg(path);
    }
    // The inner block ends the life of the local handle before removeDatabase, which otherwise
    // warns that the connection is still in use. Queries hold on to the connection too, so declare
    // them after the Connection: they are then destroyed first.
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
    // The false keeps Qt from opening a connection that failed to open or was closed.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// Returns false so that a caller can report and leave in one statement; error may be null when
// nobody wants the reason.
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
    // A name without a number is the first backup of its second and counts as sequence 1;
    // "velmor-<stamp>-2.mdb" is the next one. This matches the numbering in copyToBackup.
    static const QRegularExpression name(
        QStringLiteral("^velmor-(\\d{8}-\\d{6})(?:-(\\d+))?\\.mdb$"));
    QList<BackupFile> found;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        const QRegularExpressionMatch m = name.match(info.fileName());
        if (!m.hasMatch())
            continue;
        // The right number of digits may still be no real time, such as month 13.
        const QDateTime made = QDateTime::fromString(m.captured(1), kStampFormat);
        if (!made.isValid())
            continue;
        const int sequence = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        found.append({info.absoluteFilePath(), made, sequence});
    }
    // Newest first; within the same second the higher sequence was made later and comes first.
    std::sort(found.begin(), found.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    return found;
}

// Goes by modification time and takes a file of any visible name, unlike listBackups, which goes
// by the time in the name. On equal times the greater file name wins, so the result does not
// depend on the order of the listing.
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

// An empty result means that no damage was found. A file that cannot be opened or queried counts
// as damaged, with the error as the reason. quick_check(5) answers with one row "ok" or with at
// most five problems, which are joined into one text.
QString fileDamage(const QString& path)
{
    Connection c(path, true);
    if (!c.isOpen())
        return c.error();
    QSqlQuery query(c.db());
    if (!query.exec(QStringLiteral("PRAGMA quick_check(5)")))
        return query.lastError().text();
    QStringList problems;
    while (query.next())
        problems << query.value(0).toString();
    if (query.lastError().isValid())
        return query.lastError().text();
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    return problems.isEmpty() ? Texts::tr("the check gave no answer")
                              : problems.join(QStringLiteral("; "));
}

QString bookIdentity(const QString& book)
{
    if (std::optional<QString> ahead = BookTable::takeAheadIdentity(book))
        return *ahead;
    return bookIdentityFromFile(book);
}

// Hashes the first five paragraphs by ID, each as its ID, a tab, its first 60 characters and a
// line end, and keeps 16 hex digits. Notes stay out of it, so writing one does not change the
// identity. The result names the backup folder: any change to this recipe would give a book a new
// folder and leave its earlier backups in the old one. Empty when the book cannot be read or has
// no paragraphs.
QString bookIdentityFromFile(const QString& book)
{
    Connection c(book, true);
    if (!c.isOpen())
        return {};
    QSqlQuery query(c.db());
    if (!query.exec(QStringLiteral("SELECT ID, body FROM tblMain ORDER BY ID LIMIT 5")))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int rows = 0;
    for (; query.next(); ++rows) {
        hash.addData(QByteArray::number(query.value(0).toLongLong()) + '\t');
        hash.addData(query.value(1).toString().simplified().left(kParagraphStart).toUtf8() + '\n');
    }
    if (rows == 0 || query.lastError().isValid())
        return {};
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString bookBackupFolder(const QString& root, const QString& book)
{
    const QString identity = bookIdentity(book);
    // A book without an identity uses the root itself, since "book-" alone would be shared by all
    // such books.
    return identity.isEmpty() ? root : QDir(root).filePath(QStringLiteral("book-") + identity);
}

bool backupBelongsTo(const QString& book, const QString& backup, QString* why)
{
    Connection c(book, true);
    if (!c.isOpen())
        return fail(why, c.error());
    if (!QFileInfo(backup).isFile())
        return fail(why, Texts::tr("%1 does not exist").arg(backup));
    QSqlQuery query(c.db());
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS backup"));
    query.addBindValue(backup);
    if (!query.exec())
        return fail(why, query.lastError().text());
    // The lambda destroys its query before the DETACH below, which SQLite refuses while a
    // statement is still using the attached database.
    const bool belongs = [&] {
        QSqlQuery q(c.db());
        // Counts the paragraphs both files have, and those among them whose first 60 characters
        // differ. Three shared paragraphs with one differing give 3 and 1, and the backup is
        // turned down. sum() over no rows is NULL, which IFNULL makes 0; IS NOT also compares NULL
        // bodies, where <> would give no answer.
        q.prepare(QStringLiteral("SELECT count(*), IFNULL(sum(substr(m.body, 1, ?) IS NOT "
                                 "substr(b.body, 1, ?)), 0) FROM main.tblMain m "
                                 "JOIN backup.tblMain b ON b.ID = m.ID"));
        q.addBindValue(kParagraphStart);
        q.addBindValue(kParagraphStart);
        if (!q.exec() || !q.next())
            return fail(why, Texts::tr("it holds no paragraphs: %1").arg(q.lastError().text()));
        if (q.value(0).toLongLong() == 0)
            return fail(why, Texts::tr("it has none of the book's paragraphs"));
        if (q.value(1).toLongLong() > 0)
            return fail(why, Texts::tr("%1 of its paragraphs do not begin as the book's do")
                                 .arg(q.value(1).toLongLong()));
        return true;
    }();
    QSqlQuery(c.db()).exec(QStringLiteral("DETACH DATABASE backup"));
    return belongs;
}

int countNotes(const QString& book, QString* error)
{
    Connection c(book, true);
    // The comma runs fail() for its message and then yields -1, so that failure is not mistaken
    // for a book with no notes (0).
    if (!c.isOpen())
        return fail(error, c.error()), -1;
    QSqlQuery query(c.db());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM tblMain WHERE ") +
                    sqlHasNote(QStringLiteral("note"))) ||
        !query.next())
        return fail(error, query.lastError().text()), -1;
    return query.value(0).toInt();
}

// A failure counts as a difference, so a backup that cannot be read is not taken for one that
// holds the same notes.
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
        // The LEFT JOIN keeps the book's paragraphs that the backup lacks; paragraphs found only
        // in the backup are not looked at. EXISTS stops at the first difference.
        if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.tblMain m LEFT JOIN "
                                   "backup.tblMain b ON b.ID = m.ID WHERE %1 <> %2)")
                        .arg(sqlNoteOrEmpty(QStringLiteral("m.note")),
                             sqlNoteOrEmpty(QStringLiteral("b.note")))) ||
            !q.next())
            return true;
        return q.value(0).toBool();
    }();
    QSqlQuery(c.db()).exec(QStringLiteral("DETACH DATABASE backup"));
    return differ;
}

namespace
{
// writeBackup once the book is known to be sound.
bool copyToBackup(const QString& book, const QString& folder, const QDateTime& now, QString* made,
                  QString* error, const QStringList& keep)
{
    if (!QDir().mkpath(folder))
        return fail(error, Texts::tr("the folder %1 cannot be made").arg(folder));
    const QString stamp = now.toString(kStampFormat);
    QString target = QDir(folder).filePath(QStringLiteral("velmor-%1.mdb").arg(stamp));
    // Two backups in one second must not share a name: the first has no number, the next ends in
    // "-2", then "-3".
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
        // VACUUM INTO writes a consistent copy of the committed data, which copying the file's
        // bytes could miss while another connection writes. It accepts only a target that is
        // missing or empty, so nothing may be written to the temporary file before it.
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
    // Runs only once the new backup has its name, so a failed attempt costs no older one. A file
    // that cannot be removed does not turn the finished backup into a failure.
    for (const QString& old : backupsToRemove(listBackups(folder), now, keep))
        QFile::remove(old);
    return true;
}
} // namespace

bool writeBackup(const QString& book, const QString& folder, const QDateTime& now, QString* made,
                 QString* error, const QStringList& keep)
{
    // Checked before anything is written, so that a damaged book neither gets a backup nor sets
    // off the removal of older ones.
    if (const QString damage = fileDamage(book); !damage.isEmpty())
        return fail(error, Texts::tr("the book file is damaged (%1)").arg(damage));
    return copyToBackup(book, folder, now, made, error, keep);
}

// Brings back the notes of the paragraphs both files have; a paragraph the backup lacks keeps its
// note, and a NULL note in the backup clears the one in the book. Notes and highlights go through
// one transaction, so the book gets both or stays as it was. changed is set only on success.
bool restoreNotes(const QString& book, const QString& backup, int* changed, QString* error,
                  int* highlights)
{
    Connection c(book);
    if (!c.isOpen())
        return fail(error, c.error());
    // Needed because ATTACH on a writable connection creates a missing file, which would then look
    // like an empty backup.
    if (!QFileInfo(backup).isFile())
        return fail(error, Texts::tr("%1 does not exist").arg(backup));
    QSqlDatabase db = c.db();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS backup"));
    query.addBindValue(backup);
    if (!query.exec())
        return fail(error, query.lastError().text());
    const bool ok = [&] {
        QSqlQuery check(db);
        // Reads one row before the transaction starts, so that a file without the expected table
        // or columns is turned down before the book is touched.
        if (!check.exec(QStringLiteral("SELECT note, ID FROM backup.tblMain LIMIT 1")))
            return fail(error,
                        Texts::tr("the backup holds no notes: %1").arg(check.lastError().text()));
        check.finish();
        if (!db.transaction())
            return fail(error, db.lastError().text());
        QSqlQuery update(db);
        // IS NOT treats NULL as a value. With no note in the book (NULL) and "x" in the backup, <>
        // would give NULL and pass the row over. The WHERE clause picks only rows that differ, so
        // the count below is that of notes really changed.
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
        // The commit is tried only when the highlights were restored. An empty reason therefore
        // points to the commit, and the database's own error is used.
        if (QString why; !restoreHighlightsFrom(db, highlights, &why) || !db.commit()) {
            why = why.isEmpty() ? db.lastError().text() : why;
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
    // Without a clock of its own, the place goes by the system's time.
    return now ? now() : QDateTime::currentDateTime();
}

QList<BackupFile> backupsOf(const BackupPlace& p)
{
    QList<BackupFile> backups = listBackups(p.backupFolder());
    const QString shared = p.sharedFolder;
    // The two folders can be the same one, and its backups would then be listed twice. The shared
    // folder may hold backups of other books, hence the test of each file in it.
    if (!shared.isEmpty() && QDir(shared).absolutePath() != QDir(p.backupFolder()).absolutePath()) {
        for (const BackupFile& backup : listBackups(shared)) {
            if (backupBelongsTo(p.book, backup.path))
                backups << backup;
        }
    }
    return trustedNewestFirst(backups, p.time());
}

std::optional<QString> newestSoundBackup(const BackupPlace& p)
{
    // Hidden names are files still being written; folders and links are no backups.
    QFileInfoList files =
        QDir(p.backupFolder()).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Readable);
    const QString shared = p.sharedFolder;
    if (!shared.isEmpty() && QDir(shared).absolutePath() != QDir(p.backupFolder()).absolutePath()) {
        for (const BackupFile& backup : listBackups(shared)) {
            if (backupBelongsTo(p.book, backup.path))
                files << QFileInfo(backup.path);
        }
    }
    const QDateTime now = p.time();
    // Files dated after the present go last, since their times cannot be relied on. At 12:00,
    // files from 11:00, 10:00 and 13:00 are tried in just that order. Equal times are settled by
    // name.
    std::sort(files.begin(), files.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified(), tb = b.lastModified();
        if ((ta <= now) != (tb <= now))
            return ta <= now;
        return ta != tb ? ta > tb : a.fileName() > b.fileName();
    });
    // The check has to read through a file, so it starts with the best candidate and ends at the
    // first one without damage.
    for (const QFileInfo& file : files) {
        if (fileDamage(file.absoluteFilePath()).isEmpty())
            return file.absoluteFilePath();
    }
    return std::nullopt;
}

bool notesMatchABackup(const BackupPlace& p)
{
    const QList<BackupFile> backups = backupsOf(p);
    // False when there are no backups at all.
    return std::any_of(backups.begin(), backups.end(),
                       [&](const BackupFile& b) { return !marksDiffer(p.book, b.path); });
}

QString damagedBookMessage(const QString& book, const QString& damage)
{
    return Texts::tr("The book file %1 is damaged (%2).").arg(book, damage) +
           QStringLiteral("\r\n\r\n") +
           Texts::tr("It is shown read-only: you can read it, but no note will be written "
                     "into it.");
}

bool makeBackup(const BackupPlace& p, QString* error, QString* made, const QStringList& keep)
{
    if (p.book.isEmpty())
        return fail(error, Texts::tr("no book is open"));
    return writeBackup(p.book, p.backupFolder(), p.time(), made, error, keep);
}

bool makeBackup(const BackupPlace& p, const QString& bookPath, QString* error)
{
    return writeBackup(bookPath, p.backupFolder(), p.time(), nullptr, error);
}

bool makeBackupIfNotesChanged(const BackupPlace& p, QString* error, QString* made)
{
    // True is returned both when a backup was made and when none was needed; an empty name in made
    // tells the second case.
    if (made)
        made->clear();
    const QList<BackupFile> backups = backupsOf(p);
    // With no backup yet, one is needed as soon as the book has a note or a highlight; a count
    // that fails gives -1 and so counts as needed too. Otherwise only the first backup in the list
    // is compared.
    const bool needed = backups.isEmpty() ? countNotes(p.book) != 0 || countHighlights(p.book) != 0
                                          : marksDiffer(p.book, backups.first().path);
    // The damage is told when the book opens; a copy of it would only push a good backup out.
    if (!needed || !fileDamage(p.book).isEmpty())
        return true;
    // Skips writeBackup because the damage check has just been done, and it would be run a second
    // time there.
    return copyToBackup(p.book, p.backupFolder(), p.time(), made, error, {});
}

} // namespace velmora
