#include "BookFixtures.h"

#include "BookWriter.h"

#include <QTest>

namespace velmora::test
{

BookRow row(qint64 id, qint64 page, const QString& body, std::optional<QString> roman,
            std::optional<QString> note)
{
    BookRow r;
    r.id = id;
    r.page = page;
    r.body = body;
    r.roman = std::move(roman);
    r.note = std::move(note);
    return r;
}

void makeBook(const QString& path, const std::vector<BookRow>& rows)
{
    QString error;
    if (!writeBookFile(path, rows, true, &error))
        QFAIL(qPrintable(error));
}

std::vector<BookRow> numberedRows(int n, int rowsPerPage)
{
    std::vector<BookRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back(row(i, 3 + (i - 1) / rowsPerPage, QStringLiteral("Paragraph %1.").arg(i)));
    return rows;
}

} // namespace velmora::test
