/*
 * Finds the book to open and backs it up at start. The search walks an ordered list of candidate
 * paths, and the first one present decides; the same kind of list supplies the folders named when
 * nothing is found. For the backup, a place is built from the book, a folder and a clock,
 * leftovers are cleared, and a copy is made if the notes changed. A failure is told in a message
 * and does not stop the start. Running and telling are separate, so that a worker thread can do
 * the first and the window's thread the second.
 */
#include "Startup.h"

#include "Backups.h"
#include "SafeFile.h"
#include "Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velmora
{

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: opening a named pipe would otherwise wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return presentDespiteOpenError(errno);
    // Opening a folder for reading succeeds too, so folders are ruled out here.
    const bool isFolder = QFileInfo(path).isDir();
    ::close(fd);
    return !isFolder;
}

// A file that may not be read still counts as present, so the search stops at it instead of
// passing on to a later book.
bool presentDespiteOpenError(int error)
{
    return error == EACCES || error == EPERM;
}

QString userDataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString programDataRoot()
{
    // With the program in /usr/bin this gives /usr/share.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share"));
}

QList<DatabaseCandidate> databaseCandidates(const QString& c, const QString& d,
                                            const QString& currentDir)
{
    const QString tail = QStringLiteral("velmor/velmor.mdb");
    // A root of /usr/share and the folder "corlan/" give /usr/share/corlan/velmor/velmor.mdb; the
    // folder brings its own slash.
    auto at = [&](const QString& root, const QString& folder) {
        const QString path = root + QLatin1Char('/') + folder + tail;
        return DatabaseCandidate{path, path};
    };
    const QString bare = QStringLiteral("velmor.mdb");
    const QString here = currentDir.trimmed() + QLatin1Char('/') + bare;
    // The order is the priority: within each pair the book under c comes before the one under d.
    return {at(c, {}),
            at(d, {}),
            {bare, bare},
            {here, here},
            at(c, QStringLiteral("corlan/")),
            at(d, QStringLiteral("corlan/")),
            at(c, QStringLiteral("sorvane/")),
            at(d, QStringLiteral("sorvane/")),
            at(c, QStringLiteral("lumira/")),
            at(d, QStringLiteral("lumira/"))};
}

QList<DatabaseCandidate> databaseCandidates()
{
    return databaseCandidates(userDataRoot(), programDataRoot(), QDir::currentPath());
}

std::optional<QString> findDatabase(const QList<DatabaseCandidate>& candidates)
{
    for (const DatabaseCandidate& candidate : candidates) {
        // The first tested path that exists settles the search: if its databaseName is missing,
        // the answer is nothing, and later candidates are not tried.
        if (FileExists(candidate.tested))
            return FileExists(candidate.databaseName) ? std::optional(candidate.databaseName)
                                                      : std::nullopt;
    }
    return std::nullopt;
}

QString databaseNotFoundMessage(const QList<DatabaseCandidate>& searched)
{
    // "This program" lives in a bin folder the reader cannot write, so the folders are named.
    QStringList folders;
    for (const DatabaseCandidate& candidate : searched) {
        const QString folder = QFileInfo(candidate.tested).absolutePath();
        // The bare name and the current folder's path lead to the same folder, which is listed
        // once.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    QString text =
        QCoreApplication::translate("velmora::Startup", "Unable to find: velmor.mdb") + kCrLf +
        kCrLf +
        QCoreApplication::translate(
            "velmora::Startup", "Please make sure it is in the same directory as this program.");
    if (!folders.isEmpty())
        text += kCrLf + kCrLf +
                QCoreApplication::translate("velmora::Startup",
                                            "Velmora looked for it in these folders, in order:") +
                kCrLf + folders.join(kCrLf);
    return text;
}

BackupPlace startBackupPlace(const QString& book, const QString& root, Clock* clock)
{
    // The clock is held by pointer and asked at each call, so it must outlive the place and its
    // copies; null means the system time.
    return {book, bookBackupFolder(root, book),
            [clock] { return clock ? clock->now() : QDateTime::currentDateTime(); }, root};
}

bool runStartBackup(const BackupPlace& place, QString* error, QString* made)
{
    // A run killed while it wrote a backup left its temporary copy behind.
    removeLeftoverTemporaries(place.backupFolder());
    removeLeftoverTemporaries(place.sharedFolder);
    return makeBackupIfNotesChanged(place, error, made);
}

void tellStartBackupFailed(const QString& folder, const QString& error)
{
    messages().exclamation(
        QCoreApplication::translate("velmora::Startup", "Your notes could not be backed up to %1:")
            .arg(folder) +
        kCrLf + error + kCrLf + kCrLf +
        QCoreApplication::translate("velmora::Startup",
                                    "The book opens as usual; the backup is tried "
                                    "again at the next start."));
}

void backUpAtStart(BackupPlace& place, const QString& book, const QString& root, Clock* clock)
{
    // Filled in before the backup runs, so the caller has the new book's place even when the
    // backup fails.
    place = startBackupPlace(book, root, clock);
    QString error;
    if (!runStartBackup(place, &error))
        tellStartBackupFailed(place.backupFolder(), error);
}

} // namespace velmora
