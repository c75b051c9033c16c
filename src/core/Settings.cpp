#include "Settings.h"

#include "ReaderState.h"
#include "SettingsTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace velmora
{

namespace
{
const QString kGroup = QStringLiteral("Settings");
} // namespace

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("velmor"), QStringLiteral("velmor")))
{
}

SettingsStore::SettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::storedKey(const QString& key) const
{
    m_settings->beginGroup(kGroup);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    for (const QString& k : keys) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    }
    return {};
}

QString SettingsStore::value(const QString& key, const QString& defaultValue) const
{
    const QString stored = storedKey(key);
    if (stored.isEmpty())
        return defaultValue;
    const QVariant value = m_settings->value(kGroup + QLatin1Char('/') + stored);
    // A hand-edited list ("a, b") comes back as a list; keep its text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool SettingsStore::contains(const QString& key) const
{
    return !storedKey(key).isEmpty();
}

void SettingsStore::setValue(const QString& key, const QString& text)
{
    m_settings->beginGroup(kGroup);
    for (const QString& k : m_settings->childKeys()) {
        if (k != key && k.compare(key, Qt::CaseInsensitive) == 0)
            m_settings->remove(k);
    }
    m_settings->setValue(key, text);
    m_settings->endGroup();
    m_written.insert(key, text);
    m_writeOrder.append(key);
}

bool SettingsStore::sync()
{
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    // QSettings keeps the first error it met, so a hand-edited file that read badly would hide
    // whether the write worked: read the file back instead, through a copy, since QSettings
    // answers a second reader of the same path from its cache.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("check.ini"));
    if (!dir.isValid() || !QFile::copy(m_settings->fileName(), copy))
        return false;
    QSettings disk(copy, QSettings::IniFormat);
    disk.beginGroup(kGroup);
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it) {
        if (!disk.contains(it.key()) || disk.value(it.key()).toString() != it.value())
            return false;
    }
    return true;
}

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}

void LoadSettings(ReaderState& state, SettingsStore& s)
{
    for (const SettingRow& row : settingsTable()) {
        const QString fallback = row.defaultText.toString();
        if (!setSetting(row, s.value(row.key(), fallback), state))
            setSetting(row, fallback, state);
    }
    // Text in its own background colour would leave nothing to read.
    DisplaySettings& d = state.gDisplay;
    if (d.ForeColor == d.BackColor) {
        const DisplaySettings defaults;
        d.ForeColor = defaults.ForeColor;
        d.BackColor = defaults.BackColor;
    }
}

bool SaveSettings(const ReaderState& state, SettingsStore& s)
{
    for (const SettingRow& row : settingsTable())
        s.setValue(row.key(), settingText(row, state));
    const bool written = s.sync();
    QCoreApplication::processEvents();
    return written;
}

} // namespace velmora
