#pragma once

#include "BookTable.h"

#include <QString>
#include <vector>

namespace velmora
{

// Writes a complete book file: tblMain with the given rows. The file is written under a
// temporary name beside the target and renamed into place, so that a failure at any moment
// leaves no partial book behind. An existing target is replaced only when `replace` is set.
bool writeBookFile(const QString& path, const std::vector<BookRow>& rows, bool replace,
                   QString* error);

// The bytes of a complete book file with tblMain and the rows, for writing through SafeFile.
bool bookFileBytes(const std::vector<BookRow>& rows, QByteArray* bytes, QString* error);

} // namespace velmora
