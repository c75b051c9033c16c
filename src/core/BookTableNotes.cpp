/*
 * Writes notes into tblMain and keeps the flags and hashes that the table holds in memory for each
 * note in step with the file. Batches run through one routine as a single transaction, either on
 * the table's own connection, after which memory is updated and a signal sent, or on a separate
 * connection that leaves memory alone. A single note can also be written on condition that its
 * stored text still has the hash last read. The remaining methods go the other way, from the file
 * into memory, and signal what was taken in.
 */
#include "BookTable.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace velmora
{

// The writes of notes into the book file, and rereading them after another program wrote.

namespace
{
// Null and empty text count as equal here, as they do in the IFNULL comparison of
// prepareNoteUpdate.
bool sameNote(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.value_or(QString()) == b.value_or(QString());
}

// No note is bound as a typed null, so that the column becomes NULL rather than empty text.
QVariant noteValue(const std::optional<QString>& note)
{
    return note ? QVariant(*note) : QVariant(QMetaType(QMetaType::QString));
}
} // namespace

QString BookTable::rowKey() const
{
    return m_byRowid ? QStringLiteral("rowid = ? AND ID = ?") : QStringLiteral("ID = ?");
}

// Binding is by position, so this must run when the placeholders of rowKey are next in line, and
// in the same order: rowid first, then ID.
void BookTable::bindRowKey(QSqlQuery& query, int index) const
{
    if (m_byRowid)
        query.addBindValue(m_rowids[size_t(index)]);
    query.addBindValue(m_ids[size_t(index)]);
}

bool BookTable::refuseWhenDamaged(QString* error) const
{
    if (m_damage.isEmpty())
        return false;
    if (error)
        *error = QCoreApplication::translate(
            "velmora::BookTable", "the book file is damaged, so nothing is written into it");
    return true;
}

// The one statement that writes a note: by rowid where there is one, the ID checked too, so that
// a row another program put in its place is not written; when `onlyIfUnchanged`, the stored note
// must also be the one bound last.
void BookTable::prepareNoteUpdate(QSqlQuery& query, bool onlyIfUnchanged) const
{
    // The placeholders are the new note, the row key, then the expected note. With IFNULL an
    // expected Null also matches a stored empty text, where a plain = with NULL would match no
    // row.
    query.prepare(
        QStringLiteral("UPDATE tblMain SET note = ? WHERE ") + rowKey() +
        (onlyIfUnchanged ? QStringLiteral(" AND IFNULL(note, '') = IFNULL(?, '')") : QString()));
}

void BookTable::bindNoteUpdate(QSqlQuery& query, int index,
                               const std::optional<QString>& note) const
{
    query.addBindValue(noteValue(note));
    bindRowKey(query, index);
}

// All or nothing: a failure, a missing row, a conflict or a cancel rolls back every change. A
// conflict does not end the loop, so that `changed` receives all the conflicting indexes; a
// missing row or an SQL error ends it at once.
bool BookTable::writeChanges(QSqlDatabase& db, const std::vector<NoteChange>& changes,
                             QString* error, std::vector<int>* changed,
                             const std::atomic<bool>* cancel, std::atomic<int>* done) const
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        db.rollback();
        return false;
    };
    if (!db.transaction())
        return fail(db.lastError().text());
    {
        // The queries live in this block so that they are gone before the commit, and are prepared
        // once for all changes.
        QSqlQuery plain(db);
        prepareNoteUpdate(plain, false);
        // A change that expects a stored note compares and writes in one statement, so that no
        // other write comes between.
        QSqlQuery compared(db);
        prepareNoteUpdate(compared, true);
        QSqlQuery present(db);
        present.prepare(QStringLiteral("SELECT 1 FROM tblMain WHERE ") + rowKey());
        std::vector<int> others;
        int written = 0;
        for (const NoteChange& change : changes) {
            // Looks at `cancel` on every 256th change; with 600 changes `done` takes 256, 512 and,
            // after the commit, 600. Without `cancel` there is no count on the way.
            if (cancel && (++written & 255) == 0) {
                // A cancel returns false with an empty error, which tells it from a failure that
                // has a text.
                if (cancel->load(std::memory_order_relaxed))
                    return fail(QString());
                if (done)
                    done->store(written, std::memory_order_relaxed);
            }
            QString why;
            switch (writeChange(plain, compared, present, change, &why)) {
            case NoteWrite::Written:
                break;
            case NoteWrite::Changed:
                others.push_back(change.index);
                break;
            case NoteWrite::Gone:
                return fail(QCoreApplication::translate(
                                "velmora::BookTable", "paragraph %1 is no longer in the book file")
                                .arg(m_ids[size_t(change.index)]));
            case NoteWrite::Failed:
                return fail(why);
            }
        }
        if (!others.empty()) {
            if (changed)
                *changed = others;
            return fail(
                QCoreApplication::translate("velmora::BookTable",
                                            "another program changed %1 of these notes meanwhile")
                    .arg(others.size()));
        }
    }
    // The last moment a cancel undoes everything.
    if (cancel && cancel->load(std::memory_order_relaxed))
        return fail(QString());
    if (!db.commit())
        return fail(db.lastError().text());
    if (done)
        done->store(int(changes.size()), std::memory_order_relaxed);
    return true;
}

// Judges the outcome by the rows affected. SQLite counts a matched row even when its text stays
// the same, so 0 means that no row met the condition.
BookTable::NoteWrite BookTable::writeChange(QSqlQuery& plain, QSqlQuery& compared,
                                            QSqlQuery& present, const NoteChange& change,
                                            QString* error) const
{
    QSqlQuery& write = change.compare ? compared : plain;
    bindNoteUpdate(write, change.index, change.note);
    // Must follow bindNoteUpdate, since the expected note is the last placeholder.
    if (change.compare)
        write.addBindValue(noteValue(change.expected));
    if (!write.exec()) {
        *error = write.lastError().text();
        return NoteWrite::Failed;
    }
    if (write.numRowsAffected() == 1)
        return NoteWrite::Written;
    if (!change.compare)
        return NoteWrite::Gone;
    // A compared write that hit nothing has two possible causes; looking for the row by its key
    // alone tells a changed note from a missing row.
    bindRowKey(present, change.index);
    if (!present.exec()) {
        *error = present.lastError().text();
        return NoteWrite::Failed;
    }
    return present.next() ? NoteWrite::Changed : NoteWrite::Gone;
}

bool BookTable::writeNotes(const std::vector<NoteChange>& changes, QString* error,
                           std::vector<int>* changed)
{
    if (changes.empty())
        return true;
    if (refuseWhenDamaged(error))
        return false;
    // The false keeps Qt from opening the connection if it is closed.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!writeChanges(db, changes, error, changed, nullptr, nullptr))
        return false;
    // Memory follows after the commit, so a failed batch leaves it as it was.
    for (const NoteChange& change : changes)
        setNote(change.index, change.note);
    // One change names its row; -1 stands for several, as in takeNotes.
    Q_EMIT m_events.notesWritten(changes.size() == 1 ? changes.front().index : -1);
    return true;
}

namespace
{
// A connection of the calling thread's own to the book file, for as long as it lives.
class OwnConnection
{
public:
    explicit OwnConnection(const QString& path) : m_name(QUuid::createUuid().toString())
    {
        // The random name keeps connections that exist at the same time apart, since Qt replaces
        // one whose name is added again.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // Connect options take effect on opening, so they are set before it.
        db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BookTable::busyTimeout()));
        m_open = db.open();
        if (!m_open)
            m_error = db.lastError().text();
    }
    ~OwnConnection()
    {
        {
            // This handle must be gone before removeDatabase, which otherwise finds the connection
            // still in use; hence the inner block.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
    bool open(QString* error) const
    {
        if (!m_open && error)
            *error = m_error;
        return m_open;
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};
} // namespace

// Changes no mark in memory and sends no signal; after a success the new marks still have to be
// brought in, for instance by takeNotes.
bool BookTable::writeNotesApart(const std::vector<NoteChange>& changes, QString* error,
                                std::vector<int>* changed, const std::atomic<bool>* cancel,
                                std::atomic<int>* done) const
{
    if (changes.empty())
        return true;
    if (refuseWhenDamaged(error))
        return false;
    const OwnConnection connection(m_path);
    if (!connection.open(error))
        return false;
    // Declared after `connection`, so it is destroyed first, as removeDatabase needs.
    QSqlDatabase db = connection.db();
    return writeChanges(db, changes, error, changed, cancel, done);
}

// Rows without a mark in `marks` keep their old one. Marks carry no text, so cached notes are
// dropped too.
void BookTable::takeNotes(const std::vector<NoteMark>& marks)
{
    for (const NoteMark& mark : marks)
        setMark(mark);
    forgetCachedNotes();
    Q_EMIT m_events.notesWritten(-1);
}

// `stored` is filled for Changed alone. Memory then keeps the old hash, so the same call conflicts
// again until the stored note is adopted.
BookTable::NoteWrite BookTable::writeNoteIfUnchanged(int index, const std::optional<QString>& note,
                                                     std::optional<QString>* stored, QString* error)
{
    if (refuseWhenDamaged(error))
        return NoteWrite::Failed;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!handle()) {
        if (error)
            *error = QStringLiteral("the book file is not open");
        return NoteWrite::Failed;
    }
    QSqlQuery query(db);
    // One statement compares and writes, so that no other write can come in between; the note
    // last read is known by its hash alone.
    query.prepare(QStringLiteral("UPDATE tblMain SET note = ? WHERE ") + rowKey() +
                  QStringLiteral(" AND velmora_note_hash(note) = ?"));
    bindNoteUpdate(query, index, note);
    // Bound last, after the note and the row key. The hash function is not built into SQLite, so
    // this statement needs a connection on which it is registered.
    query.addBindValue(qint64(m_noteHashes[size_t(index)]));
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return NoteWrite::Failed;
    }
    if (query.numRowsAffected() == 1) {
        setNote(index, note);
        Q_EMIT m_events.notesWritten(index);
        return NoteWrite::Written;
    }
    // No row was hit: either the hash differs or the row is gone, and reading it back decides
    // which.
    QSqlQuery read(db);
    read.prepare(QStringLiteral("SELECT note FROM tblMain WHERE ") + rowKey());
    bindRowKey(read, index);
    if (!read.exec()) {
        if (error)
            *error = read.lastError().text();
        return NoteWrite::Failed;
    }
    if (!read.next()) {
        if (error)
            *error = QCoreApplication::translate("velmora::BookTable",
                                                 "the paragraph is no longer in the book file");
        return NoteWrite::Gone;
    }
    const std::optional<QString> now =
        read.isNull(0) ? std::nullopt : std::optional(read.value(0).toString());
    if (sameNote(now, note)) { // the other program wrote the very same text
        // Takes the stored value rather than `note`, as one may be Null where the other is empty.
        setNote(index, now);
        Q_EMIT m_events.notesWritten(index);
        return NoteWrite::Written;
    }
    if (stored)
        *stored = now;
    return NoteWrite::Changed;
}

void BookTable::adoptNote(int index, const std::optional<QString>& note)
{
    const NoteMark mark = NoteMark::of(index, note);
    const auto i = size_t(index);
    // The Null flag is compared besides the hash, so a change from Null to empty text is signalled
    // as well.
    const bool same = mark.null == !(m_noteFlags[i] & kNoteNotNull) && mark.hash == m_noteHashes[i];
    setNote(index, note);
    if (!same)
        Q_EMIT m_events.notesWritten(index);
}

bool BookTable::reloadNotes(QString* error)
{
    std::vector<NoteMark> marks;
    // Null notes are asked for too; without them a note removed by another program would keep its
    // old mark.
    NoteStream notes(*this, {.withNull = true});
    notes.keepMarks(&marks);
    while (notes.next()) {
    }
    // The loop ends on an error as well as at the end of the rows, so this comes before any mark
    // is taken.
    if (!notes.error().isEmpty()) {
        if (error)
            *error = notes.error();
        return false;
    }
    takeNotes(marks);
    return true;
}

void BookTable::rereadNote(int index)
{
    std::optional<std::string> utf8;
    if (!readNote(index, &utf8)) {
        // The note cannot be shown as stored, so none is: a note typed in its place must not
        // replace the stored one unasked, and is compared with one that never was.
        if (m_noteFlags[size_t(index)] & kNoteNotNull) {
            // The inverted hash differs from that of an empty note, and the not-Null flag stays
            // set, so writeNoteIfUnchanged reports a conflict instead of overwriting the
            // unreadable text.
            m_noteHashes[size_t(index)] = ~NoteMark::hashOf({});
            cacheNote(index, std::nullopt);
        }
        return;
    }
    // The length is passed along, so a note containing a zero byte is not cut short.
    adoptNote(index, utf8 ? std::optional(QString::fromUtf8(utf8->data(), qsizetype(utf8->size())))
                          : std::nullopt);
}

} // namespace velmora
