#pragma once

#include "TextBox.h"

#include <QString>
#include <optional>

namespace velmora
{

class MainForm;

// Entries 3 to 11 of the BookMark menu stand for slots 0 to 8.
inline constexpr int kBookmarkMenuFirst = 3;
inline constexpr int kBookmarksInUse = 9;

// Rebuilds the bookmark entries of the BookMark menu from the bookmark tables.
void RefreshBookmarkMenu(MainForm& main);

// Moves the main window's cursor to the paragraph of a slot (0 to 8). The query in force is
// left alone: a paragraph outside it is reported by the cursor's not-found message.
void jumpToBookmark(MainForm& main, int slot);

// The leading number of an ID held as text ("" and anything not a number count as 0).
qint64 bookmarkIdValue(const QString& text);

} // namespace velmora
