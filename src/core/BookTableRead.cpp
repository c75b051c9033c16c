#include "BookTable.h"

#include "NoteText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <sqlite3.h>
#include <thread>

namespace velmora
{

// Reading the rows of a book file into memory, side by side for a large book, and folding them
// in the background for the finds.

namespace
{
void (*waitHook)(bool) = nullptr;
} // namespace

namespace
{
// The rows of one stretch of tblMain, read on a connection of its own.
struct RowPiece {
    std::vector<qint64> ids, pages, rowids;
    std::string text;
    std::vector<size_t> starts;  // one per row, into text
    std::vector<NoteMark> notes; // the rows whose note is not Null, by row within the piece
    std::vector<std::pair<size_t, QString>> romans;
    QString error; // empty when read
};

// A read-only connection that only the calling thread uses, so SQLite need not lock it for every
// column, reading the file's pages through its mapping rather than copying them in.
sqlite3* openForReading(const QByteArray& path, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BookTable::busyTimeout());
    sqlite3_exec(db, "PRAGMA mmap_size = 1099511627776", nullptr, nullptr, nullptr);
    return db;
}

const char* const kAllRows = "SELECT ID, page, body, note, roman, rowid FROM tblMain "
                             "ORDER BY ID, rowid";
const char* const kAllRowsWithoutRowid =
    "SELECT ID, page, body, note, roman FROM tblMain ORDER BY ID";
// Where ID is the rowid, a stretch of it.
const char* const kRowsBetween = "SELECT ID, page, body, note, roman, rowid FROM tblMain "
                                 "WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid";

void readPiece(const QByteArray& path, const char* sql, bool withRowid,
               std::optional<std::pair<qint64, qint64>> range, size_t reserve, RowPiece& out)
{
    sqlite3* db = openForReading(path, &out.error);
    if (!db)
        return;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        out.error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    if (range) {
        sqlite3_bind_int64(statement, 1, range->first);
        sqlite3_bind_int64(statement, 2, range->second);
    }
    // Pages of the buffer never written take no memory.
    out.text.reserve(reserve);
    auto text = [&](int column) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(statement, column));
    };
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const size_t index = out.ids.size();
        out.ids.push_back(sqlite3_column_int64(statement, 0));
        out.pages.push_back(sqlite3_column_int64(statement, 1));
        out.starts.push_back(out.text.size());
        if (const auto* body = sqlite3_column_text(statement, 2))
            out.text.append(reinterpret_cast<const char*>(body),
                            size_t(sqlite3_column_bytes(statement, 2)));
        // Of a note only its mark is kept; the text stays in the file.
        if (sqlite3_column_type(statement, 3) != SQLITE_NULL) {
            const auto* note = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
            const std::string_view utf8 =
                note ? std::string_view(note, size_t(sqlite3_column_bytes(statement, 3)))
                     : std::string_view();
            out.notes.push_back(NoteMark::of(int(index), std::optional(utf8)));
        }
        if (sqlite3_column_type(statement, 4) != SQLITE_NULL)
            out.romans.emplace_back(index, text(4));
        out.rowids.push_back(withRowid ? sqlite3_column_int64(statement, 5) : 0);
    }
    if (rc != SQLITE_DONE)
        out.error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// Whether ID is the table's rowid (declared INTEGER PRIMARY KEY), so that rowid order is ID order.
bool idIsRowid(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(tblMain)", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    int keys = 0;
    bool idKey = false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (sqlite3_column_int(statement, 5) == 0)
            continue;
        ++keys;
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        const QString type =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
        idKey = name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 &&
                type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
    sqlite3_finalize(statement);
    return keys == 1 && idKey;
}

// The stretches of rowid to read side by side: one for a small book, where threads gain nothing.
std::vector<std::pair<qint64, qint64>> rowidStretches(sqlite3* db, qint64 fileSize)
{
    const int threads = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    if (threads < 2 || fileSize < (8 << 20) || !idIsRowid(db))
        return {};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT min(rowid), max(rowid) FROM tblMain", -1, &statement,
                           nullptr) != SQLITE_OK)
        return {};
    std::vector<std::pair<qint64, qint64>> stretches;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
        const qint64 first = sqlite3_column_int64(statement, 0);
        const qint64 last = sqlite3_column_int64(statement, 1);
        const long double span = static_cast<long double>(last) - static_cast<long double>(first);
        qint64 from = first;
        for (int k = 1; k <= threads; ++k) {
            const qint64 to =
                k == threads ? last : qint64(static_cast<long double>(first) + span * k / threads);
            if (to >= from) {
                stretches.emplace_back(from, to);
                if (to == last)
                    break;
                from = to + 1;
            }
        }
    }
    sqlite3_finalize(statement);
    return stretches;
}
} // namespace

bool BookTable::readRows(QString* error)
{
    // Straight from SQLite: its UTF-8 goes into large buffers, without a string per row. Where ID
    // is the rowid, a large book is read in stretches side by side, each on a connection of its
    // own.
    const QByteArray path = QFile::encodeName(m_path);
    const qint64 fileSize = std::max<qint64>(QFileInfo(m_path).size(), 0);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QCoreApplication::translate("velmora::BookTable",
                                                 "The book file %1 cannot be read: %2.")
                         .arg(m_path, why);
        return false;
    };
    QString why;
    sqlite3* db = openForReading(path, &why);
    if (!db)
        return fail(why);
    // Notes are written by the row's own identity: ID need not be a key, and may repeat. A
    // table without rowids has ID as its key, and then ID names the row.
    sqlite3_stmt* probe = nullptr;
    m_byRowid = sqlite3_prepare_v2(db, kAllRows, -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    const std::vector<std::pair<qint64, qint64>> stretches =
        m_byRowid ? rowidStretches(db, fileSize) : std::vector<std::pair<qint64, qint64>>();
    sqlite3_close(db);

    std::vector<RowPiece> pieces(std::max<size_t>(stretches.size(), 1));
    if (stretches.empty()) {
        readPiece(path, m_byRowid ? kAllRows : kAllRowsWithoutRowid, m_byRowid, std::nullopt,
                  size_t(fileSize), pieces[0]);
    } else {
        const size_t share = size_t(fileSize) / stretches.size() + (1 << 20);
        std::vector<std::future<void>> others;
        for (size_t k = 1; k < stretches.size(); ++k)
            others.push_back(std::async(std::launch::async, [&, k] {
                readPiece(path, kRowsBetween, true, stretches[k], share, pieces[k]);
            }));
        readPiece(path, kRowsBetween, true, stretches[0], share, pieces[0]);
        for (std::future<void>& other : others)
            other.get();
    }

    size_t rows = 0;
    for (const RowPiece& piece : pieces) {
        if (!piece.error.isEmpty())
            return fail(piece.error);
        rows += piece.ids.size();
    }
    // The text stays in the stretches it was read into: joining them would cost a copy of it.
    for (auto* column : {&m_ids, &m_pages, &m_rowids})
        column->reserve(rows);
    m_textStart.reserve(rows + 1);
    m_noteFlags.assign(rows, 0);
    m_noteHashes.assign(rows, NoteMark::hashOf({}));
    size_t length = 0;
    for (RowPiece& piece : pieces) {
        const int firstRow = int(m_ids.size());
        m_ids.insert(m_ids.end(), piece.ids.begin(), piece.ids.end());
        m_pages.insert(m_pages.end(), piece.pages.begin(), piece.pages.end());
        m_rowids.insert(m_rowids.end(), piece.rowids.begin(), piece.rowids.end());
        for (const size_t start : piece.starts)
            m_textStart.push_back(length + start);
        for (NoteMark mark : piece.notes) {
            mark.index += firstRow;
            setMark(mark);
        }
        for (auto& [row, roman] : piece.romans)
            m_romans.emplace(firstRow + int(row), std::move(roman));
        m_stretchStart.push_back(length);
        length += piece.text.size();
        m_texts.push_back(std::move(piece.text));
        piece = RowPiece();
    }
    m_textStart.push_back(length);
    return true;
}

namespace
{
// The first rows in the order of kAllRows (of kAllRowsWithoutRowid where the table has no rowid),
// from an ID on; ID is the rowid or has an index in a book that is more than a few pages.
const char* const kFirstRows[2][2] = {
    {"SELECT ID, page, body, note, roman FROM tblMain ORDER BY ID, rowid LIMIT ?1",
     "SELECT ID, page, body, note, roman FROM tblMain WHERE ID >= ?2 ORDER BY ID, rowid "
     "LIMIT ?1"},
    {"SELECT ID, page, body, note, roman FROM tblMain ORDER BY ID LIMIT ?1",
     "SELECT ID, page, body, note, roman FROM tblMain WHERE ID >= ?2 ORDER BY ID LIMIT ?1"}};

std::optional<QString> textOf(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}
} // namespace

std::optional<std::vector<BookRow>> BookTable::readFirstRows(const QString& path,
                                                             std::optional<qint64> fromId,
                                                             int count, QString* error)
{
    if (std::optional<std::vector<BookRow>> rows = takeAheadRows(path, fromId, count))
        return rows;
    return queryFirstRows(path, fromId, count, error);
}

std::optional<std::vector<BookRow>> BookTable::queryFirstRows(const QString& path,
                                                              std::optional<qint64> fromId,
                                                              int count, QString* error)
{
    QString why;
    sqlite3* db = openForReading(QFile::encodeName(path), &why);
    sqlite3_stmt* statement = nullptr;
    for (const auto& sql : kFirstRows) {
        if (db && !statement &&
            sqlite3_prepare_v2(db, sql[fromId ? 1 : 0], -1, &statement, nullptr) != SQLITE_OK)
            statement = nullptr;
    }
    std::vector<BookRow> rows;
    int rc = SQLITE_ERROR;
    if (statement) {
        sqlite3_bind_int(statement, 1, std::max(0, count));
        if (fromId)
            sqlite3_bind_int64(statement, 2, *fromId);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            BookRow& row = rows.emplace_back(BookRow{sqlite3_column_int64(statement, 0),
                                                     sqlite3_column_int64(statement, 1),
                                                     textOf(statement, 2).value_or(QString()),
                                                     textOf(statement, 3), textOf(statement, 4)});
            row.hasNote = hasNote(row.note);
        }
    }
    if (db && rc != SQLITE_DONE)
        why = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (rc == SQLITE_DONE)
        return rows;
    if (error)
        *error = QCoreApplication::translate("velmora::BookTable",
                                             "The book file %1 cannot be read: %2.")
                     .arg(path, why);
    return std::nullopt;
}

void BookTable::fold()
{
    m_start.reserve(m_ids.size() + 1);
    const size_t length = m_textStart.back();
    m_folded.reserve(length + m_ids.size() + length / 64);
    for (size_t i = 0; i < m_ids.size(); ++i) {
        m_start.push_back(m_folded.size());
        appendFoldedUtf8(m_folded, bodyUtf8(int(i)));
        m_folded.push_back('\0');
    }
    m_start.push_back(m_folded.size());
    m_prepared.store(true, std::memory_order_release);
}

void BookTable::setWaitHook(void (*hook)(bool waiting))
{
    waitHook = hook;
}

namespace
{
// Waits for work of the table, under the hourglass when the wait is the application thread's.
void waitFor(const std::shared_future<void>& work)
{
    const auto* app = QCoreApplication::instance();
    const bool show = app && app->thread() == QThread::currentThread() && waitHook;
    if (show)
        waitHook(true);
    work.wait();
    if (show)
        waitHook(false);
}
} // namespace

bool BookTable::waitUntilRead(QString* error) const
{
    if (!isRead()) {
        startReading();
        holdReads(false);
        waitFor(m_reading);
    }
    if (error && !m_readError.isEmpty())
        *error = m_readError;
    return m_readError.isEmpty();
}

void BookTable::waitUntilPrepared() const
{
    if (m_prepared.load(std::memory_order_acquire))
        return;
    waitUntilRead();
    if (m_preparation.valid())
        waitFor(m_preparation);
}

std::string_view BookTable::foldedText() const
{
    waitUntilPrepared();
    return m_folded;
}

std::string_view BookTable::foldedBody(int index) const
{
    waitUntilPrepared();
    const size_t begin = m_start[size_t(index)];
    return std::string_view(m_folded).substr(begin, m_start[size_t(index) + 1] - begin - 1);
}

} // namespace velmora
