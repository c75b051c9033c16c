#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora
{

// Text in Windows-1252, one byte a character; a character it cannot hold becomes "?".
QByteArray toWindows1252(const QString& text);

// Writes each record as a double quote, the text (inner quotes unchanged), a double quote and
// CR LF, in Windows-1252. The file is replaced only when the whole write succeeded; on failure
// an existing file is left as it was and error names the reason.
bool writeQuotedRecords(const QString& path, const QStringList& records, QString* error);

} // namespace velmora
