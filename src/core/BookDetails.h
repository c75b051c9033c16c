#pragma once

#include <QString>

namespace velmora
{

// What the program shows of a book beyond its rows: the printed pages its paragraphs stand on
// and the title it was given when it was made (none in books made without one).
struct BookDetails {
    qint64 firstPage = 3;
    qint64 lastPage = 94;
    QString title; // empty: the book has none
};

// The lowest and highest page of tblMain and the title of tblInfo (key 'title'), read from the
// file. A book without tblInfo, or without rows, keeps the defaults.
BookDetails readBookDetails(const QString& path);

} // namespace velmora
