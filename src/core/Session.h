#pragma once

#include <QByteArray>
#include <QRect>
#include <QtGlobal>
#include <optional>

namespace velmora
{

class SettingsStore;

// Where the reader stopped: the ID of the paragraph of the whole book they stood on last. It
// lives in group Session of the settings file, beside (never among) the keys of group Settings.
// Nothing stored, or a value that is no ID, reads as nothing.
std::optional<qint64> loadLastId(const SettingsStore& store);
// Writes the ID (nothing removes it) at once; false when the file could not be written.
bool saveLastId(const SettingsStore& store, std::optional<qint64> id);

// Where the main window stood at exit, also in group Session: QWidget::saveGeometry's bytes, the
// window's frame as it stood unmaximised (so that a start can tell whether the screen still holds
// it) and the note pane's height in twips.
struct WindowPlace {
    QByteArray geometry;
    QRect frame;
    int noteHeight = 0;
};
// Nothing stored, or a place that does not read back whole, reads as nothing.
std::optional<WindowPlace> loadWindowPlace(const SettingsStore& store);
// Writes the place at once (nothing removes it); false when the file could not be written.
bool saveWindowPlace(const SettingsStore& store, const std::optional<WindowPlace>& place);

} // namespace velmora
