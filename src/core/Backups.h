#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmora
{

// The folder that holds the backups of the book: velmor/backups in the user's data folder.
QString backupFolder();

struct BackupFile {
    QString path;
    QDateTime made;   // from the name's stamp, local time
    int sequence = 1; // 2, 3, ... for a second backup within the same second
};

// The backups in a folder (velmor-YYYYMMDD-HHMMSS.mdb), newest first; other files are not
// backups and are left alone.
QList<BackupFile> listBackups(const QString& folder);
// The newest backup in folder (by the time it was written), or nothing when there is none.
std::optional<QString> newestBackup(const QString& folder = backupFolder());

// Which of these backups the rotation keeps at `now`, one answer per time: the ten newest,
// the oldest of each of the last 14 days and the oldest of each of the last 12 months (today
// and this month included), so that history survives many sessions. A time in the future (the
// clock was set ahead once) is not trusted: it counts as made now for its day and month, and
// only fills the ten newest where there are fewer real ones. Of equal times the one later in
// the list is the newer.
QList<bool> backupsKept(const QList<QDateTime>& made, const QDateTime& now);
// The paths of the backups the rotation deletes at `now`; those in `keep` never are.
QStringList backupsToRemove(const QList<BackupFile>& backups, const QDateTime& now,
                            const QStringList& keep = {});
// The backups newest first, a future-dated one counted as made now and after the real ones.
QList<BackupFile> trustedNewestFirst(QList<BackupFile> backups, const QDateTime& now);

// What SQLite's quick check finds wrong with a file; empty when it is sound.
QString fileDamage(const QString& path);

// The identity of a book: a digest of the beginnings of its first paragraphs, the same for
// every copy of it; empty when the book cannot be read.
QString bookIdentity(const QString& book);
// bookIdentity() as read from the file, never from what was read ahead.
QString bookIdentityFromFile(const QString& book);
// The folder under root for the backups of this book, named from its identity (root itself
// when the book cannot be read).
QString bookBackupFolder(const QString& root, const QString& book);
// Whether the backup is one of this book: it has paragraphs with the book's IDs, and each of
// them begins as the book's paragraph of that ID does. why says otherwise.
bool backupBelongsTo(const QString& book, const QString& backup, QString* why = nullptr);

// Notes in a book file: rows whose note holds more than blanks; -1 (with error) when the file
// cannot be read.
int countNotes(const QString& book, QString* error = nullptr);

// Whether any row's note in the book differs from the same row's in the backup (a row the
// backup lacks counts when it has a note); blank notes are no notes. True when the backup
// cannot be read.
bool notesDiffer(const QString& book, const QString& backup);

// The same, or whether the highlights differ: what a backup holds of the reader's own.
bool marksDiffer(const QString& book, const QString& backup);

// Copies the book (VACUUM INTO, a consistent copy even while it is open) to a new backup named
// after `now` in folder, then deletes the backups the rotation no longer keeps, never one in
// `keep`. The new file's path goes to made. A book that fails the quick check is not copied: a
// damaged copy would push a good backup out.
bool writeBackup(const QString& book, const QString& folder, const QDateTime& now, QString* made,
                 QString* error, const QStringList& keep = {});

// The message for a book that was opened read-only because it is damaged.
QString damagedBookMessage(const QString& book, const QString& damage);

// Copies the note and the highlights of every row of the backup into the same row of the book,
// in one transaction; rows the backup lacks keep theirs. The number of rows whose note changed
// goes to changed, of those whose highlights changed to highlights.
bool restoreNotes(const QString& book, const QString& backup, int* changed, QString* error,
                  int* highlights = nullptr);

// The book the program has open, where its backups go and what time it is. main.cpp owns the
// one the program fills once the book is found; tests give their own.
struct BackupPlace {
    QString book;
    QString folder; // where its backups are written; empty: backupFolder()
    std::function<QDateTime()> now;
    // The folder that older versions shared between all books: its backups of this book are
    // read too, never written.
    QString sharedFolder = {};

    QString backupFolder() const;
    QDateTime time() const;
};

// The backups of the place's book, newest first as trustedNewestFirst() orders them: those of
// its folder and those of the shared folder that belong to the book.
QList<BackupFile> backupsOf(const BackupPlace& place);
// The newest file of the place's folder (or the book's in the shared folder) that passes the
// quick check, by the time it was written; one written in the future comes last.
std::optional<QString> newestSoundBackup(const BackupPlace& place);
// Whether the book's notes and highlights are those of one of its backups (blank notes counting
// as none).
bool notesMatchABackup(const BackupPlace& place);

// A backup of the open book now, before something rewrites many notes (an import, a
// restore); false with the reason when it could not be made, and the caller should not go on.
// A partial copy is never left under a backup's name. The rotation leaves the backups in keep.
bool makeBackup(const BackupPlace& place, QString* error, QString* made = nullptr,
                const QStringList& keep = {});
// The same for the book at bookPath, into the folder and at the time of the backup place.
bool makeBackup(const BackupPlace& place, const QString& bookPath, QString* error);
// The start-up backup: made only when a note or a highlight changed since the newest backup (or
// there is none yet and the book holds notes or highlights); a blank note is no note. A damaged
// book is left alone. made is left empty when none was needed.
bool makeBackupIfNotesChanged(const BackupPlace& place, QString* error, QString* made = nullptr);

} // namespace velmora
