#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace velmora
{

// What the program shows of a book beyond its rows: the printed pages its paragraphs stand on
// and the title it was given when it was made (none in books made without one).
struct BookDetails {
    qint64 firstPage = 3;
    qint64 lastPage = 94;
    QString title; // empty: the book has none
};

// The title of tblInfo (key 'title'), read from the file; a book without tblInfo keeps the
// default. The pages keep theirs: with no index on page, finding the lowest and highest would
// scan the whole file, so they are taken from the rows once these are read (withPageRange). What
// the start read ahead (BookTable::readAhead) serves them while the file is unchanged since.
BookDetails readBookDetails(const QString& path);
// The same, always read from the file.
BookDetails readBookDetailsFromFile(const QString& path);
// The details with the lowest and highest page of the rows read; a book without rows keeps the
// pages it had.
BookDetails withPageRange(BookDetails details, std::optional<std::pair<qint64, qint64>> range);

} // namespace velmora
