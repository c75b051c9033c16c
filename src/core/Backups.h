#pragma once

#include <QString>
#include <optional>

namespace velmora
{

// The folder that holds the backups of the book: velmor/backups in the user's data folder.
QString backupFolder();

// The newest backup in folder (by the time it was written), or nothing when there is none.
std::optional<QString> newestBackup(const QString& folder = backupFolder());

} // namespace velmora
