#pragma once

#include "BookTable.h"

#include <QRegularExpression>
#include <QString>
#include <vector>

namespace velmora
{

// Turns a plain-text book into rows: one per paragraph (blocks between blank lines, a wrapped
// paragraph's line breaks become blanks), IDs from 1, the label of the last heading as section
// label, pages spread by length from firstPage to lastPage, and the first and last rows labelled
// "Top" and "Bottom". A paragraph of one line that `heading` matches as a whole is a heading
// named by that line; otherwise a paragraph of up to three lines whose first line headingLabel()
// names is one.
std::vector<BookRow> rowsFromText(const QString& text, int firstPage, int lastPage,
                                  const QRegularExpression& heading = {});

// The section label of a heading line of the kinds plain texts use, in any letter case:
// "CHAPTER IV. ..." gives "IV" and "Chapter 1" "1"; "BOOK I", "Part 2", "VOLUME III" give
// "Book I", "Part 2", "Volume III"; "ACT II" and "Actus Secundus." give "Act II". Empty when
// the line is no such heading.
QString headingLabel(const QString& line);

// Decodes a text file: UTF-8, or Windows-1252 when it is not valid UTF-8.
QString decodeText(const QByteArray& bytes);
// Why the start of a file shows it is no text (a NUL byte, or bytes that neither encoding has
// in a text), or an empty text when it may be one.
QString whyNotText(const QByteArray& bytes);

} // namespace velmora
