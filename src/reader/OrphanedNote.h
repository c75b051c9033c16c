#pragma once

#include <QString>

namespace velmora
{

struct AppContext;

// A note whose paragraph another program removed from the book while it was typed: it goes on
// the clipboard and into orphaned-notes.txt beside the backups, and the reader is told where.
void keepOrphanedNote(const AppContext& context, const QString& book, qint64 id,
                      const QString& paragraph, const QString& note, bool tell = true);

} // namespace velmora
