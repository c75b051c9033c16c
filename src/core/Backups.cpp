#include "Backups.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

} // namespace velmora
