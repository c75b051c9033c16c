/*
 * Checks book files and holds an opened book's rows in memory, shared by whoever opens the same
 * path. openReading() sets up the connection and registers the table; startReading() then launches
 * one worker, which runs SQLite's quick check beside the reading of the rows, starts the folding
 * of the text and announces that the rows are there. The getters answer by row index from the
 * filled columns. Two things are common to all books: the map of open tables and the hold that
 * keeps workers waiting. The destructor waits for the workers before it takes the connection down.
 */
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
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>

namespace velmora
{

namespace
{
std::atomic<int> busyTimeoutMs = 1000; // read by the workers that open the file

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
        // Asks for up to 1 TiB of memory mapping; SQLite lowers this to its own limit, so in
        // effect as much of the file as it allows is mapped.
        sqlite3_exec(db, "PRAGMA mmap_size = 1099511627776", nullptr, nullptr, nullptr);
        QStringList problems;
        // Stops after five problems. A sound file yields the single row "ok", while two problems a
        // and b become "a; b".
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                problems << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        // A failed prepare leaves its error code in rc and so ends up here too, as does a step
        // that breaks off midway.
        if (rc != SQLITE_DONE)
            damage = why();
        else if (problems != QStringList{QStringLiteral("ok")})
            damage = problems.isEmpty() ? QCoreApplication::translate("velmora::BookTable",
                                                                      "the check gave no answer")
                                        : problems.join(QStringLiteral("; "));
    }
    // Finalizing comes first because SQLite refuses to close a connection with live statements.
    // Both calls accept null, and a handle from a failed open has to be closed as well.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return damage;
}

QString busyTimeoutOption()
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs.load());
}

std::map<QString, std::weak_ptr<BookTable>>& openTables()
{
    // Weak pointers, so the map lets a later open find a table without keeping it alive.
    static std::map<QString, std::weak_ptr<BookTable>> tables;
    return tables;
}

const char* const kColumns[] = {"ID", "page", "body", "note", "roman"};

// holdReads(): whether the books opened meanwhile wait before their rows are read.
struct ReadHold {
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
};

ReadHold& readHold()
{
    static ReadHold hold;
    return hold;
}

void waitWhileHeld()
{
    ReadHold& hold = readHold();
    std::unique_lock lock(hold.mutex);
    // The condition is tested before sleeping and after each wake-up, so without a hold this
    // returns at once and a spurious wake-up does no harm.
    hold.released.wait(lock, [&hold] { return !hold.held; });
}
} // namespace

void BookTable::holdReads(bool hold)
{
    ReadHold& state = readHold();
    {
        const std::lock_guard lock(state.mutex);
        state.held = hold;
    }
    // Notified after the lock is released, so the woken workers can take the mutex straight away.
    if (!hold)
        state.released.notify_all();
}

namespace
{
// The reason the first bytes of the file are no SQLite book's, or an empty text.
QString checkHead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("velmora::BookTable",
                                           "The book file %1 cannot be opened: %2.")
            .arg(path, file.errorString());
    const QByteArray head = file.read(100);
    // Looked for before the SQLite signature, or such a file would get the general message below.
    // The name takes bytes 4 to 18, hence at least 19 bytes.
    if (head.size() >= 19 && head.mid(4, 15) == "Standard Jet DB")
        return QCoreApplication::translate(
                   "velmora::BookTable",
                   "The book file %1 is an Access (Jet) database, which this program "
                   "reads only after converting it.")
            .arg(path);
    // The signature is 16 bytes with its closing zero byte. An empty or shorter file fails here
    // too.
    if (!head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QCoreApplication::translate(
                   "velmora::BookTable",
                   "The book file %1 is not a book database (it is not an SQLite "
                   "file, or it is damaged).")
            .arg(path);
    return {};
}

// The reason the open database has no table tblMain with the book's columns, or an empty text.
QString checkColumns(const QSqlDatabase& db, const QString& path)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(tblMain)")))
        return QCoreApplication::translate("velmora::BookTable",
                                           "The book file %1 cannot be read: %2.")
            .arg(path, query.lastError().text());
    QStringList present;
    while (query.next())
        present << query.value(1).toString();
    if (present.isEmpty())
        return QCoreApplication::translate("velmora::BookTable",
                                           "The book file %1 has no table tblMain.")
            .arg(path);
    QStringList missing;
    for (const char* column : kColumns) {
        if (!present.contains(QLatin1String(column), Qt::CaseInsensitive))
            missing << QLatin1String(column);
    }
    if (missing.isEmpty())
        return {};
    return QCoreApplication::translate(
               "velmora::BookTable",
               "The table tblMain of the book file %1 lacks the column(s): %2.")
        .arg(path, missing.join(QStringLiteral(", ")));
}
} // namespace

QString BookTable::validate(const QString& path)
{
    // An empty text held in the optional is an answer too, namely that nothing is wrong; just a
    // missing optional leads to reading the file.
    if (std::optional<QString> answer = takeAheadCheck(path))
        return *answer;
    return checkFile(path);
}

QString BookTable::checkFile(const QString& path)
{
    // SQLite does not look at the content when it opens a file, so a foreign file is turned away
    // here with a clearer message.
    if (QString problem = checkHead(path); !problem.isEmpty())
        return problem;
    const QString connection = QUuid::createUuid().toString();
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;") + busyTimeoutOption());
        problem = db.open() ? checkColumns(db, path)
                            : QCoreApplication::translate("velmora::BookTable",
                                                          "The book file %1 cannot be opened: %2.")
                                  .arg(path, db.lastError().text());
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

std::shared_ptr<BookTable> BookTable::open(const QString& path, QString* error)
{
    std::shared_ptr<BookTable> table = openReading(path, error);
    if (!table || !table->waitUntilRead(error))
        return nullptr;
    return table;
}

std::shared_ptr<BookTable> BookTable::openReading(const QString& path, QString* error)
{
    // The absolute path lets a relative and a full spelling of one file share a table.
    const QString key = QFileInfo(path).absoluteFilePath();
    auto& tables = openTables();
    if (auto it = tables.find(key); it != tables.end()) {
        if (auto table = it->second.lock())
            return table;
    }

    std::shared_ptr<BookTable> table(new BookTable());
    table->m_path = path;
    table->m_connection = QUuid::createUuid().toString();
    // Declared after table, so on the failing return this handle is gone before the table's
    // destructor removes the connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), table->m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(busyTimeoutOption());
    if (!db.open()) {
        if (error)
            *error = QCoreApplication::translate("velmora::BookTable",
                                                 "The book file %1 cannot be read: %2.")
                         .arg(path, db.lastError().text());
        return nullptr;
    }
    // Registered once the connection is open, so a failed open leaves no entry; an expired entry
    // for the path is overwritten.
    tables[key] = table;
    return table;
}

void BookTable::startReading() const
{
    // Later calls do nothing. The worker holds a bare pointer to the table, which is why the
    // destructor must wait for it.
    std::call_once(m_readingStarted, [this] {
        auto* table = const_cast<BookTable*>(this); // the reading fills the table in
        m_reading = std::async(std::launch::async, [table] { table->readAndCheck(); }).share();
    });
}

void BookTable::readAndCheck()
{
    waitWhileHeld();
    // A damaged file can still yield its rows; a note written into it may be lost, or damage it
    // further. The check (about 10 ms a 5 MB book) runs beside the reading of the rows, and
    // nothing is written before both are done.
    std::future<QString> check =
        std::async(std::launch::async, quickCheck, QFile::encodeName(m_path), busyTimeoutMs.load());
    const bool read = readRows(&m_readError);
    // Waits for the check even when reading the rows failed, so the damage is known in either
    // case.
    m_damage = check.get();
    // Folding the whole text takes longer than reading it, so it is done after, for the finds.
    if (read)
        m_preparation = std::async(std::launch::async, [this] { fold(); }).share();
    // Stored after the error, the damage and the preparation are set: a thread that sees true with
    // an acquiring load sees those as well.
    m_read.store(true, std::memory_order_release);
    Q_EMIT m_events.rowsRead();
}

void BookTable::setBusyTimeout(int milliseconds)
{
    // A negative value counts as 0, meaning no waiting on a locked file. Connections already open
    // keep the timeout they were given.
    busyTimeoutMs = std::max(0, milliseconds);
}

int BookTable::busyTimeout()
{
    return busyTimeoutMs.load();
}

std::optional<std::pair<qint64, qint64>> BookTable::pageRange() const
{
    if (m_pages.empty())
        return std::nullopt;
    const auto [low, high] = std::minmax_element(m_pages.begin(), m_pages.end());
    return std::pair{*low, *high};
}

BookRow BookTable::row(int index, bool withNote) const
{
    return {id(index),    page(index),       body(index), withNote ? note(index) : std::nullopt,
            roman(index), hasNoteText(index)};
}

std::string_view BookTable::bodyUtf8(int index) const
{
    const size_t begin = m_textStart[size_t(index)];
    const size_t length = m_textStart[size_t(index) + 1] - begin;
    // Row i runs from m_textStart[i] to m_textStart[i + 1], so the list has one entry more than
    // there are rows. With starts 0, 40, 40, 100, 130 row 1 is empty, and row 3 has 30 bytes from
    // 100; if stretches begin at 0 and 40, it is found in the second at offset 60.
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
    // Rows without a value have no entry, which keeps "none" apart from an empty text.
    const auto it = column.find(index);
    return it == column.end() ? std::nullopt : std::optional<QString>(it->second);
}

std::optional<QString> BookTable::roman(int index) const
{
    return lookUp(m_romans, index);
}

BookTable::~BookTable()
{
    if (m_reading.valid()) {
        // Lifts the hold for all books: a worker still waiting on it would never end, and neither
        // would the wait below.
        holdReads(false);
        m_reading.wait();
    }
    // Looked at after the reading has ended, because that worker is what sets m_preparation.
    if (m_preparation.valid())
        m_preparation.wait();
    // The connection closes only once its statements are gone.
    sqlite3_finalize(m_noteRead);
    {
        // false keeps Qt from opening the connection just to hand it over.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    auto& tables = openTables();
    for (auto it = tables.begin(); it != tables.end();) {
        // This table's own entry has expired by now, as its last owner is gone. If the path was
        // opened again meanwhile, its entry points to the new table and stays.
        if (it->second.expired())
            it = tables.erase(it);
        else
            ++it;
    }
}

int BookTable::indexOfId(qint64 id) const
{
    // A binary search, so m_ids must be ascending. With IDs 10, 20, 40, looking for 20 gives 1; 30
    // lands on 40 and 50 on the end, and both give -1.
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    return it != m_ids.end() && *it == id ? int(it - m_ids.begin()) : -1;
}

} // namespace velmora
