#pragma once

#include "BookDetails.h"
#include "Criterion.h"
#include "LikePattern.h"
#include "RowMatcher.h"

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace velmora
{

struct Highlight;

struct BookRow {
    qint64 id = 0;
    qint64 page = 0;
    QString body;
    std::optional<QString> note; // nullopt is Null
    std::optional<QString> roman;
    bool hasNote = false; // the note holds more than blanks, whether or not it was read
};

struct QueryCount {
    int rows = 0;
    std::vector<int> perTerm;
};

// Tells whoever shows a book's notes that some were written, by whichever window or command.
class BookTableEvents : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // index is the one row whose note changed, or -1 when any number of rows may have changed.
    void notesWritten(int index);
    // The rows of a table opened by openReading() are read and the file checked (or the read
    // failed); raised on the thread that read them.
    void rowsRead();
};

// What a table keeps of a row's note in place of its text, which stays in the file: whether it
// is Null, whether it holds more than blanks, and a hash of its UTF-8 (Null hashed as empty), to
// tell whether another program changed it.
struct NoteMark {
    int index = 0;
    bool null = true;
    bool text = false;
    std::uint64_t hash = 0;
    // The mark of a note given as UTF-8 or as text; nullopt for Null.
    static NoteMark of(int index, std::optional<std::string_view> utf8);
    static NoteMark of(int index, const std::optional<QString>& note);
    static std::uint64_t hashOf(std::string_view utf8);
};

// One note to write: the row (by index) and its new text, nullopt for Null. With compare, it is
// written only while the stored note is still `expected`.
struct NoteChange {
    int index = 0;
    std::optional<QString> note;
    bool compare = false;
    std::optional<QString> expected = std::nullopt;
};

// The rows of tblMain of one book file, held in memory in ascending ID: the bodies once, as UTF-8
// in one buffer, and case-folded into a second one, so that a find is one memory scan rather than
// a query per call. The folded copy is made in the background after the file is read; whatever
// needs it first waits for it. The notes stay in the file, each row marked (NoteMark), and are
// read from it when asked. Data controls on the same file share one table.
class BookTable
{
public:
    // The reason the file cannot serve as a book, or an empty text when it can.
    static QString validate(const QString& path);
    // Opens the book with its rows read and the file checked.
    static std::shared_ptr<BookTable> open(const QString& path, QString* error);
    // Opens the book at once, its rows to be read and the file checked on workers from
    // startReading() on (or the first wait): until isRead(), nothing but startReading(),
    // waitUntilRead() and path() may be asked of the table (a data control asks for it before
    // anything else). A book already open is shared, read or not.
    static std::shared_ptr<BookTable> openReading(const QString& path, QString* error);
    // Up to count rows of tblMain in table order, from the first whose ID is at least fromId
    // (from the very first without one), read with one indexed query on a connection of its
    // own: the first page, shown while the rest of the book is read. nullopt when unreadable.
    static std::optional<std::vector<BookRow>>
    readFirstRows(const QString& path, std::optional<qint64> fromId, int count, QString* error);
    // Reads ahead, on a thread of its own, what opening the book at path asks first: validate(),
    // its details, readFirstRows(path, place, rows), the highlights and bookIdentity(). Those
    // take the answers when they are asked the same of the same file, unchanged since it was
    // read; the start reads its book ahead so while it builds the window.
    static void readAhead(const QString& path, std::optional<qint64> place, int rows);
    // The book's details, highlights and identity read ahead with them, for readBookDetails(),
    // HighlightStore::load() and bookIdentity().
    static std::optional<BookDetails> takeAheadDetails(const QString& path);
    static std::optional<std::vector<Highlight>> takeAheadHighlights(const QString& path);
    static std::optional<QString> takeAheadIdentity(const QString& path);
    // Tests hold the reading of the books opened by openReading() back until something waits
    // for it (or holdReads(false)), so that they can act before the rest of a book is read.
    static void holdReads(bool hold);
    // How long a read or write waits for another program's lock on the file before it fails
    // (1 s unless set); it holds for the files opened after the call. Tests shorten the wait.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    ~BookTable();
    BookTable(const BookTable&) = delete;
    BookTable& operator=(const BookTable&) = delete;

    // Called on the thread of the application object around a wait for the folded copy (true
    // before, false after), so that the program can show the hourglass; nothing by default.
    static void setWaitHook(void (*hook)(bool waiting));

    const QString& path() const { return m_path; }
    int size() const { return int(m_ids.size()); }
    // A copy of the row, its body made from the stored UTF-8; without withNote its note is left
    // out (nullopt), as reading it is a read of the file.
    BookRow row(int index, bool withNote = true) const;
    qint64 id(int index) const { return m_ids[size_t(index)]; }
    qint64 page(int index) const { return m_pages[size_t(index)]; }
    QString body(int index) const;
    std::string_view bodyUtf8(int index) const;
    // The row's note, read from the file (the last few read are kept), nullopt for Null; nothing
    // is read for a row the table knows as Null. On the table's thread only.
    std::optional<QString> note(int index) const;
    // Whether the row's note holds more than blanks, as hasNote() says; nothing is read.
    bool hasNoteText(int index) const { return m_noteFlags[size_t(index)] & kNoteText; }
    // How many rows have a note that is not Null.
    int noteCount() const { return m_noteCount.load(std::memory_order_relaxed); }
    std::optional<QString> roman(int index) const;
    int indexOfId(qint64 id) const;
    // The lowest and highest page of the rows; nullopt for a book without rows.
    std::optional<std::pair<qint64, qint64>> pageRange() const;
    std::string_view foldedBody(int index) const;
    // Every folded body, each followed by '\0', in table order.
    std::string_view foldedText() const;
    // Waits until the folded copy is made (at once when it is).
    void waitUntilPrepared() const;
    // Starts the reading of the rows and the check, once; a first page is shown first, so that
    // the reading does not compete with it.
    void startReading() const;
    // Whether the rows are read and the file checked (or the read failed).
    bool isRead() const { return m_read.load(std::memory_order_acquire); }
    // Waits until they are, under the hourglass as for the folded copy; false, with the reason,
    // when the rows could not be read.
    bool waitUntilRead(QString* error = nullptr) const;

    // What the file's integrity check found wrong, or an empty text for a whole file. Nothing
    // is written into a damaged file.
    const QString& damage() const { return m_damage; }

    // Writes several notes in one transaction: all of them, or (on failure) none. Rows whose
    // stored note is no longer the one a change expects fail it too, and go to changed.
    bool writeNotes(const std::vector<NoteChange>& changes, QString* error,
                    std::vector<int>* changed = nullptr);
    // The same transaction on a connection of its own, so that it can run on another thread;
    // the table's marks are left alone (takeNotes() takes the result on the table's thread).
    // While cancel turns true the transaction is rolled back, and false is returned with an
    // empty error; done counts the changes written so far.
    bool writeNotesApart(const std::vector<NoteChange>& changes, QString* error,
                         std::vector<int>* changed, const std::atomic<bool>* cancel = nullptr,
                         std::atomic<int>* done = nullptr) const;
    // Takes these marks as the rows' own, in order (notes read from the file, then changes
    // written over them: rows without a mark keep theirs); told as one write.
    void takeNotes(const std::vector<NoteMark>& marks);
    // Readers of the table listen here; the notifier is not part of the table's state.
    BookTableEvents* events() const { return &m_events; }

    enum class NoteWrite { Written, Changed, Failed, Gone };
    // Writes one row's note to the file (on failure the row keeps its old note), but only while
    // the stored note is still the one this table last read or wrote: Changed, with the stored
    // note, when another program changed it meanwhile; Gone when another program removed the
    // row from the file.
    NoteWrite writeNoteIfUnchanged(int index, const std::optional<QString>& note,
                                   std::optional<QString>* stored, QString* error);
    // Reads the row's note from the file again, as another program may have changed it. When
    // the file cannot be read, note() gives none for the row until it is read again, and a write
    // of the row counts its stored note as changed (Changed), so that nothing is lost unasked.
    void rereadNote(int index);
    // Reads every row's note from the file again (after the notes were rewritten elsewhere).
    bool reloadNotes(QString* error);
    // Takes a note read from the file as the row's own; the change is told like a write.
    void adoptNote(int index, const std::optional<QString>& note);

    // All rows (by index) that a query yields, ascending.
    std::vector<int> select(const RecordSource& source) const;
    // How many rows a query yields and how many each of its terms alone finds (the latter for
    // queries of up to 32 terms), from the same pass over the text as select().
    QueryCount count(const RecordSource& source) const;

    // Finds in table order for a compiled criterion; see RowMatcher.
    int rowOfOffset(size_t offset) const;
    int nextContaining(std::string_view probe, int from) const;
    int previousContaining(std::string_view probe, int before) const;
    // The same for a folded word standing as a whole word (see scan::isWholeWord).
    int nextHoldingWord(std::string_view word, int from) const;
    int previousHoldingWord(std::string_view word, int before) const;

private:
    friend class NoteStream;
    // validate() and readFirstRows() as they read the file, and the answers read ahead.
    static QString checkFile(const QString& path);
    static std::optional<std::vector<BookRow>>
    queryFirstRows(const QString& path, std::optional<qint64> fromId, int count, QString* error);
    static std::optional<QString> takeAheadCheck(const QString& path);
    static std::optional<std::vector<BookRow>>
    takeAheadRows(const QString& path, std::optional<qint64> fromId, int count);
    static constexpr std::uint8_t kNoteNotNull = 1;
    static constexpr std::uint8_t kNoteText = 2;
    BookTable() = default;
    // The WHERE terms that name one row, and their values.
    QString rowKey() const;
    void bindRowKey(QSqlQuery& query, int index) const;
    // True, with the reason, when the file is damaged and nothing may be written into it.
    bool refuseWhenDamaged(QString* error) const;
    void prepareNoteUpdate(QSqlQuery& query, bool onlyIfUnchanged) const;
    void bindNoteUpdate(QSqlQuery& query, int index, const std::optional<QString>& note) const;
    // One change of writeNotes through its prepared statements: Changed when the change expects
    // a stored note that another program has replaced, Gone when the row is not there.
    NoteWrite writeChange(QSqlQuery& plain, QSqlQuery& compared, QSqlQuery& present,
                          const NoteChange& change, QString* error) const;
    // Bit t of a row's mask: the row matches terms[t] (at most 32 terms).
    std::vector<std::uint32_t> termMasks(const QList<QueryTerm>& terms) const;
    static std::vector<std::uint32_t> andGroups(const QList<QueryTerm>& terms);
    // Reads every row of the file into memory (BookTableRead.cpp).
    bool readRows(QString* error);
    // The work of openReading's worker: the rows and the check side by side, then the folding.
    void readAndCheck();

    void fold();
    // The row of a note read from the file, -1 for a row this table does not have.
    int indexOfRow(qint64 id, qint64 rowid) const;
    // The table's connection for statements of its own, set up on first use: a small page cache
    // and the note hash that writeNoteIfUnchanged compares with.
    sqlite3* handle() const;
    // Reads the row's note from the file on the table's connection; false when it cannot.
    bool readNote(int index, std::optional<std::string>* note) const;
    void setMark(const NoteMark& mark);
    void setNote(int index, const std::optional<QString>& note);
    // The notes last read or written, so that drawing a row twice reads it once.
    struct CachedNote {
        int index = -1;
        std::optional<std::string> utf8;
    };
    const CachedNote* cachedNote(int index) const;
    void cacheNote(int index, std::optional<std::string> utf8) const;
    void forgetCachedNotes() const;
    static std::optional<QString> lookUp(const std::unordered_map<int, QString>& column, int index);
    // The one transaction of writeNotes, on the given connection.
    bool writeChanges(QSqlDatabase& db, const std::vector<NoteChange>& changes, QString* error,
                      std::vector<int>* changed, const std::atomic<bool>* cancel,
                      std::atomic<int>* done) const;
    QString m_path;
    QString m_connection;
    std::vector<qint64> m_ids;
    std::vector<qint64> m_pages;
    // The bodies in UTF-8, one after the other, in as many stretches as the file was read in.
    std::vector<std::string> m_texts;
    std::vector<size_t> m_textStart;    // size()+1 offsets into the stretches taken as one text
    std::vector<size_t> m_stretchStart; // the offset of each stretch
    // The notes stay in the file: a book with a note on every paragraph would otherwise hold
    // about as much again as its text. Per row, the flags of its NoteMark and its hash.
    std::vector<std::uint8_t> m_noteFlags;
    std::vector<std::uint64_t> m_noteHashes;
    std::atomic<int> m_noteCount{0};
    mutable std::array<CachedNote, 32> m_noteCache;
    mutable size_t m_nextCached = 0;
    mutable sqlite3* m_handle = nullptr;
    mutable sqlite3_stmt* m_noteRead = nullptr;
    // The rows whose roman is not Null; most books have few.
    std::unordered_map<int, QString> m_romans;
    std::vector<qint64> m_rowids; // SQLite's rowid of each row, when the table has them
    bool m_byRowid = false;
    QString m_damage;
    std::string m_folded;        // folded bodies, each followed by '\0'
    std::vector<size_t> m_start; // size()+1 offsets into m_folded
    std::atomic<bool> m_prepared{false};
    std::shared_future<void> m_preparation; // makes m_folded and m_start
    std::atomic<bool> m_read{false};
    QString m_readError; // why the rows could not be read
    mutable std::once_flag m_readingStarted;
    mutable std::shared_future<void> m_reading; // readAndCheck(), which starts m_preparation
    mutable BookTableEvents m_events;
};

// The notes of a book file read in table order through one statement: on the table's own
// connection (on the table's thread), or on one of the stream's own (any thread), so that work
// beside the window reads the notes as the file holds them without the table holding them.
// Rows another program added to the file since it was opened are passed over.
class NoteStream
{
public:
    struct Options {
        int from = 0;          // the first row read; with backward, the rows before it
        bool backward = false; // descending
        bool withNull = false; // the rows whose note is Null too
        bool ownConnection = false;
        // On its own connection, a wait for another program's lock ends once this turns true.
        const std::atomic<bool>* stop = nullptr;
    };
    NoteStream(const BookTable& table, Options options);
    ~NoteStream();
    NoteStream(const NoteStream&) = delete;
    NoteStream& operator=(const NoteStream&) = delete;

    // On to the next row; false at the end, or when the file cannot be read (error() says why).
    bool next();
    // On to the first row at or after index (forward streams); false when none is left.
    bool skipTo(int index);
    // Lets go of the file until the next read, so that a writer need not wait for the whole
    // stream; that read starts again where the stream is.
    void release();
    int index() const { return m_index; }
    bool isNull() const { return m_null; }
    // The note's UTF-8, valid until the next call of next().
    std::string_view utf8() const { return m_utf8; }
    std::optional<QString> note() const;
    // How many rows were read so far.
    int count() const { return m_count; }
    const QString& error() const { return m_error; }
    // Each row read is marked here too, as the table would keep it (BookTable::takeNotes).
    void keepMarks(std::vector<NoteMark>* marks) { m_marks = marks; }

private:
    bool fail();
    static int waitUnlessStopped(void* stream, int tries);
    // The table's row of what was just read, looked for first beside the row before.
    int rowRead() const;
    void restartAt(int index);

    const BookTable& m_table;
    Options m_options;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    int m_index = -1;
    bool m_null = true;
    std::string_view m_utf8;
    int m_count = 0;
    bool m_done = false;
    bool m_released = false;
    QString m_error;
    std::vector<NoteMark>* m_marks = nullptr;
};

} // namespace velmora
