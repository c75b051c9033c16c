#pragma once

#include "BookTable.h"

#include <QString>
#include <vector>

namespace velmora
{

// Turns a plain-text book into rows: one per paragraph (blocks between blank lines, a wrapped
// paragraph's line breaks become blanks), IDs from 1, the roman numeral of the chapter heading
// ("CHAPTER IV. ...") as section label, pages spread by length from firstPage to lastPage, and
// the first and last rows labelled "Top" and "Bottom".
std::vector<BookRow> rowsFromText(const QString& text, int firstPage, int lastPage);

// Decodes a text file: UTF-8, or Windows-1252 when it is not valid UTF-8.
QString decodeText(const QByteArray& bytes);
// Why the start of a file shows it is no text (a NUL byte, or bytes that neither encoding has
// in a text), or an empty text when it may be one.
QString whyNotText(const QByteArray& bytes);

} // namespace velmora
