/*
 * Notes are fetched from SQLite on demand, while each row keeps only flags and a hash in memory. A
 * single lookup goes from the flags to a small ring of recent texts and then to one prepared
 * statement, and a note that is set updates mark and ring together. NoteStream walks many rows
 * with one ordered statement and maps each result back to a table index, because the file may hold
 * rows the table lacks. The lookups share the table's lazily set up connection, ring and statement
 * without locking, so they belong to the table's thread; a stream with its own connection does not
 * touch these.
 */
#include "BookTable.h"
#include "NoteText.h"

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <limits>
#include <sqlite3.h>
#include <thread>

namespace velmora
{

// Reading notes from the book file when they are asked for, one row or all of them in table
// order, instead of holding them.

namespace
{
// Any fixed seed: the hashes never leave the process.
constexpr size_t kNoteHashSeed = 0x5bd1e995;

// velmora_note_hash(note): NoteMark::hashOf of the note, so that a write can compare the stored
// note with the one last read in the same statement that writes.
void noteHashFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // The text is asked for before the byte count, so the count is that of the UTF-8 form. A NULL
    // argument gives no text and hashes as empty, just as NoteMark::of does for Null.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const std::string_view utf8 =
        text ? std::string_view(text, size_t(sqlite3_value_bytes(arguments[0])))
             : std::string_view();
    // SQLite integers are signed: the cast keeps the bits, so a hash of 2^64-1 arrives as -1. A
    // value compared with this result must be cast the same way.
    sqlite3_result_int64(context, sqlite3_int64(NoteMark::hashOf(utf8)));
}

std::string_view columnUtf8(sqlite3_stmt* statement, int column)
{
    // The view points into memory of the statement and holds only until the statement is stepped,
    // reset or finalized.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(statement, column)))
                : std::string_view();
}
} // namespace

std::uint64_t NoteMark::hashOf(std::string_view utf8)
{
    return std::uint64_t(qHashBits(utf8.data(), utf8.size(), kNoteHashSeed));
}

// Null and an empty note share a hash and differ only in the null flag, so a comparison needs
// both.
NoteMark NoteMark::of(int index, std::optional<std::string_view> utf8)
{
    if (!utf8)
        return {index, true, false, hashOf({})};
    return {index, false, holdsNoteText(*utf8), hashOf(*utf8)};
}

NoteMark NoteMark::of(int index, const std::optional<QString>& note)
{
    if (!note)
        return of(index, std::optional<std::string_view>());
    // Going through UTF-8 gives a text from the program the same mark as the same text read from
    // the file. The byte array must outlive the call, as the view points into it.
    const QByteArray utf8 = note->toUtf8();
    return of(index, std::optional(std::string_view(utf8.constData(), size_t(utf8.size()))));
}

sqlite3* BookTable::handle() const
{
    if (m_handle)
        return m_handle;
    // The false keeps Qt from opening the connection here. Qt ties a connection to the thread that
    // created it, so the first call must come from there.
    const QVariant driver = QSqlDatabase::database(m_connection, false).driver()->handle();
    if (qstrcmp(driver.typeName(), "sqlite3*") != 0)
        return nullptr;
    m_handle = *static_cast<sqlite3* const*>(driver.constData());
    if (m_handle) {
        // A read of every note passes through the cache: a megabyte is plenty for one row.
        sqlite3_exec(m_handle, "PRAGMA cache_size = -1024", nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(m_handle, "velmora_note_hash", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &noteHashFunction,
                                   nullptr, nullptr, nullptr);
    }
    return m_handle;
}

// IDs may repeat, so the binary search finds the first equal ID and the rowid picks among the
// rest: with IDs 5, 7, 7 and rowids 1, 2, 3, the pair (7, 3) gives index 2. Without rowids the
// first match wins.
int BookTable::indexOfRow(qint64 id, qint64 rowid) const
{
    auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    for (; it != m_ids.end() && *it == id; ++it) {
        const auto index = size_t(it - m_ids.begin());
        if (!m_byRowid || m_rowids[index] == rowid)
            return int(index);
    }
    return -1;
}

bool BookTable::readNote(int index, std::optional<std::string>* note) const
{
    sqlite3* db = handle();
    if (!db)
        return false;
    if (!m_noteRead) {
        // Both forms number the ID as ?2, so one bind call below serves either.
        const char* sql = m_byRowid ? "SELECT note FROM tblMain WHERE rowid = ?1 AND ID = ?2"
                                    : "SELECT note FROM tblMain WHERE ID = ?2";
        if (sqlite3_prepare_v2(db, sql, -1, &m_noteRead, nullptr) != SQLITE_OK)
            return false;
    }
    if (m_byRowid)
        sqlite3_bind_int64(m_noteRead, 1, m_rowids[size_t(index)]);
    sqlite3_bind_int64(m_noteRead, 2, m_ids[size_t(index)]);
    const int rc = sqlite3_step(m_noteRead);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(m_noteRead, 0) == SQLITE_NULL)
            note->reset();
        else
            *note = std::string(columnUtf8(m_noteRead, 0));
    }
    // Reset at once, so that the read lock goes with the statement.
    sqlite3_reset(m_noteRead);
    return rc == SQLITE_ROW;
}

std::optional<QString> BookTable::note(int index) const
{
    if (!(m_noteFlags[size_t(index)] & kNoteNotNull))
        return std::nullopt;
    std::optional<std::string> utf8;
    if (const CachedNote* cached = cachedNote(index)) {
        utf8 = cached->utf8;
    } else {
        // A failed read is not cached, so the next call tries the file again.
        if (!readNote(index, &utf8))
            return std::nullopt;
        cacheNote(index, utf8);
    }
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(utf8->data(), qsizetype(utf8->size()));
}

const BookTable::CachedNote* BookTable::cachedNote(int index) const
{
    for (const CachedNote& cached : m_noteCache) {
        if (cached.index == index)
            return &cached;
    }
    return nullptr;
}

// A row already held is replaced in place, so it never fills two slots; otherwise the oldest
// filled slot is overwritten, slot 0 following slot 31.
void BookTable::cacheNote(int index, std::optional<std::string> utf8) const
{
    for (CachedNote& cached : m_noteCache) {
        if (cached.index == index) {
            cached.utf8 = std::move(utf8);
            return;
        }
    }
    m_noteCache[m_nextCached] = {index, std::move(utf8)};
    m_nextCached = (m_nextCached + 1) % m_noteCache.size();
}

void BookTable::forgetCachedNotes() const
{
    m_noteCache = {};
}

void BookTable::setMark(const NoteMark& mark)
{
    const auto i = size_t(mark.index);
    const bool wasNull = !(m_noteFlags[i] & kNoteNotNull);
    // The count moves only when a row turns from Null to a note or back. A note of blanks alone
    // counts too: its flags are 1, those of a note with text 3.
    if (wasNull != mark.null)
        m_noteCount.fetch_add(mark.null ? -1 : 1, std::memory_order_relaxed);
    m_noteFlags[i] = std::uint8_t((mark.null ? 0 : kNoteNotNull) | (mark.text ? kNoteText : 0));
    m_noteHashes[i] = mark.hash;
}

void BookTable::setNote(int index, const std::optional<QString>& note)
{
    std::optional<std::string> utf8;
    if (note)
        utf8 = note->toStdString();
    // The mark is made first, since the next line moves the text away.
    setMark(NoteMark::of(index, utf8 ? std::optional<std::string_view>(*utf8) : std::nullopt));
    cacheNote(index, std::move(utf8));
}

NoteStream::NoteStream(const BookTable& table, Options options) : m_table(table), m_options(options)
{
    const int n = table.size();
    if (options.backward ? options.from <= 0 : options.from >= n) {
        m_done = true;
        return;
    }
    if (options.ownConnection) {
        // Read as any reader reads, without the file mapped in: its pages would count as the
        // program's memory.
        if (sqlite3_open_v2(QFile::encodeName(table.path()).constData(), &m_db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            fail();
            return;
        }
        if (options.stop)
            sqlite3_busy_handler(m_db, &NoteStream::waitUnlessStopped, this);
        else
            sqlite3_busy_timeout(m_db, BookTable::busyTimeout());
        sqlite3_exec(m_db, "PRAGMA cache_size = -1024", nullptr, nullptr, nullptr);
    } else {
        m_db = table.handle();
        if (!m_db) {
            m_error = QStringLiteral("the book file is not open");
            m_done = true;
            return;
        }
    }
    const char* order = options.backward ? " DESC" : "";
    // The order matches ascending table order or its reverse, which lets rowRead() try the
    // neighbouring row first. The bound is inclusive, so next() drops rows that share the first ID
    // but lie outside the range.
    const QByteArray sql = QByteArray("SELECT note, ID") + (table.m_byRowid ? ", rowid" : "") +
                           " FROM tblMain WHERE ID " + (options.backward ? "<=" : ">=") + " ?1" +
                           (options.withNull ? "" : " AND note IS NOT NULL") + " ORDER BY ID" +
                           order + (table.m_byRowid ? QByteArray(", rowid") + order : QByteArray());
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &m_statement, nullptr) != SQLITE_OK) {
        fail();
        return;
    }
    // Backward, from is exclusive: from 10 starts at row 9.
    const int first = options.backward ? options.from - 1 : options.from;
    sqlite3_bind_int64(m_statement, 1, table.m_ids[size_t(first)]);
}

NoteStream::~NoteStream()
{
    // The statement goes first, as sqlite3_close refuses a connection with unfinalized statements.
    // The table's connection is left open.
    sqlite3_finalize(m_statement);
    if (m_options.ownConnection)
        sqlite3_close(m_db);
}

int NoteStream::waitUnlessStopped(void* stream, int tries)
{
    // As the busy timeout waits, a millisecond a try, but no longer than the reader wants.
    const auto* self = static_cast<const NoteStream*>(stream);
    // Returning 0 makes the waiting SQLite call fail as busy, and the stream then ends with an
    // error.
    if (self->m_options.stop->load(std::memory_order_relaxed) || tries >= BookTable::busyTimeout())
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

bool NoteStream::fail()
{
    // A failed open usually still leaves a connection that holds the message; none at all means it
    // could not be allocated.
    m_error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
    m_done = true;
    return false;
}

bool NoteStream::next()
{
    // After release() the stream goes on behind the last row it gave, or at its start if it gave
    // none.
    if (m_released && !m_done)
        restartAt(std::max(m_index + 1, m_options.from));
    while (!m_done) {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE) {
            m_done = true;
            sqlite3_reset(m_statement);
            return false;
        }
        if (rc != SQLITE_ROW)
            return fail();
        const int index = rowRead();
        // Rows of the first ID that lie before where the stream begins are passed over too.
        if (index < 0 || (m_options.backward ? index >= m_options.from : index < m_options.from))
            continue;
        m_index = index;
        m_null = sqlite3_column_type(m_statement, 0) == SQLITE_NULL;
        m_utf8 = m_null ? std::string_view() : columnUtf8(m_statement, 0);
        ++m_count;
        if (m_marks)
            m_marks->push_back(NoteMark::of(index, m_null ? std::nullopt : std::optional(m_utf8)));
        return true;
    }
    return false;
}

int NoteStream::rowRead() const
{
    const qint64 id = sqlite3_column_int64(m_statement, 1);
    const qint64 rowid = m_table.m_byRowid ? sqlite3_column_int64(m_statement, 2) : 0;
    // Backward from row 0, the -1 becomes a huge size_t and fails the range check. Where Null rows
    // are left out, the neighbour often does not match and the search takes over.
    const size_t near = size_t(m_options.backward ? m_index - 1 : m_index + 1);
    if (m_index >= 0 && near < m_table.m_ids.size() && m_table.m_ids[near] == id &&
        (!m_table.m_byRowid || m_table.m_rowids[near] == rowid))
        return int(near);
    return m_table.indexOfRow(id, rowid);
}

void NoteStream::restartAt(int index)
{
    m_released = false;
    if (index >= m_table.size()) {
        m_done = true;
        return;
    }
    // A statement that has been stepped takes new values only after a reset.
    sqlite3_reset(m_statement);
    sqlite3_bind_int64(m_statement, 1, m_table.m_ids[size_t(index)]);
    // The new start makes next() drop earlier rows with the same ID, and index -1 makes rowRead()
    // search afresh.
    m_options.from = index;
    m_index = -1;
}

void NoteStream::release()
{
    // Resetting ends the read and its lock. The index stays, as next() restarts from it; backward
    // streams are not let go.
    if (m_statement && !m_done && !m_options.backward) {
        sqlite3_reset(m_statement);
        m_released = true;
    }
}

bool NoteStream::skipTo(int index)
{
    // Stepping costs a note read per row passed over, starting again costs one seek: a long
    // jump starts the statement again at the row's ID.
    constexpr int kLongJump = 16;
    // A stream let go of holds no row any more, not even the one it stopped on.
    if (!m_done && !m_options.backward && (m_released || index > m_index + kLongJump))
        restartAt(index);
    if (m_index >= index)
        return true;
    while (m_index < index) {
        if (!next())
            return false;
    }
    return true;
}

std::optional<QString> NoteStream::note() const
{
    if (m_null)
        return std::nullopt;
    return QString::fromUtf8(m_utf8.data(), qsizetype(m_utf8.size()));
}

} // namespace velmora
