#include "Settings.h"

#include "Globals.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace velmora
{

namespace
{
const QString kGroup = QStringLiteral("Settings");
const QString kDefaultCommunity =
    QStringLiteral("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of ");

// A decimal text within [low, high], or the fallback.
qint64 readNumber(const SettingsStore& store, const QString& key, qint64 fallback, qint64 low,
                  qint64 high)
{
    bool ok = false;
    const qint64 value = store.value(key, QString::number(fallback)).trimmed().toLongLong(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

bool readFlag(const SettingsStore& store, const QString& key, bool fallback, bool numeric)
{
    const QString text = store.value(key, QString()).trimmed();
    if (numeric) {
        bool ok = false;
        const int value = text.toInt(&ok);
        return ok && (value == 0 || value == -1) ? value != 0 : fallback;
    }
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

QString flagText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}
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

SettingsStore& settingsStore()
{
    static SettingsStore store;
    return store;
}

void LoadSettings(SettingsStore& s)
{
    const DisplaySettings defaults;
    DisplaySettings& d = gDisplay;
    d.FontName = s.value(QStringLiteral("FontName"), defaults.FontName);
    if (d.FontName.trimmed().isEmpty())
        d.FontName = defaults.FontName;
    d.FontSize = int(readNumber(s, QStringLiteral("FontSize"), defaults.FontSize, 1, 400));
    d.FontBold = readFlag(s, QStringLiteral("FontBold"), defaults.FontBold, true);
    d.FontItalic = readFlag(s, QStringLiteral("FontItalic"), defaults.FontItalic, true);
    d.ParagraphsPerPage =
        int(readNumber(s, QStringLiteral("ParagraphsPerPage"), defaults.ParagraphsPerPage, 1, 10));
    d.ForeColor =
        quint32(readNumber(s, QStringLiteral("Forecolor"), defaults.ForeColor, 0, 0xFFFFFFFF));
    d.BackColor =
        quint32(readNumber(s, QStringLiteral("BackColor"), defaults.BackColor, 0, 0xFFFFFFFF));
    // Text in its own background colour would leave nothing to read.
    if (d.ForeColor == d.BackColor) {
        d.ForeColor = defaults.ForeColor;
        d.BackColor = defaults.BackColor;
    }
    d.NoteHeight = int(readNumber(s, QStringLiteral("NoteHeight"), defaults.NoteHeight, 0, 32767));
    d.ViewNote = readFlag(s, QStringLiteral("ViewNote"), defaults.ViewNote, false);
    gCommunityName = s.value(QStringLiteral("CommunityName"), kDefaultCommunity);
    for (int n = 0; n < kBookmarkSlots; ++n) {
        const QString digit = QString::number(n);
        gBookmarkText[n] = s.value(QStringLiteral("BookMarkText") + digit, {});
        gBookmarkSection[n] = s.value(QStringLiteral("BookMarkSection") + digit, {});
        gBookmarkPage[n] = s.value(QStringLiteral("BookMarkPage") + digit, {});
        gBookmarkID[n] = s.value(QStringLiteral("BookMarkID") + digit, {});
    }
}

void LoadSettings()
{
    LoadSettings(settingsStore());
}

bool SaveSettings(SettingsStore& s)
{
    const DisplaySettings& d = gDisplay;
    s.setValue(QStringLiteral("ForeColor"), QString::number(d.ForeColor));
    s.setValue(QStringLiteral("BackColor"), QString::number(d.BackColor));
    s.setValue(QStringLiteral("FontName"), d.FontName);
    s.setValue(QStringLiteral("FontSize"), QString::number(d.FontSize));
    s.setValue(QStringLiteral("FontBold"), flagText(d.FontBold));
    s.setValue(QStringLiteral("FontItalic"), flagText(d.FontItalic));
    s.setValue(QStringLiteral("ParagraphsPerPage"), QString::number(d.ParagraphsPerPage));
    s.setValue(QStringLiteral("NoteHeight"), QString::number(d.NoteHeight));
    s.setValue(QStringLiteral("ViewNote"),
               d.ViewNote ? QStringLiteral("True") : QStringLiteral("False"));
    s.setValue(QStringLiteral("Communityname"), gCommunityName);
    for (int n = 0; n < kBookmarkSlots; ++n) {
        const QString digit = QString::number(n);
        s.setValue(QStringLiteral("BookMarkText") + digit, gBookmarkText[n]);
        s.setValue(QStringLiteral("BookMarkSection") + digit, gBookmarkSection[n]);
        s.setValue(QStringLiteral("BookMarkPage") + digit, gBookmarkPage[n]);
        s.setValue(QStringLiteral("BookMarkID") + digit, gBookmarkID[n]);
    }
    const bool written = s.sync();
    QCoreApplication::processEvents();
    return written;
}

bool SaveSettings()
{
    return SaveSettings(settingsStore());
}

} // namespace velmora
