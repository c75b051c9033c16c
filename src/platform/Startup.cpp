/*
 * Finds the book's database, places windows on the screen and runs the backup at start. Candidate
 * paths are built from the user's data folder, the program's shared folder and the current folder,
 * and findDatabase takes them in list order. A database that is not found comes back as an empty
 * optional, with the wording for it made separately. A failed backup is reported and the start
 * goes on.
 */
#include "Startup.h"

#include "Backups.h"
#include "Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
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
    // errno is handed on at once, before another call can change it.
    if (fd < 0)
        return presentDespiteOpenError(errno);
    // Opening a folder read-only succeeds too, so folders have to be ruled out separately.
    const bool isFolder = QFileInfo(path).isDir();
    ::close(fd);
    return !isFolder;
}

bool presentDespiteOpenError(int error)
{
    // Refused access counts as present, whereas an error such as ENOENT counts as absent.
    return error == EACCES || error == EPERM;
}

void CenterForm(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // A window that can be sized is made to fit the screen's free area first.
    const QRect free = screen->availableGeometry();
    // What title bar and borders add around the client area; resize() takes the client size, so
    // this comes off the free area first.
    const QSize frame = window->frameGeometry().size() - window->size();
    if (window->minimumSize() != window->maximumSize())
        window->resize(window->size().boundedTo(free.size() - frame));
    const QSize size = window->frameGeometry().size();
    // On a screen 1920 wide starting at 0, a window 800 wide goes to x = (1920 - 800) / 2 = 560.
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
    // Centred on the whole screen, it keeps clear of a panel along an edge.
    const QRect placed = window->frameGeometry();
    // QRect's right() and bottom() are the last pixel inside, hence the + 1. The max keeps the
    // upper bound from falling below the lower one, which std::clamp requires: with a free area
    // from y = 40, 1040 high, a window 1100 high gives 1079 + 1 - 1100 = -20, raised to 40, so its
    // title bar stays in view.
    window->move(
        std::clamp(placed.x(), free.left(), std::max(free.left(), free.right() + 1 - size.width())),
        std::clamp(placed.y(), free.top(),
                   std::max(free.top(), free.bottom() + 1 - size.height())));
}

QString userDataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString programDataRoot()
{
    // A program in /usr/bin gets /usr/share; cleanPath folds the ".." away.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share"));
}

QList<DatabaseCandidate> databaseCandidates(const QString& c, const QString& d,
                                            const QString& currentDir)
{
    const QString tail = QStringLiteral("velmor/velmor.mdb");
    auto at = [&](const QString& root, const QString& folder) {
        // The folder brings its own trailing slash: root "/data" with "corlan/" gives
        // "/data/corlan/velmor/velmor.mdb", and an empty folder gives "/data/velmor/velmor.mdb".
        const QString path = root + QLatin1Char('/') + folder + tail;
        return DatabaseCandidate{path, path};
    };
    const QString bare = QStringLiteral("velmor.mdb");
    const QString here = currentDir.trimmed() + QLatin1Char('/') + bare;
    // The order is the precedence: for each folder name the user's copy comes before the
    // program's.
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
        // the result is empty and later candidates are not tried.
        if (FileExists(candidate.tested))
            return FileExists(candidate.databaseName) ? std::optional(candidate.databaseName)
                                                      : std::nullopt;
    }
    return std::nullopt;
}

QString databaseNotFoundMessage()
{
    return QStringLiteral("Unable to find: velmor.mdb") + kCrLf + kCrLf +
           QStringLiteral("Please make sure it is in the same directory as this program.");
}

void backUpAtStart(const QString& book, const QString& folder)
{
    // The place must be set before the backup is made. The clock is looked up at each call, with
    // the system time standing in when there is none.
    setBackupPlace({book, folder, [] {
                        Clock* clock = services().clock;
                        return clock ? clock->now() : QDateTime::currentDateTime();
                    }});
    QString error;
    if (!makeBackupIfNotesChanged(&error))
        messages().exclamation(
            QStringLiteral("Your notes could not be backed up to %1:").arg(folder) + kCrLf + error +
            kCrLf + kCrLf +
            QStringLiteral("The book opens as usual; the backup is tried "
                           "again at the next start."));
}

} // namespace velmora
