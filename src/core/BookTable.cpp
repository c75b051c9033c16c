#include "BookTable.h"

#include "TextScan.h"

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

bool BookTable::writeNote(int index, const std::optional<QString>& note, QString* error)
{
    if (!m_damage.isEmpty()) {
        if (error)
            *error = QStringLiteral("the book file is damaged, so nothing is written into it");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // The ID is checked too, so that a row another program put in its place is not written.
    query.prepare(m_byRowid
                      ? QStringLiteral("UPDATE tblMain SET note = ? WHERE rowid = ? AND ID = ?")
                      : QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
    query.addBindValue(note ? QVariant(*note) : QVariant(QMetaType(QMetaType::QString)));
    if (m_byRowid)
        query.addBindValue(m_rowids[size_t(index)]);
    query.addBindValue(m_ids[size_t(index)]);
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    if (query.numRowsAffected() != 1) {
        if (error)
            *error = QStringLiteral("the paragraph is no longer in the book file");
        return false;
    }
    setNote(index, note);
    Q_EMIT m_events.notesWritten();
    return true;
}

bool BookTable::writeNotes(const std::vector<NoteChange>& changes, QString* error)
{
    if (changes.empty())
        return true;
    if (!m_damage.isEmpty()) {
        if (error)
            *error = QStringLiteral("the book file is damaged, so nothing is written into it");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        db.rollback();
        return false;
    };
    if (!db.transaction())
        return fail(db.lastError().text());
    {
        QSqlQuery query(db);
        // As writeNote: by rowid where there is one, the ID checked too.
        query.prepare(m_byRowid
                          ? QStringLiteral("UPDATE tblMain SET note = ? WHERE rowid = ? AND ID = ?")
                          : QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
        for (const NoteChange& change : changes) {
            const size_t at = size_t(change.index);
            query.addBindValue(change.note ? QVariant(*change.note)
                                           : QVariant(QMetaType(QMetaType::QString)));
            if (m_byRowid)
                query.addBindValue(m_rowids[at]);
            query.addBindValue(m_ids[at]);
            if (!query.exec())
                return fail(query.lastError().text());
            if (query.numRowsAffected() != 1)
                return fail(
                    QStringLiteral("paragraph %1 is no longer in the book file").arg(m_ids[at]));
        }
    }
    if (!db.commit())
        return fail(db.lastError().text());
    for (const NoteChange& change : changes)
        setNote(change.index, change.note);
    Q_EMIT m_events.notesWritten();
    return true;
}

namespace
{
bool sameNote(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.value_or(QString()) == b.value_or(QString());
}
} // namespace

QString BookTable::rowKey() const
{
    return m_byRowid ? QStringLiteral("rowid = ? AND ID = ?") : QStringLiteral("ID = ?");
}

void BookTable::bindRowKey(QSqlQuery& query, int index) const
{
    if (m_byRowid)
        query.addBindValue(m_rowids[size_t(index)]);
    query.addBindValue(m_ids[size_t(index)]);
}

BookTable::NoteWrite BookTable::writeNoteIfUnchanged(int index, const std::optional<QString>& note,
                                                     std::optional<QString>* stored, QString* error)
{
    if (!m_damage.isEmpty()) {
        if (error)
            *error = QStringLiteral("the book file is damaged, so nothing is written into it");
        return NoteWrite::Failed;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QVariant nullText(QMetaType(QMetaType::QString));
    const std::optional<QString> held = this->note(index);
    QSqlQuery query(db);
    // One statement compares and writes, so that no other write can come in between.
    query.prepare(QStringLiteral("UPDATE tblMain SET note = ? WHERE ") + rowKey() +
                  QStringLiteral(" AND IFNULL(note, '') = IFNULL(?, '')"));
    query.addBindValue(note ? QVariant(*note) : nullText);
    bindRowKey(query, index);
    query.addBindValue(held ? QVariant(*held) : nullText);
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return NoteWrite::Failed;
    }
    if (query.numRowsAffected() == 1) {
        setNote(index, note);
        Q_EMIT m_events.notesWritten();
        return NoteWrite::Written;
    }
    QSqlQuery read(db);
    read.prepare(QStringLiteral("SELECT note FROM tblMain WHERE ") + rowKey());
    bindRowKey(read, index);
    if (!read.exec() || !read.next()) {
        if (error)
            *error = read.lastError().isValid()
                         ? read.lastError().text()
                         : QStringLiteral("the paragraph is no longer in the book file");
        return NoteWrite::Failed;
    }
    const std::optional<QString> now =
        read.isNull(0) ? std::nullopt : std::optional(read.value(0).toString());
    if (sameNote(now, note)) { // the other program wrote the very same text
        setNote(index, now);
        Q_EMIT m_events.notesWritten();
        return NoteWrite::Written;
    }
    if (stored)
        *stored = now;
    return NoteWrite::Changed;
}

void BookTable::adoptNote(int index, const std::optional<QString>& note)
{
    if (this->note(index) == note)
        return;
    setNote(index, note);
    Q_EMIT m_events.notesWritten();
}

bool BookTable::reloadNotes(QString* error)
{
    QSqlQuery read(QSqlDatabase::database(m_connection, false));
    read.setForwardOnly(true);
    if (!read.exec(m_byRowid ? QStringLiteral("SELECT ID, note, rowid FROM tblMain")
                             : QStringLiteral("SELECT ID, note FROM tblMain"))) {
        if (error)
            *error = read.lastError().text();
        return false;
    }
    std::unordered_map<qint64, int> byRowid;
    if (m_byRowid) {
        for (size_t i = 0; i < m_rowids.size(); ++i)
            byRowid[m_rowids[i]] = int(i);
    }
    while (read.next()) {
        int index = -1;
        if (m_byRowid) {
            const auto it = byRowid.find(read.value(2).toLongLong());
            if (it != byRowid.end() && m_ids[size_t(it->second)] == read.value(0).toLongLong())
                index = it->second;
        } else {
            index = indexOfId(read.value(0).toLongLong());
        }
        if (index >= 0)
            setNote(index, read.isNull(1) ? std::nullopt : std::optional(read.value(1).toString()));
    }
    Q_EMIT m_events.notesWritten();
    return true;
}

void BookTable::rereadNote(int index)
{
    QSqlQuery read(QSqlDatabase::database(m_connection, false));
    read.prepare(QStringLiteral("SELECT note FROM tblMain WHERE ") + rowKey());
    bindRowKey(read, index);
    if (!read.exec() || !read.next())
        return;
    std::optional<QString> now =
        read.isNull(0) ? std::nullopt : std::optional(read.value(0).toString());
    adoptNote(index, now);
}

int BookTable::rowOfOffset(size_t offset) const
{
    waitUntilPrepared();
    return int(std::upper_bound(m_start.begin(), m_start.end(), offset) - m_start.begin()) - 1;
}

int BookTable::nextContaining(std::string_view probe, int from) const
{
    waitUntilPrepared();
    if (from >= size())
        return size();
    const size_t hit = scan::forward(m_folded, m_start[size_t(from)], probe);
    return hit == scan::npos ? size() : rowOfOffset(hit);
}

int BookTable::previousContaining(std::string_view probe, int before) const
{
    waitUntilPrepared();
    if (before <= 0)
        return -1;
    if (probe.empty())
        return before - 1;
    const size_t hit = scan::backward(m_folded, m_start[size_t(before)], probe);
    return hit == scan::npos ? -1 : rowOfOffset(hit);
}

int BookTable::nextHoldingWord(std::string_view word, int from) const
{
    waitUntilPrepared();
    if (from >= size() || word.empty())
        return size();
    const size_t hit = scan::forwardWord(m_folded, m_start[size_t(from)], word);
    return hit == scan::npos ? size() : rowOfOffset(hit);
}

int BookTable::previousHoldingWord(std::string_view word, int before) const
{
    waitUntilPrepared();
    if (before <= 0 || word.empty())
        return -1;
    const size_t hit = scan::backwardWord(m_folded, m_start[size_t(before)], word);
    return hit == scan::npos ? -1 : rowOfOffset(hit);
}

std::vector<std::uint32_t> BookTable::termMasks(const QList<QueryTerm>& terms) const
{
    waitUntilPrepared();
    // Each term's longest fixed piece goes into one pass over the text; a term that is more
    // than "*piece*" is then checked in full on the rows that hold its piece.
    std::vector<LikePattern> patterns;
    std::vector<std::string> probes;
    std::vector<int> probeOf;
    for (const QueryTerm& term : terms) {
        patterns.emplace_back(term.pattern);
        const std::string probe(patterns.back().probe());
        int k = -1;
        if (!probe.empty()) {
            k = int(std::find(probes.begin(), probes.end(), probe) - probes.begin());
            if (k == int(probes.size()))
                probes.push_back(probe);
        }
        probeOf.push_back(k);
    }
    std::vector<std::uint32_t> masks = scan::rowsHolding(m_folded, m_start, probes);
    // From the pieces a row holds to the terms it may match, by a table of the eight pieces
    // that nearly every query has at most, or term by term beyond that.
    auto termsOf = [&](std::uint32_t held) {
        std::uint32_t out = 0;
        for (size_t t = 0; t < patterns.size(); ++t) {
            const int k = probeOf[t];
            if (k < 0 || (held >> k) & 1u)
                out |= 1u << t;
        }
        return out;
    };
    if (probes.size() <= 8) {
        std::uint32_t table[256];
        for (std::uint32_t held = 0; held < 256; ++held)
            table[held] = termsOf(held);
        for (std::uint32_t& mask : masks)
            mask = table[mask & 0xff];
    } else {
        for (std::uint32_t& mask : masks)
            mask = termsOf(mask);
    }
    for (size_t t = 0; t < patterns.size(); ++t) {
        const bool exact = patterns[t].isContains() || (probeOf[t] < 0 && patterns[t].matchesAll());
        if (exact)
            continue;
        const std::uint32_t bit = 1u << t;
        for (size_t r = 0; r < masks.size(); ++r) {
            if ((masks[r] & bit) && !patterns[t].matches(foldedBody(int(r))))
                masks[r] &= ~bit;
        }
    }
    return masks;
}

QueryCount BookTable::count(const RecordSource& source) const
{
    QueryCount out;
    if (source.isTable()) {
        out.rows = size();
        return out;
    }
    const QList<QueryTerm>& terms = source.terms();
    if (terms.size() > 32) {
        out.rows = int(select(source).size());
        return out;
    }
    const std::vector<std::uint32_t> masks = termMasks(terms);
    const std::vector<std::uint32_t> groups = andGroups(terms);
    out.perTerm.assign(size_t(terms.size()), 0);
    for (std::uint32_t mask : masks) {
        for (std::uint32_t group : groups) {
            if ((mask & group) == group) {
                ++out.rows;
                break;
            }
        }
        for (size_t t = 0; t < out.perTerm.size(); ++t)
            out.perTerm[t] += int((mask >> t) & 1u);
    }
    return out;
}

std::vector<std::uint32_t> BookTable::andGroups(const QList<QueryTerm>& terms)
{
    // OR of AND groups: AND binds tighter.
    std::vector<std::uint32_t> groups;
    for (qsizetype t = 0; t < terms.size(); ++t) {
        if (groups.empty() || terms[t].join == QueryTerm::Join::Or)
            groups.push_back(0);
        groups.back() |= 1u << t;
    }
    return groups;
}

std::vector<int> BookTable::select(const RecordSource& source) const
{
    std::vector<int> rows;
    if (source.isTable()) {
        rows.resize(m_ids.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        return rows;
    }
    if (source.terms().size() > 32) {
        // Beyond what one mask holds: term by term, row by row.
        std::vector<std::vector<RowMatcher>> groups;
        for (const QueryTerm& term : source.terms()) {
            if (groups.empty() || term.join == QueryTerm::Join::Or)
                groups.emplace_back();
            groups.back().emplace_back(*this, Criterion::like(Column::Body, term.pattern));
        }
        for (int r = 0; r < size(); ++r) {
            for (const std::vector<RowMatcher>& group : groups) {
                if (std::all_of(group.begin(), group.end(),
                                [r](const RowMatcher& m) { return m.matches(r); })) {
                    rows.push_back(r);
                    break;
                }
            }
        }
        return rows;
    }
    const std::vector<std::uint32_t> masks = termMasks(source.terms());
    const std::vector<std::uint32_t> groups = andGroups(source.terms());
    for (size_t r = 0; r < masks.size(); ++r) {
        for (std::uint32_t group : groups) {
            if ((masks[r] & group) == group) {
                rows.push_back(int(r));
                break;
            }
        }
    }
    return rows;
}

RowMatcher::RowMatcher(const BookTable& table, const Criterion& criterion)
    : m_table(&table), m_criterion(criterion)
{
    if (criterion.kind() == Criterion::Kind::Like)
        m_pattern.emplace(criterion.text());
    else if (criterion.kind() == Criterion::Kind::Word)
        m_word = foldForMatch(criterion.text());
}

bool RowMatcher::matches(int index) const
{
    const BookTable& table = *m_table;
    auto other = [&](const std::optional<QString>& value) {
        if (!value)
            return false;
        return m_pattern ? m_pattern->matches(foldForMatch(*value))
                         : value->compare(m_criterion.text(), Qt::CaseInsensitive) == 0;
    };
    switch (m_criterion.column()) {
    case Column::ID:
        return m_pattern ? m_pattern->matches(QString::number(table.id(index)).toStdString())
                         : double(table.id(index)) == m_criterion.number();
    case Column::Page:
        return m_pattern ? m_pattern->matches(QString::number(table.page(index)).toStdString())
                         : double(table.page(index)) == m_criterion.number();
    case Column::Body:
        if (m_criterion.kind() == Criterion::Kind::Word)
            return scan::forwardWord(table.foldedBody(index), 0, m_word) != scan::npos;
        return m_pattern ? m_pattern->matches(table.foldedBody(index))
                         : table.body(index).compare(m_criterion.text(), Qt::CaseInsensitive) == 0;
    case Column::Note:
        return other(table.note(index));
    case Column::Roman:
        return other(table.roman(index));
    }
    return false;
}

size_t RowMatcher::probeLength() const
{
    return m_pattern ? m_pattern->probe().size() : m_word.size();
}

int RowMatcher::nextCandidate(int from) const
{
    if (m_criterion.kind() == Criterion::Kind::Word)
        return m_table->nextHoldingWord(m_word, from);
    if (m_pattern && m_criterion.column() == Column::Body)
        return m_table->nextContaining(m_pattern->probe(), from);
    return std::min(from, m_table->size());
}

int RowMatcher::previousCandidate(int before) const
{
    if (m_criterion.kind() == Criterion::Kind::Word)
        return m_table->previousHoldingWord(m_word, before);
    if (m_pattern && m_criterion.column() == Column::Body)
        return m_table->previousContaining(m_pattern->probe(), before);
    return std::max(before - 1, -1);
}

} // namespace velmora
