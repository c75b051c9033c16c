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

// Of these backups, the ones to delete on `today`: every one except the ten newest and the
// newest of each of the last twelve months (this month included).
QStringList backupsToRemove(const QList<BackupFile>& backups, const QDate& today);

// Notes in a book file: rows whose note holds more than blanks; -1 (with error) when the file
// cannot be read.
int countNotes(const QString& book, QString* error = nullptr);

// Whether any row's note in the book differs from the same row's in the backup (a row the
// backup lacks counts when it has a note). True when the backup cannot be read.
bool notesDiffer(const QString& book, const QString& backup);

// Copies the book (VACUUM INTO, a consistent copy even while it is open) to a new backup named
// after `now` in folder, then deletes the backups the rotation no longer keeps. The new file's
// path goes to made.
bool writeBackup(const QString& book, const QString& folder, const QDateTime& now, QString* made,
                 QString* error);

// Copies the note of every row of the backup into the same row of the book, in one
// transaction; rows the backup lacks keep their notes. The number of rows changed goes to
// changed.
bool restoreNotes(const QString& book, const QString& backup, int* changed, QString* error);

// The book the program has open, where its backups go and what time it is. main.cpp owns the
// one the program fills once the book is found; tests give their own.
struct BackupPlace {
    QString book;
    QString folder; // empty: backupFolder()
    std::function<QDateTime()> now;

    QString backupFolder() const;
    QDateTime time() const;
};

// A backup of the open book now, before something rewrites many notes (an import, a
// restore); false with the reason when it could not be made, and the caller should not go on.
// A partial copy is never left under a backup's name.
bool makeBackup(const BackupPlace& place, QString* error, QString* made = nullptr);
// The same for the book at bookPath, into the folder and at the time of the backup place.
bool makeBackup(const BackupPlace& place, const QString& bookPath, QString* error);
// The start-up backup: made only when a note changed since the newest backup (or there is
// none yet and the book holds notes). made is left empty when none was needed.
bool makeBackupIfNotesChanged(const BackupPlace& place, QString* error, QString* made = nullptr);

} // namespace velmora
