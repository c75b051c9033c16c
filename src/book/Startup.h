#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace velmora
{

class Clock;
struct BackupPlace;

// True when the file opens for reading, or exists but reading it is refused; false for a
// folder, a missing file or a bad name.
bool FileExists(const QString& path);
// Whether an open that failed with this errno still means the file is there (access refused).
bool presentDespiteOpenError(int error);

// The folder that stands for the drive root "c:\" (the user's data folder) and for "d:\" (the
// installed program's data folder, "share" beside its "bin").
QString userDataRoot();
QString programDataRoot();

struct DatabaseCandidate {
    QString tested;       // the path given to FileExists
    QString databaseName; // what DatabaseName becomes when it is found
};

// The ten places a book is looked for, in order.
QList<DatabaseCandidate> databaseCandidates(const QString& cRoot, const QString& dRoot,
                                            const QString& currentDir);
QList<DatabaseCandidate> databaseCandidates();

// The database name of the first candidate present, after the final check; nothing when no
// candidate is present.
std::optional<QString> findDatabase(const QList<DatabaseCandidate>& candidates);

// What the reader is told when no candidate is present, with the folders that were searched.
QString databaseNotFoundMessage(const QList<DatabaseCandidate>& searched);

// Points the backup place at this book's folder under root (root itself is still read for
// the book's older backups) and the program's clock, removes what killed runs left there, and
// backs the book up when a note changed since the last backup and the book is not damaged; a
// backup that fails is told, and the program goes on.
void backUpAtStart(BackupPlace& place, const QString& book, const QString& root, Clock* clock);
// Its three steps, for the backup made on another thread (StartBackup): the backup place of this
// book, root and clock; the work itself, on any thread; and telling the reader that it failed.
BackupPlace startBackupPlace(const QString& book, const QString& root, Clock* clock);
bool runStartBackup(const BackupPlace& place, QString* error, QString* made = nullptr);
void tellStartBackupFailed(const QString& folder, const QString& error);

} // namespace velmora
