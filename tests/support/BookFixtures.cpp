/*
 * Builds the book files that tests read and turns highlights into comparable text. Rows made in
 * memory go to disk through writeBookFile; the other helpers then alter that finished file, either
 * through SQL or by patching its bytes directly. Failures surface as QFAIL, except in
 * addUnusedPage, which returns false.
 */
#include "BookFixtures.h"

#include "BookWriter.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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
    // With n = 5 and rowsPerPage = 2 the pages are 3, 3, 4, 4, 5. rowsPerPage must not be 0, as it
    // divides.
    for (int i = 1; i <= n; ++i)
        rows.push_back(row(i, 3 + (i - 1) / rowsPerPage, QStringLiteral("Paragraph %1.").arg(i)));
    return rows;
}

void addBookInfo(const QString& path, const QList<QPair<QString, QString>>& entries)
{
    const QString connection = QStringLiteral("bookinfo");
    QString error;
    {
        // The inner scope destroys db and query before removeDatabase, which needs the connection
        // to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (!db.open() || !query.exec(QStringLiteral("CREATE TABLE tblInfo (key TEXT PRIMARY KEY, "
                                                     "value TEXT NOT NULL)")))
            error = query.lastError().text() + db.lastError().text();
        for (const auto& [key, value] : entries) {
            query.prepare(QStringLiteral("INSERT INTO tblInfo (key, value) VALUES (?, ?)"));
            query.addBindValue(key);
            query.addBindValue(value);
            // After a first error no further row is inserted, so that error's text is the one
            // reported.
            if (error.isEmpty() && !query.exec())
                error = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty())
        QFAIL(qPrintable(error));
}

bool addUnusedPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.size() < 100)
        return false;
    // Going through quint8 keeps bytes from 0x80 up from being sign-extended into the higher bits.
    auto byte = [&](int at) { return quint32(quint8(bytes[at])); };
    // Stored big-endian: bytes 16 and 0 give 4096.
    const quint32 pageSize = byte(16) << 8 | byte(17);
    // The page count in the header is trusted while the change counter matches.
    const quint32 pages = (byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31)) + 1;
    for (int i = 0; i < 4; ++i)
        bytes[28 + i] = char(pages >> (24 - 8 * i));
    // A stored size of 1 means 65536, which does not fit in two bytes.
    bytes += QByteArray(qsizetype(pageSize == 1 ? 65536 : pageSize), '\0');
    // readAll left the position at the end, so the rewrite has to start from 0 again.
    return file.seek(0) && file.write(bytes) == bytes.size() && file.flush();
}

QString spans(const std::vector<Highlight>& highlights)
{
    QStringList out;
    for (const Highlight& h : highlights)
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(h.id)
                   .arg(h.start)
                   .arg(h.length)
                   .arg(colourName(h.colour));
    return out.join(QLatin1Char(' '));
}

} // namespace velmora::test
