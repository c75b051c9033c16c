/*
 * Keeps a current position within the selected rows of a book and moves it by steps, searches,
 * page or bookmark. m_rows holds table row indexes in ascending order, and m_pos is an index into
 * m_rows, from -1 before the first to the size after the last. Refresh opens the table and makes
 * the selection. A move first saves the bound note through leaveRow, which can refuse it, then
 * sets m_pos, shows the new note and signals repositioned. While m_first holds a row, that row
 * serves as the current one without waiting for the full read.
 */
#include "DataControl.h"
#include "NoteText.h"

#include <algorithm>

namespace velmora
{

namespace
{
// The first position at or after pos whose row matches, or -1. The matcher's candidates let the
// scan leap over rows that cannot match.
int searchForward(const RowMatcher& matcher, const std::vector<int>& rows, int tableSize, int pos)
{
    const int n = int(rows.size());
    while (pos >= 0 && pos < n) {
        const int row = rows[size_t(pos)];
        const int candidate = matcher.nextCandidate(row);
        // Candidates are table rows, not positions, so the end is measured by the table's size.
        if (candidate >= tableSize)
            return -1;
        if (candidate != row) {
            // The candidate may not be among the selected rows, so the scan goes to the first
            // selected row at or after it. With rows 2, 5, 9 and candidate 6 that is position 2,
            // row 9, which is then tested afresh. This needs rows in ascending order.
            pos = int(std::lower_bound(rows.begin(), rows.end(), candidate) - rows.begin());
            continue;
        }
        // A candidate only may match; the full test decides.
        if (matcher.matches(row))
            return pos;
        ++pos;
    }
    return -1;
}

// The last position at or before pos whose row matches, or -1.
int searchBackward(const RowMatcher& matcher, const std::vector<int>& rows, int pos)
{
    const int n = int(rows.size());
    while (pos >= 0 && pos < n) {
        const int row = rows[size_t(pos)];
        // The bound is exclusive, so row + 1 lets the row itself be the candidate.
        const int candidate = matcher.previousCandidate(row + 1);
        if (candidate < 0)
            return -1;
        if (candidate != row) {
            // Goes to the last selected row at or before the candidate: with rows 2, 5, 9 and
            // candidate 6 that is position 1, row 5. If there is none, pos becomes -1 and the loop
            // ends.
            pos = int(std::upper_bound(rows.begin(), rows.end(), candidate) - rows.begin()) - 1;
            continue;
        }
        if (matcher.matches(row))
            return pos;
        --pos;
    }
    return -1;
}

// Stored notes break lines with CR LF and the box with LF alone; commitNote converts the other
// way. A missing note shows as an empty box.
QString noteForBox(const std::optional<QString>& note)
{
    if (!note)
        return {};
    QString text = *note;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl() = default;

void DataControl::setDatabaseName(const QString& path)
{
    m_databaseName = path;
}

void DataControl::setRecordSource(const velmora::RecordSource& source)
{
    // The rows already selected stay as they are until Refresh runs the new source.
    m_source = source;
}

bool DataControl::Refresh()
{
    waitUntilRead();
    // The pending note belongs to the old table, so it is saved before that table is replaced.
    if (!leaveRow())
        return false;
    QString error;
    auto table = BookTable::open(m_databaseName, &error);
    // On failure the old table, rows and position all stay in use.
    if (!table) {
        m_lastError = error;
        return false;
    }
    m_table = std::move(table);
    // m_rows are indexes into m_table, so they must be made anew whenever the table is replaced.
    m_rows = m_table->select(m_source);
    m_noMatch = false;
    moveTo(0);
    return true;
}

void DataControl::MoveFirst()
{
    waitUntilRead();
    if (!leaveRow())
        return;
    moveTo(0);
}

void DataControl::MoveLast()
{
    waitUntilRead();
    if (!leaveRow())
        return;
    // With no rows this passes -1, which moveTo turns into 0.
    moveTo(int(m_rows.size()) - 1);
}

void DataControl::MoveNext()
{
    waitUntilRead();
    // Past the end there is no row to step from. An empty selection is let through, so moveTo
    // still sends its signal.
    if (Eof() && !m_rows.empty()) {
        m_lastError = DataControl::tr("No current record.");
        return;
    }
    if (!leaveRow())
        return;
    moveTo(m_pos + 1);
}

void DataControl::MovePrevious()
{
    waitUntilRead();
    if (Bof() && !m_rows.empty()) {
        m_lastError = DataControl::tr("No current record.");
        return;
    }
    if (!leaveRow())
        return;
    moveTo(m_pos - 1);
}

void DataControl::Move(int rows)
{
    waitUntilRead();
    if (!hasCurrentRow() && !m_rows.empty()) {
        m_lastError = DataControl::tr("No current record.");
        return;
    }
    if (!leaveRow())
        return;
    // moveTo limits the target: from position 3 of 10 rows, Move(20) asks for 23 and ends at 10,
    // after the last row.
    moveTo(m_pos + rows);
}

void DataControl::FindFirst(const Criterion& c)
{
    find(Direction::First, c);
}
void DataControl::FindLast(const Criterion& c)
{
    find(Direction::Last, c);
}
void DataControl::FindNext(const Criterion& c)
{
    find(Direction::Next, c);
}
void DataControl::FindPrevious(const Criterion& c)
{
    find(Direction::Previous, c);
}
void DataControl::FindFirst(const QString& c)
{
    findText(Direction::First, c);
}
void DataControl::FindLast(const QString& c)
{
    findText(Direction::Last, c);
}
void DataControl::FindNext(const QString& c)
{
    findText(Direction::Next, c);
}
void DataControl::FindPrevious(const QString& c)
{
    findText(Direction::Previous, c);
}

void DataControl::findText(Direction direction, const QString& criterion)
{
    QString error;
    if (auto parsed = Criterion::parse(criterion, &error)) {
        find(direction, *parsed);
        return;
    }
    // A criterion that can't be read counts as a search without a match, with the reason in
    // lastError.
    m_lastError = error;
    m_noMatch = true;
    notify(true);
    m_noMatch = true;
}

// Returns a position in m_rows or -1 and moves nothing, so a caller can decide before the current
// row is left.
int DataControl::search(Direction direction, const Criterion& criterion) const
{
    waitUntilRead();
    const int n = int(m_rows.size());
    if (!m_table || n == 0)
        return -1;
    const RowMatcher matcher(*m_table, criterion);
    switch (direction) {
    case Direction::First:
        return searchForward(matcher, m_rows, m_table->size(), 0);
    case Direction::Last:
        return searchBackward(matcher, m_rows, n - 1);
    case Direction::Next:
        // The current row is left out: from position 4 the search starts at 5. It does not wrap
        // round at the end.
        return searchForward(matcher, m_rows, m_table->size(), Bof() ? 0 : m_pos + 1);
    case Direction::Previous:
        return searchBackward(matcher, m_rows, Eof() ? n - 1 : m_pos - 1);
    }
    return -1;
}

void DataControl::find(Direction direction, const Criterion& criterion)
{
    const int found = search(direction, criterion);
    if (found < 0) {
        // A search without a match leaves the position alone and does not save the note.
        reportNoMatch();
        return;
    }
    land(found);
}

void DataControl::reportNoMatch()
{
    m_noMatch = true;
    notify(true);
    m_noMatch = true; // a handler's own moves do not change the outcome
}

bool DataControl::land(int found)
{
    m_noMatch = false;
    // Landing on the current row leaves its note unsaved and the box untouched, but the signal is
    // still sent.
    if (found != m_pos && !leaveRow())
        return false;
    // Compared afresh, since leaveRow can run signal handlers and the conflict resolver, which may
    // have moved the position.
    if (found != m_pos) {
        m_pos = found;
        showBoundNote();
    }
    notify(false);
    // Set again because a handler may have run a search of its own during the signal.
    m_noMatch = false;
    return true;
}

bool DataControl::findPage(double page)
{
    for (int k = 0; k <= kPageLookAhead; ++k) {
        // Tries the page itself, then the following ones up to kPageLookAhead further on, and
        // takes the first that has a row. If page 12 has none and 13 does, it lands on 13.
        const int found = search(Direction::First, Criterion::pageEquals(page + k));
        if (found >= 0)
            return land(found);
    }
    // Only the flag is set here; unlike reportNoMatch, no signal is sent.
    m_noMatch = true;
    return false;
}

RowBookmark DataControl::Bookmark() const
{
    if (!m_first.rows.empty())
        return {m_first.rows.front().id, true};
    if (!hasCurrentRow())
        return {};
    // A bookmark carries the row's ID rather than its position, so it can be looked up after the
    // selection has changed.
    return {m_table->id(m_rows[size_t(m_pos)]), true};
}

bool DataControl::setBookmark(const RowBookmark& bookmark)
{
    waitUntilRead();
    if (!m_table || !bookmark.valid)
        return false;
    const int index = m_table->indexOfId(bookmark.id);
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), index);
    // A row can be in the table but not in the selection: with rows 2, 5, 9 and index 6,
    // lower_bound stops at 9, which differs, so the bookmark is refused.
    if (index < 0 || it == m_rows.end() || *it != index) {
        m_lastError = DataControl::tr("Not a valid bookmark.");
        return false;
    }
    const int pos = int(it - m_rows.begin());
    if (pos != m_pos) {
        if (!leaveRow())
            return false;
        m_pos = pos;
        showBoundNote();
    }
    notify(false);
    return true;
}

std::optional<BookRow> DataControl::currentRow() const
{
    if (!m_first.rows.empty())
        return m_first.rows.front();
    if (!hasCurrentRow())
        return std::nullopt;
    return m_table->row(m_rows[size_t(m_pos)]);
}

std::optional<BookRow> DataControl::rowAt(int pos) const
{
    waitUntilRead();
    // pos counts within the selection, not within the table.
    if (!m_table || pos < 0 || pos >= int(m_rows.size()))
        return std::nullopt;
    return m_table->row(m_rows[size_t(pos)], false);
}

QVariant DataControl::Fields(const QString& name) const
{
    const std::optional<BookRow> row = currentRow();
    const auto column = columnFromName(name);
    if (!row || !column)
        return {};
    // A missing note or roman gives a null string, which is still a valid QVariant; an unknown
    // column or no current row gives an invalid one.
    auto text = [](const std::optional<QString>& value) {
        return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::QString));
    };
    switch (*column) {
    case Column::ID:
        return QVariant(row->id);
    case Column::Page:
        return QVariant(row->page);
    case Column::Body:
        return QVariant(row->body);
    case Column::Note:
        return text(row->note);
    case Column::Roman:
        return text(row->roman);
    }
    return {};
}

void DataControl::bindNote(BoundNote* note)
{
    m_note = note;
    // Until the set first opens the box keeps the window's greeting.
    if (isOpen())
        showBoundNote();
}

// True means the row may be left, not that something was written: an unmodified note, a blank one
// with no row and an orphaned one all give true.
bool DataControl::commitNote(QString* error)
{
    if (!m_note || !m_note->isModified())
        return true;
    // Nothing is written before the book is read and checked.
    waitUntilRead();
    if (!hasCurrentRow()) {
        // A note with no paragraph to go to would be lost without a word; a blank is no note.
        if (isBlankNote(m_note->text()))
            return true;
        const QString why =
            DataControl::tr("no paragraph is shown, so there is none to keep it with");
        m_lastError = DataControl::tr("The note could not be saved: %1").arg(why);
        if (error)
            *error = why;
        return false;
    }
    QString text = m_note->text();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // An emptied box is stored as no note at all rather than as empty text.
    const std::optional<QString> note = text.isEmpty() ? std::nullopt : std::optional(text);
    const int index = m_rows[size_t(m_pos)];
    QString why;
    std::optional<QString> stored;
    auto result = m_table->writeNoteIfUnchanged(index, note, &stored, &why);
    if (result == BookTable::NoteWrite::Changed) {
        bool keptOther = false;
        result = resolveConflict(index, note, stored, &why, &keptOther);
        // The other note was chosen, and resolveConflict has already shown it and sent noteSaved.
        if (keptOther)
            return true;
    }
    if (result == BookTable::NoteWrite::Gone) {
        // The note has no row left to go to; refusing the move would hold the reader on a
        // paragraph that is not there, so the note is handed on and the move goes ahead.
        const QString typed = m_note->text();
        // Cleared before the signal, so a handler that moves does not try to save the same note
        // again.
        m_note->setModified(false);
        Q_EMIT noteOrphaned(m_table->id(index), m_table->row(index).body, typed);
        return true;
    }
    // The note stays marked as modified on failure, so the next attempt to leave the row tries
    // again.
    if (result != BookTable::NoteWrite::Written) {
        // A move refused for this note tells its callers why through lastError().
        m_lastError = DataControl::tr("The note could not be saved: %1").arg(why);
        if (error)
            *error = why;
        return false;
    }
    m_note->setModified(false);
    Q_EMIT noteSaved();
    return true;
}

BookTable::NoteWrite DataControl::resolveConflict(int index, const std::optional<QString>& note,
                                                  const std::optional<QString>& stored,
                                                  QString* why, bool* keptOther)
{
    const QString other = noteForBox(stored);
    // With no resolver set, both texts are kept, so neither is lost unasked.
    const NoteConflict choice =
        m_resolver ? m_resolver(m_note->text(), other) : NoteConflict::KeepBoth;
    if (choice == NoteConflict::KeepOther) {
        m_table->adoptNote(index, stored);
        m_note->show(other);
        Q_EMIT noteSaved();
        *keptOther = true;
        return BookTable::NoteWrite::Written;
    }
    std::optional<QString> kept = note;
    // The other note comes first, then a blank line, then the typed one. If the typed one is empty
    // the other stands alone, and if the other is empty or missing the typed one does.
    if (choice == NoteConflict::KeepBoth && stored && !stored->isEmpty())
        kept = note ? *stored + QStringLiteral("\r\n\r\n") + *note : *stored;
    // The reader has seen the other note now: it is the one to compare with.
    m_table->adoptNote(index, stored);
    // A further change between the two writes comes back as Changed and is reported, so there is
    // no endless retry.
    const BookTable::NoteWrite result = m_table->writeNoteIfUnchanged(index, kept, nullptr, why);
    if (result == BookTable::NoteWrite::Written && choice == NoteConflict::KeepBoth)
        m_note->show(noteForBox(kept));
    else if (result == BookTable::NoteWrite::Changed)
        *why = DataControl::tr("another program keeps changing the note");
    return result;
}

void DataControl::reloadNotes()
{
    waitUntilRead();
    if (!m_table)
        return;
    m_table->reloadNotes(nullptr);
    showBoundNote();
    // The position is the same, but listeners have to learn that notes may have changed.
    notify(false);
}

void DataControl::takeNotes(const std::vector<NoteMark>& marks)
{
    waitUntilRead();
    if (!m_table)
        return;
    m_table->takeNotes(marks);
    showBoundNote();
    notify(false);
}

// Passes a failure on as the noteNotSaved signal; the overload with error leaves the telling to
// its caller.
bool DataControl::commitNote()
{
    QString error;
    if (commitNote(&error))
        return true;
    Q_EMIT noteNotSaved(error);
    return false;
}

bool DataControl::writeNotes(const std::vector<NoteChange>& changes, QString* error,
                             std::vector<int>* changed)
{
    waitUntilRead();
    if (!m_table) {
        if (error)
            *error = DataControl::tr("the book is not open");
        return false;
    }
    if (!m_table->writeNotes(changes, error, changed))
        return false;
    // The note in the box may be among those just written, so it is shown again.
    showBoundNote();
    return true;
}

bool DataControl::leaveRow()
{
    return commitNote();
}

void DataControl::moveTo(int pos)
{
    const int n = int(m_rows.size());
    // Both ends are allowed one step outside the rows: with 3 rows the range is -1 to 3.
    m_pos = std::clamp(pos, -1, n);
    // An empty selection always has position 0, where the clamp alone could leave -1.
    if (n == 0)
        m_pos = 0;
    showBoundNote();
    notify(false);
}

void DataControl::showBoundNote()
{
    if (!m_note)
        return;
    // This row comes from m_first, so neither m_table nor m_rows is touched here.
    if (!m_first.rows.empty()) { // just read
        m_note->show(noteForBox(m_first.rows.front().note));
        return;
    }
    // Another program may have changed the note since the book was read.
    if (hasCurrentRow())
        m_table->rereadNote(m_rows[size_t(m_pos)]);
    // Read after rereadNote, so the box gets the fresh text; without a current row it is emptied.
    m_note->show(hasCurrentRow() ? noteForBox(m_table->note(m_rows[size_t(m_pos)])) : QString());
}

void DataControl::notify(bool noMatch)
{
    // Directly connected handlers run before this returns and may move again, so callers must not
    // count on unchanged state afterwards.
    Q_EMIT repositioned(noMatch);
}

} // namespace velmora
