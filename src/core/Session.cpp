#include "Session.h"

#include "Settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace velmora
{

namespace
{
const QString kGroup = QStringLiteral("Session");
const QString kLastId = QStringLiteral("LastID");

// Group and key as stored, matched without regard to case as every key of the file is.
QString storedName(const QStringList& names, const QString& name)
{
    for (const QString& n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    }
    return {};
}

QString storedLastIdKey(QSettings& file)
{
    const QString group = storedName(file.childGroups(), kGroup);
    if (group.isEmpty())
        return {};
    file.beginGroup(group);
    const QString key = storedName(file.childKeys(), kLastId);
    file.endGroup();
    return key.isEmpty() ? QString() : group + QLatin1Char('/') + key;
}
} // namespace

// A second QSettings on the store's file: QSettings shares one cache per file within the
// program, so both see each other's values, and the store itself stays about group Settings.
std::optional<qint64> loadLastId(const SettingsStore& store)
{
    QSettings file(store.fileName(), QSettings::IniFormat);
    const QString key = storedLastIdKey(file);
    if (key.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 id = file.value(key).toString().trimmed().toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

bool saveLastId(const SettingsStore& store, std::optional<qint64> id)
{
    QSettings file(store.fileName(), QSettings::IniFormat);
    if (const QString old = storedLastIdKey(file); !old.isEmpty())
        file.remove(old);
    if (id)
        file.setValue(kGroup + QLatin1Char('/') + kLastId, QString::number(*id));
    file.sync();
    if (file.status() == QSettings::NoError)
        return true;
    // QSettings keeps the first error it met (a hand-edited file that read badly), which says
    // nothing of the write: read a copy back, as a second reader of the path gets the cache.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("check.ini"));
    if (!dir.isValid() || !QFile::copy(file.fileName(), copy))
        return false;
    QSettings disk(copy, QSettings::IniFormat);
    const QString key = storedLastIdKey(disk);
    return id ? disk.value(key).toString() == QString::number(*id) : key.isEmpty();
}

} // namespace velmora
