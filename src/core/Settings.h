#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace velmora
{

// The per-user store of text values, application "velmor", section "Settings". The only code
// that touches QSettings; key names compare without regard to case in both directions.
class SettingsStore
{
public:
    SettingsStore(); // ~/.config/velmor/velmor.ini
    explicit SettingsStore(const QString& iniPath);
    ~SettingsStore();

    QString value(const QString& key, const QString& defaultValue) const;
    bool contains(const QString& key) const;
    // Replaces a stored key of any case.
    void setValue(const QString& key, const QString& text);
    // Writes to disk; false when the store could not be written.
    bool sync();
    QString fileName() const;
    // Every key set since the store opened, in the order it was set (a key set twice twice).
    QStringList writtenKeys() const { return m_writeOrder; }

private:
    QString storedKey(const QString& key) const;
    std::unique_ptr<QSettings> m_settings;
    QMap<QString, QString> m_written; // since the store opened, for checking the write
    QStringList m_writeOrder;
};

struct ReaderState;

// Fills the display settings, the community name and the bookmark tables of state; a value
// that does not convert gets its key's default.
void LoadSettings(ReaderState& state, SettingsStore& store);
// Writes all 50 keys; false when the store could not be written.
bool SaveSettings(const ReaderState& state, SettingsStore& store);

} // namespace velmora
