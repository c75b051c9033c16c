#pragma once

#include <QString>
#include <optional>

namespace velmora
{

// The folder that holds the backups of the book: velmor/backups in the user's data folder.
QString backupFolder();

// The newest backup in folder (by the time it was written), or nothing when there is none.
std::optional<QString> newestBackup(const QString& folder = backupFolder());

// Copies the book as it stands (a consistent copy even while it is open) to
// velmor-YYYYMMDD-HHMMSS.mdb in the backup folder. False, with the reason in error, when no
// copy could be made; a partial copy is never left under a backup's name.
bool makeBackup(const QString& bookPath, QString* error);

} // namespace velmora
