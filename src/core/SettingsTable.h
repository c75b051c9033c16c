#pragma once

#include "ReaderState.h"

#include <QString>
#include <QStringView>
#include <array>
#include <span>
#include <variant>

namespace velmora
{

// How a key's stored text becomes its field's value, and back.
enum class SettingType {
    Text,        // as it stands, empty included
    Name,        // as it stands, but a blank one is refused
    Decimal,     // decimal digits within [low, high]
    DecimalFlag, // "0" or "-1"
    TrueFalse,   // "True" or "False"
};

// What a key fills: a field of the display record, the community name, or one slot of a bookmark
// table.
using SettingField =
    std::variant<QString DisplaySettings::*, int DisplaySettings::*, quint32 DisplaySettings::*,
                 bool DisplaySettings::*, QString ReaderState::*,
                 std::array<QString, kBookmarkSlots> ReaderState::*>;

// One key of group Settings: everything LoadSettings, SaveSettings and the defaults know of it.
struct SettingRow {
    QStringView name; // the key as stored; a bookmark slot's digit follows it
    SettingType type = SettingType::Text;
    QStringView defaultText; // taken when the key is not stored or its text is refused
    qint64 low = 0;          // the range of a Decimal
    qint64 high = 0;
    SettingField field;
    int slot = -1; // the bookmark slot, or -1

    QString key() const;
    bool fillsDisplay() const;
};

// The 50 keys, in the order SaveSettings writes them.
std::span<const SettingRow> settingsTable();

// The text SaveSettings writes for the row: its field's value in state.
QString settingText(const SettingRow& row, const ReaderState& state);
// Sets the row's field in state from a stored text. False, leaving the field as it was, when
// the text does not convert or the row refuses it.
bool setSetting(const SettingRow& row, const QString& text, ReaderState& state);
// The same for a row that fills the display record, set in `display`.
bool setSetting(const SettingRow& row, const QString& text, DisplaySettings& display);

} // namespace velmora
