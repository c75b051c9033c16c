#pragma once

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

} // namespace velmora
