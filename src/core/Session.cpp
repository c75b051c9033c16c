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

QString storedKey(QSettings& file, const QString& name)
{
    const QString group = storedName(file.childGroups(), kGroup);
    if (group.isEmpty())
        return {};
    file.beginGroup(group);
    const QString key = storedName(file.childKeys(), name);
    file.endGroup();
    return key.isEmpty() ? QString() : group + QLatin1Char('/') + key;
}

QString storedLastIdKey(QSettings& file)
{
    return storedKey(file, kLastId);
}

const QString kGeometry = QStringLiteral("Geometry");
const QString kFrame = QStringLiteral("Frame");
const QString kNoteHeight = QStringLiteral("NoteHeight");

QString rectText(const QRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

std::optional<QRect> rectFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect r(v[0], v[1], v[2], v[3]);
    return r.isValid() ? std::optional(r) : std::nullopt;
}

// A write that failed is an access error; a format error is one QSettings kept from reading a
// hand-edited file, and says nothing of the write.
bool written(QSettings& file)
{
    file.sync();
    return file.status() != QSettings::AccessError;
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

std::optional<WindowPlace> loadWindowPlace(const SettingsStore& store)
{
    QSettings file(store.fileName(), QSettings::IniFormat);
    const QString geometryKey = storedKey(file, kGeometry);
    const QString frameKey = storedKey(file, kFrame);
    if (geometryKey.isEmpty() || frameKey.isEmpty())
        return std::nullopt;
    WindowPlace place;
    place.geometry = QByteArray::fromBase64(file.value(geometryKey).toString().toLatin1());
    const std::optional<QRect> frame = rectFromText(file.value(frameKey).toString());
    if (place.geometry.isEmpty() || !frame)
        return std::nullopt;
    place.frame = *frame;
    if (const QString key = storedKey(file, kNoteHeight); !key.isEmpty())
        place.noteHeight = file.value(key).toString().trimmed().toInt();
    return place;
}

bool saveWindowPlace(const SettingsStore& store, const std::optional<WindowPlace>& place)
{
    QSettings file(store.fileName(), QSettings::IniFormat);
    for (const QString& name : {kGeometry, kFrame, kNoteHeight}) {
        if (const QString old = storedKey(file, name); !old.isEmpty())
            file.remove(old);
    }
    if (place) {
        const QString group = kGroup + QLatin1Char('/');
        file.setValue(group + kGeometry, QString::fromLatin1(place->geometry.toBase64()));
        file.setValue(group + kFrame, rectText(place->frame));
        file.setValue(group + kNoteHeight, QString::number(place->noteHeight));
    }
    return written(file);
}

} // namespace velmora
