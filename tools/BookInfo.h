#pragma once

#include "BookTable.h"

#include <QString>
#include <utility>
#include <vector>

namespace velmora
{

// What a book says about itself beside its rows, as key and value ("title", ...). It lives in
// the table tblInfo (key TEXT PRIMARY KEY, value TEXT); a book without it has no such table.
using BookInfo = std::vector<std::pair<QString, QString>>;

// Adds tblInfo with these entries to the bytes of a book file (as bookFileBytes() makes them).
bool addBookInfo(QByteArray* book, const BookInfo& info, QString* error);

// writeBookFile(), with tblInfo when there is any info: the same checks, the same whole-or-nothing
// write and the same permissions. Without info the file is exactly what writeBookFile() writes.
bool writeBookFileWithInfo(const QString& path, const std::vector<BookRow>& rows,
                           const BookInfo& info, bool replace, QString* error);

} // namespace velmora
