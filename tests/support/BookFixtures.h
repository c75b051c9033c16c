#pragma once

#include "BookTable.h"
#include "Highlights.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

namespace velmora::test
{

// A row for a test book.
BookRow row(qint64 id, qint64 page, const QString& body, std::optional<QString> roman = {},
            std::optional<QString> note = {});
// Writes a book file with these rows; fails the test on error.
void makeBook(const QString& path, const std::vector<BookRow>& rows);
// n rows with IDs 1..n, pages from 3, bodies "Paragraph <id>."
std::vector<BookRow> numberedRows(int n, int rowsPerPage = 1);

// Adds the table of a book's details (tblInfo) to a book file, holding these keys and values
// (none: the table alone); fails the test on error.
void addBookInfo(const QString& path, const QList<QPair<QString, QString>>& entries);

// Damages a book file so that SQLite's integrity check finds it, while every row still reads: a
// page is added that nothing uses. False when the file could not be changed.
bool addUnusedPage(const QString& path);

// "id:start:length:colour" of each highlight, in order, to compare with an expected text.
QString spans(const std::vector<Highlight>& highlights);

} // namespace velmora::test
