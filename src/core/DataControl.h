#pragma once

#include "BookTable.h"
#include "Criterion.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora
{

// The note box bound to column note of the current row, as the cursor sees it: whatever shows
// the note (a text box in the program, a plain object in tests) implements this.
class BoundNote
{
public:
    virtual ~BoundNote() = default;
    // The text as typed, with '\n' line breaks.
    virtual QString text() const = 0;
    // Shows a row's note and clears the changed mark.
    virtual void show(const QString& text) = 0;
    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;
};

// What to do with a note being written when another program changed the stored one meanwhile.
enum class NoteConflict { KeepMine, KeepOther, KeepBoth };
// Given the text typed and the one now stored (both with '\n' line breaks).
using NoteConflictResolver = std::function<NoteConflict(const QString& mine, const QString& other)>;

// Opaque token of a row, valid within the record set it was taken from.
struct RowBookmark {
    qint64 id = 0;
    bool valid = false;
    bool operator==(const RowBookmark&) const = default;
};

// A record cursor over the rows that a record source yields from the book file: what the
// reading windows move, and whose every move raises repositioned() before it returns.
class DataControl : public QObject
{
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& path);

    // Reads back "tblMain" or the text form of the query last set.
    QString RecordSource() const { return m_source.toString(); }
    const velmora::RecordSource& recordSource() const { return m_source; }
    void setRecordSource(const velmora::RecordSource& source);

    // Opens the set anew; false (with lastError()) when the file cannot be read.
    bool Refresh();
    // Opens the whole book at the row with ID place (at its first row without one, or when it
    // has no such row) having read only the rows of the first page: up to `rows` from there
    // (none: the whole book first). The rest is read on workers meanwhile, and wholeSetRead()
    // tells when it is in (at once when it was read already). False, with lastError(), when the
    // file cannot be read.
    bool openAtPlace(std::optional<qint64> place, int rows);
    // Waits (under the hourglass) until the whole book is read after openAtPlace, and takes it
    // as the record set with the same current row. Everything but the current row and the
    // page's rows (rowsAhead) waits for it first, so that it answers as once it is read.
    void waitUntilRead() const;
    // Starts reading the rest of the book after openAtPlace, once the first page is shown (by
    // itself a moment after the open).
    void startReading();
    bool isOpen() const { return m_table != nullptr; }
    // What is wrong with the open book file (empty when it is whole); a damaged one is read only.
    QString damage() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Moves rows on (back when negative) from the current row; beyond either end of the set the
    // cursor stands at EOF or BOF. Move(0) stays and notifies, as any move does.
    void Move(int rows);

    void FindFirst(const Criterion& criterion);
    void FindLast(const Criterion& criterion);
    void FindNext(const Criterion& criterion);
    void FindPrevious(const Criterion& criterion);
    // Text forms ("page = 12"); a text that is not a criterion is a failed find.
    void FindFirst(const QString& criterion);
    void FindLast(const QString& criterion);
    void FindNext(const QString& criterion);
    void FindPrevious(const QString& criterion);

    // The outcome of a find that looked elsewhere and matched nothing: NoMatch() and
    // repositioned(true), as a Find that matched nothing gives them; the cursor stays.
    void reportNoMatch();

    // How many pages after the one asked for findPage tries when that one has no paragraph.
    static constexpr int kPageLookAhead = 10;
    // Makes current the first row of printed page `page`, or else of the first of the next
    // kPageLookAhead pages that has one, and raises repositioned() once. When none of them has a
    // row nothing moves and nothing is raised (NoMatch() is then true). False when it did not land.
    bool findPage(double page);

    bool NoMatch() const { return m_noMatch; }
    // EOF and BOF are macros of <cstdio>, hence the spelling. The first page read stands on a row.
    bool Eof() const { return m_first.rows.empty() && m_pos >= int(m_rows.size()); }
    bool Bof() const { return m_first.rows.empty() && (m_pos < 0 || m_rows.empty()); }
    bool hasCurrentRow() const { return !Eof() && !Bof(); }

    RowBookmark Bookmark() const;
    // Makes the bookmarked row current; false when it is not in the set.
    bool setBookmark(const RowBookmark& bookmark);

    // A column of the current row, by name without regard to case; Null is an invalid
    // QVariant with a type, no current row a default-constructed one.
    QVariant Fields(const QString& name) const;
    // A copy of the current row (its body made on demand), nullopt when there is none.
    std::optional<BookRow> currentRow() const;
    // A copy of the row at a position of the set (0-based), read without moving the cursor, so
    // that the rows after the current one can be shown; nullopt outside the set. Its note is
    // left out (nullopt), as reading it is a read of the file: table()->note() reads it.
    std::optional<BookRow> rowAt(int pos) const;
    // The current row and up to count - 1 rows after it: the rows of the page shown, which need
    // not wait for the whole book.
    std::vector<BookRow> rowsAhead(int count) const;
    int RecordCount() const;
    // The table and the record set's rows (table indices, ascending), for windows that list
    // them; nothing before the set first opens.
    std::shared_ptr<const BookTable> table() const;
    const std::vector<int>& rows() const;
    // Position in the record set (0-based), for benchmarks and tests.
    int position() const;

    QString lastError() const { return m_lastError; }

    // The bound note: shows column note of the current row; a changed text is written to the
    // row before the cursor leaves it. A failed write keeps the text in the box, cancels the
    // move and raises noteNotSaved(). The note must outlive the binding (bind nullptr to end it).
    void bindNote(BoundNote* note);
    // Writes a changed bound note now; false (after noteNotSaved()) when it could not be written.
    bool commitNote();
    // As commitNote, but returns the reason instead of raising noteNotSaved().
    bool commitNote(QString* error);
    // Writes several rows' notes in one transaction (all or none) and shows the current row's
    // note as now stored; the bound note must have been committed first. Rows another program
    // changed against a change's expected note go to changed (BookTable::writeNotes).
    bool writeNotes(const std::vector<NoteChange>& changes, QString* error,
                    std::vector<int>* changed = nullptr);
    // Takes every note from the file again after they were rewritten behind the cursor (a
    // restore); the bound note shows the current row's and the cursor repositions in place.
    void reloadNotes();
    // The same with the marks of notes read from the file elsewhere (on another thread), and of
    // changes written over them there (BookTable::takeNotes).
    void takeNotes(const std::vector<NoteMark>& marks);
    // Asked before a write when the stored note is no longer the one shown on entering the row;
    // without one, both are kept, so that nothing is overwritten unasked.
    void setNoteConflictResolver(NoteConflictResolver resolver)
    {
        m_resolver = std::move(resolver);
    }

Q_SIGNALS:
    // noMatch is true only when a Find that matched nothing raised it.
    void repositioned(bool noMatch);
    // A changed note could not be written before a move, which was refused; reason says why.
    void noteNotSaved(const QString& reason);
    // A changed note was written to the book.
    void noteSaved();
    // Another program removed the current row from the book file while its note was being
    // written; the move goes on, so whoever hears this keeps the note. paragraph is the row's
    // body, note the text typed ('\n' line breaks).
    void noteOrphaned(qint64 id, const QString& paragraph, const QString& note);
    // The whole book is in after openAtPlace (damage() is known), or could not be read: error
    // says why, and the set is empty.
    void wholeSetRead(const QString& error);

private:
    enum class Direction { First, Last, Next, Previous };
    void find(Direction direction, const Criterion& criterion);
    // The position a find in this direction lands on, or -1; the cursor stays.
    int search(Direction direction, const Criterion& criterion) const;
    // Makes the found position current and notifies; false when the bound note kept it there.
    bool land(int found);
    void findText(Direction direction, const QString& criterion);
    // Asks the reader which note to keep when another program changed the stored one, and
    // writes that; keptOther when the other program's note stays as it is.
    BookTable::NoteWrite resolveConflict(int index, const std::optional<QString>& note,
                                         const std::optional<QString>& stored, QString* why,
                                         bool* keptOther);
    bool leaveRow();
    void moveTo(int pos);
    void showBoundNote();
    void notify(bool noMatch);
    // Takes the whole set in place of the first page's rows (waitUntilRead).
    void takeWholeSet();

    QString m_databaseName;
    velmora::RecordSource m_source;
    std::shared_ptr<BookTable> m_table;
    std::vector<int> m_rows; // table indices, ascending
    int m_pos = 0;
    // After openAtPlace, until the whole book is in: the rows from the current one on, read
    // apart, as the table's indices are not known yet (m_rows is empty meanwhile).
    struct FirstPage {
        std::vector<BookRow> rows;
        bool toEnd = false;           // the rows reach the end of the book
        velmora::RecordSource source; // the set they stand for, whatever is set before it opens
    } m_first;
    QMetaObject::Connection m_reading;
    bool m_noMatch = false;
    QString m_lastError;
    BoundNote* m_note = nullptr;
    NoteConflictResolver m_resolver;
};

} // namespace velmora
