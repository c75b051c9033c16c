#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora
{

// Text in Windows-1252, one byte a character; a character it cannot hold becomes "?".
QByteArray toWindows1252(const QString& text);

// True when Windows-1252 holds every character of the text.
bool fitsWindows1252(const QString& text);

// Writes each record as a double quote, the text (inner quotes unchanged), a double quote and
// CR LF, in Windows-1252; when a record holds a character that code page lacks, the whole file
// is UTF-8 after a byte-order mark instead (wroteUtf8 says which). The file is replaced only
// when the whole write succeeded; on failure an existing file is left as it was and error names
// the reason.
bool writeQuotedRecords(const QString& path, const QStringList& records, QString* error,
                        bool* wroteUtf8 = nullptr);

// What the reader is told after such a file was written in UTF-8.
QString utf8Notice(const QString& path);

} // namespace velmora
