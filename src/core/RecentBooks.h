#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace velmora
{

class SettingsStore;

// The books the reader opened and where they stopped in each, in group Session of the settings
// file beside LastID: LastBook names the book LastID belongs to, Places keeps the place of
// other books read before ("ID path"), RecentBooks the last books opened, newest first. A book
// is named by its canonical path, so that every path leading to the file finds it.

// The name a book goes by there: its canonical path (its absolute path while it is missing).
QString bookKey(const QString& path);

// The place remembered for this book. A LastID stored without a book (by an earlier version of
// the program, for the one book it read) counts for this book only when takeUnnamed is true.
std::optional<qint64> loadBookPlace(const SettingsStore& store, const QString& book,
                                    bool takeUnnamed);
// Makes this book's place LastID (the place of the book read before goes to Places) and writes
// it at once; false when the file could not be written.
bool saveBookPlace(const SettingsStore& store, const QString& book, qint64 id);

// How many books File > Recent Books lists.
inline constexpr int kRecentBooks = 5;
// The recent books that are still there, newest first, at most kRecentBooks.
QStringList loadRecentBooks(const SettingsStore& store);
// Puts the book first in the list (books that are gone leave it); false when not written.
bool addRecentBook(const SettingsStore& store, const QString& book);

} // namespace velmora
