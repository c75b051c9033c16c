#include "BookTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>

namespace velmora
{

namespace
{
// Appends the case-folded UTF-8 of text; plain ASCII (nearly every book) skips Qt's folding.
void appendFolded(std::string& out, const QString& text)
{
    const ushort* p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 0x80) {
            out += text.toCaseFolded().toStdString();
            return;
        }
    }
    const size_t at = out.size();
    out.resize(at + size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const char c = char(p[i]);
        out[at + size_t(i)] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
}

// The same for text already in UTF-8.
void appendFoldedUtf8(std::string& out, std::string_view text)
{
    // Loops without an early exit, so that the compiler makes them wide.
    unsigned char high = 0;
    for (const char c : text)
        high |= static_cast<unsigned char>(c);
    if (high >= 0x80) {
        out += QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded().toStdString();
        return;
    }
    const size_t at = out.size();
    out.resize(at + text.size());
    char* to = out.data() + at;
    const char* from = text.data();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = from[i];
        to[i] = char(c + ((c >= 'A' && c <= 'Z') ? 32 : 0));
    }
}

void (*waitHook)(bool) = nullptr;
} // namespace

std::string foldForMatch(const QString& text)
{
    std::string folded;
    appendFolded(folded, text);
    return folded;
}

LikePattern::LikePattern(const QString& pattern)
{
    const QStringList pieces = pattern.split(QLatin1Char('*'));
    m_hasWildcard = pieces.size() > 1;
    m_anchorStart = !pattern.startsWith(QLatin1Char('*'));
    m_anchorEnd = !pattern.endsWith(QLatin1Char('*'));
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            continue;
        m_segments.push_back(foldForMatch(piece));
        if (m_segments.back().size() > m_probe.size())
            m_probe = m_segments.back();
    }
}

bool LikePattern::matches(std::string_view text) const
{
    if (!m_hasWildcard)
        return text == (m_segments.empty() ? std::string_view() : m_segments.front());
    const size_t n = m_segments.size();
    size_t i = 0, pos = 0;
    if (m_anchorStart && n > 0) {
        if (!text.starts_with(m_segments.front()))
            return false;
        pos = m_segments.front().size();
        i = 1;
    }
    const size_t unanchored = m_anchorEnd && i < n ? n - 1 : n;
    for (; i < unanchored; ++i) {
        const size_t hit = text.find(m_segments[i], pos);
        if (hit == std::string_view::npos)
            return false;
        pos = hit + m_segments[i].size();
    }
    if (i < n) // the anchored last piece
        return text.size() >= pos + m_segments.back().size() && text.ends_with(m_segments.back());
    return true;
}

namespace
{
int busyTimeoutMs = 1000;

// What SQLite's quick check finds wrong with a book file, or an empty text.
QString quickCheck(const QByteArray& path, int timeoutMs)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    QString damage;
    auto why = [&] { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); };
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        damage = why();
    } else {
        sqlite3_busy_timeout(db, timeoutMs);
        sqlite3_exec(db, "PRAGMA mmap_size = 1099511627776", nullptr, nullptr, nullptr);
        QStringList problems;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                problems << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        if (rc != SQLITE_DONE)
            damage = why();
        else if (problems != QStringList{QStringLiteral("ok")})
            damage = problems.isEmpty() ? QStringLiteral("the check gave no answer")
                                        : problems.join(QStringLiteral("; "));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return damage;
}

QString busyTimeoutOption()
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
}

std::map<QString, std::weak_ptr<BookTable>>& openTables()
{
    static std::map<QString, std::weak_ptr<BookTable>> tables;
    return tables;
}

const char* const kColumns[] = {"ID", "page", "body", "note", "roman"};
} // namespace

QString BookTable::validate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The book file %1 cannot be opened: %2.")
            .arg(path, file.errorString());
    const QByteArray head = file.read(100);
    if (head.size() >= 19 && head.mid(4, 15) == "Standard Jet DB")
        return QStringLiteral("The book file %1 is an Access (Jet) database, which this program "
                              "reads only after converting it.")
            .arg(path);
    if (!head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("The book file %1 is not a book database (it is not an SQLite "
                              "file, or it is damaged).")
            .arg(path);
    file.close();

    const QString connection = QUuid::createUuid().toString();
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;") + busyTimeoutOption());
        if (!db.open()) {
            problem = QStringLiteral("The book file %1 cannot be opened: %2.")
                          .arg(path, db.lastError().text());
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("PRAGMA table_info(tblMain)"))) {
                problem = QStringLiteral("The book file %1 cannot be read: %2.")
                              .arg(path, query.lastError().text());
            } else {
                QStringList present;
                while (query.next())
                    present << query.value(1).toString();
                if (present.isEmpty()) {
                    problem = QStringLiteral("The book file %1 has no table tblMain.").arg(path);
                } else {
                    QStringList missing;
                    for (const char* column : kColumns) {
                        if (!present.contains(QLatin1String(column), Qt::CaseInsensitive))
                            missing << QLatin1String(column);
                    }
                    if (!missing.isEmpty())
                        problem = QStringLiteral("The table tblMain of the book file %1 lacks "
                                                 "the column(s): %2.")
                                      .arg(path, missing.join(QStringLiteral(", ")));
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

std::shared_ptr<BookTable> BookTable::open(const QString& path, QString* error)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    auto& tables = openTables();
    if (auto it = tables.find(key); it != tables.end()) {
        if (auto table = it->second.lock())
            return table;
    }

    std::shared_ptr<BookTable> table(new BookTable());
    table->m_path = path;
    table->m_connection = QUuid::createUuid().toString();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), table->m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(busyTimeoutOption());
    auto fail = [&](const QString& why) -> std::shared_ptr<BookTable> {
        if (error)
            *error = QStringLiteral("The book file %1 cannot be read: %2.").arg(path, why);
        return nullptr;
    };
    if (!db.open())
        return fail(db.lastError().text());
    // A damaged file can still yield its rows; a note written into it may be lost, or damage it
    // further. The check (about 10 ms a 5 MB book) runs beside the reading of the rows, so that
    // the damage is known before the first page.
    std::future<QString> check =
        std::async(std::launch::async, quickCheck, QFile::encodeName(path), busyTimeoutMs);
    const bool read = table->readRows(error);
    table->m_damage = check.get();
    if (!read)
        return nullptr;
    // Folding the whole text takes longer than showing the first page, so it is done meanwhile.
    BookTable* raw = table.get();
    table->m_preparation = std::async(std::launch::async, [raw] { raw->fold(); }).share();
    tables[key] = table;
    return table;
}

void BookTable::setBusyTimeout(int milliseconds)
{
    busyTimeoutMs = std::max(0, milliseconds);
}

namespace
{
// The rows of one stretch of tblMain, read on a connection of its own.
struct RowPiece {
    std::vector<qint64> ids, pages, rowids;
    std::string text;
    std::vector<size_t> starts;                            // one per row, into text
    std::vector<std::pair<size_t, QString>> notes, romans; // by row within the piece
    QString error;                                         // empty when read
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
    sqlite3_busy_timeout(db, busyTimeoutMs);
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
        if (sqlite3_column_type(statement, 3) != SQLITE_NULL)
            out.notes.emplace_back(index, text(3));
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
            *error = QStringLiteral("The book file %1 cannot be read: %2.").arg(m_path, why);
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
    size_t length = 0;
    for (RowPiece& piece : pieces) {
        const int firstRow = int(m_ids.size());
        m_ids.insert(m_ids.end(), piece.ids.begin(), piece.ids.end());
        m_pages.insert(m_pages.end(), piece.pages.begin(), piece.pages.end());
        m_rowids.insert(m_rowids.end(), piece.rowids.begin(), piece.rowids.end());
        for (const size_t start : piece.starts)
            m_textStart.push_back(length + start);
        for (auto& [row, note] : piece.notes)
            m_notes.emplace(firstRow + int(row), std::move(note));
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

void BookTable::waitUntilPrepared() const
{
    if (m_prepared.load(std::memory_order_acquire))
        return;
    const auto* app = QCoreApplication::instance();
    const bool show = app && app->thread() == QThread::currentThread() && waitHook;
    if (show)
        waitHook(true);
    m_preparation.wait();
    if (show)
        waitHook(false);
}

std::string_view BookTable::foldedText() const
{
    waitUntilPrepared();
    return m_folded;
}

BookRow BookTable::row(int index) const
{
    return {id(index), page(index), body(index), note(index), roman(index)};
}

std::string_view BookTable::bodyUtf8(int index) const
{
    const size_t begin = m_textStart[size_t(index)];
    const size_t length = m_textStart[size_t(index) + 1] - begin;
    if (length == 0)
        return {};
    // A body lies wholly in one stretch: the last that begins at or before it.
    size_t k = m_stretchStart.size() - 1;
    while (m_stretchStart[k] > begin)
        --k;
    return std::string_view(m_texts[k]).substr(begin - m_stretchStart[k], length);
}

QString BookTable::body(int index) const
{
    const std::string_view text = bodyUtf8(index);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<QString> BookTable::lookUp(const std::unordered_map<int, QString>& column, int index)
{
    const auto it = column.find(index);
    return it == column.end() ? std::nullopt : std::optional<QString>(it->second);
}

std::optional<QString> BookTable::note(int index) const
{
    return lookUp(m_notes, index);
}

std::optional<QString> BookTable::roman(int index) const
{
    return lookUp(m_romans, index);
}

void BookTable::setNote(int index, const std::optional<QString>& note)
{
    if (note)
        m_notes[index] = *note;
    else
        m_notes.erase(index);
}

BookTable::~BookTable()
{
    if (m_preparation.valid())
        m_preparation.wait();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    auto& tables = openTables();
    for (auto it = tables.begin(); it != tables.end();) {
        if (it->second.expired())
            it = tables.erase(it);
        else
            ++it;
    }
}

int BookTable::indexOfId(qint64 id) const
{
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    return it != m_ids.end() && *it == id ? int(it - m_ids.begin()) : -1;
}

std::string_view BookTable::foldedBody(int index) const
{
    waitUntilPrepared();
    const size_t begin = m_start[size_t(index)];
    return std::string_view(m_folded).substr(begin, m_start[size_t(index) + 1] - begin - 1);
}

} // namespace velmora
