/*
 * Merges two ascending lists into one table, the rows with notes in m_rows and the highlights in
 * m_shownMarks, and works out a line's place by binary search instead of storing it. setFilter
 * empties both lists; advance then has to be called until it returns true, each call weighing
 * another slice of rows and the highlights before the point reached. noteWritten and setHighlights
 * may come in between: they correct what is already listed and leave the rest to later slices.
 */
#include "NotesModel.h"

#include "Folding.h"
#include "NotesFile.h"

#include <QColor>
#include <QElapsedTimer>
#include <algorithm>
#include <climits>
#include <optional>

namespace velmora
{

namespace
{
constexpr int kShown = 70; // characters of paragraph and note in the list

} // namespace

NotesModel::NotesModel(std::shared_ptr<const BookTable> table, QObject* parent)
    : QAbstractTableModel(parent), m_table(std::move(table))
{
    setFilter({});
}

void NotesModel::setFilter(const std::string& folded)
{
    // A filter that only adds to the one before finds among its lines, once those are complete.
    const std::string& before = m_match.text();
    // Once "sea" is complete, "seal" need only look at the rows "sea" listed. An unfinished list
    // could lack rows that belong to the new one.
    startOver(folded, m_done && !before.empty() && folded.find(before) != std::string::npos);
}

void NotesModel::startOver(std::string folded, bool narrowing)
{
    beginResetModel();
    // Taken before m_rows is emptied: the old list becomes the rows to look at.
    if (narrowing)
        m_candidates = std::move(m_rows);
    else
        m_candidates.clear();
    m_narrowing = narrowing;
    m_rows.clear();
    m_shownMarks.clear();
    // m_marks stays as it is; its highlights are weighed against the new filter from the first one
    // on.
    m_nextMark = 0;
    m_match = NoteFilter(std::move(folded));
    m_rewritten.clear();
    m_hunt.reset();
    if (m_table && !m_match.text().empty())
        m_hunt = std::make_unique<NoteHunt>(m_table, m_match,
                                            narrowing ? m_candidates : std::vector<int>());
    m_next = 0;
    m_done = !m_table;
    endResetModel();
}

bool NotesModel::matches(int index) const
{
    // A row without note text stays out even when its paragraph holds the filter.
    if (!m_table->hasNoteText(index))
        return false;
    if (m_match.text().empty())
        return true;
    return paragraphMatches(index) || noteMatchesNow(index);
}

bool NotesModel::paragraphMatches(int index) const
{
    return m_match.paragraph(*m_table, index);
}

bool NotesModel::noteMatchesNow(int index) const
{
    const std::optional<QString> note = m_table->note(index);
    if (!note)
        return false;
    // Named so that the bytes outlive the view handed to the filter.
    const QByteArray utf8 = note->toUtf8();
    return m_match.note(std::string_view(utf8.constData(), size_t(utf8.size())), m_scratch);
}

std::optional<bool> NotesModel::noteHolds(int index, NoteHunt::Clock::time_point until) const
{
    // Rows in m_rewritten changed after the hunt set out, so its answer for them may be stale.
    if (!m_hunt || m_rewritten.count(index) != 0)
        return noteMatchesNow(index);
    return m_hunt->noteHolds(index, until);
}

bool NotesModel::advance(std::chrono::microseconds budget)
{
    if (m_done)
        return true;
    const size_t end = m_narrowing ? m_candidates.size() : size_t(m_table->size());
    const std::vector<int> found = m_match.text().empty() ? listSlice(budget) : findSlice(budget);
    m_done = m_next >= end;

    // What is found lies past every line listed, the highlights up to where the notes got.
    std::vector<size_t> marks;
    // When done, the limit is INT_MAX so that highlights behind the last note come in too.
    weighMarks(m_done ? INT_MAX : frontier(), marks);
    if (!found.empty() || !marks.empty()) {
        const int first = rowCount();
        beginInsertRows({}, first, first + int(found.size() + marks.size()) - 1);
        m_rows.insert(m_rows.end(), found.begin(), found.end());
        m_shownMarks.insert(m_shownMarks.end(), marks.begin(), marks.end());
        endInsertRows();
    }
    if (m_done) {
        // From here on noteWritten asks matches directly, so the helpers of the filling can go.
        m_candidates = {};
        m_hunt.reset();
        m_rewritten.clear();
    }
    return m_done;
}

std::vector<int> NotesModel::listSlice(std::chrono::microseconds budget)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 limit = qint64(budget.count()) * 1000;
    const size_t end = m_narrowing ? m_candidates.size() : size_t(m_table->size());
    std::vector<int> found;
    while (m_next < end) {
        const int index = m_narrowing ? m_candidates[m_next] : int(m_next);
        ++m_next;
        if (matches(index))
            found.push_back(index);
        // The clock is read only when m_next is a multiple of 256, so even a budget of zero makes
        // headway: from row 0 it stops at 256, or where the rows end.
        if ((m_next & 255) == 0 && timer.nsecsElapsed() > limit)
            break;
    }
    return found;
}

std::vector<int> NotesModel::findSlice(std::chrono::microseconds budget)
{
    const NoteHunt::Clock::time_point until = NoteHunt::Clock::now() + budget;
    const size_t end = m_narrowing ? m_candidates.size() : size_t(m_table->size());
    std::vector<int> found;
    // A note need not be read where the paragraph or its section holds the filter; the others
    // the hunt weighs ahead of the list.
    while (m_next < end) {
        const int index = m_narrowing ? m_candidates[m_next] : int(m_next);
        if (m_table->hasNoteText(index)) {
            const std::optional<bool> listed =
                paragraphMatches(index) ? std::optional(true) : noteHolds(index, until);
            // Where the hunt has yet to get, the next slice asks again.
            if (!listed)
                break;
            if (*listed)
                found.push_back(index);
        }
        // Not reached for a row still without an answer: m_next stays on it, which also holds back
        // the highlights from that row on.
        ++m_next;
        if ((m_next & 255) == 0 && NoteHunt::Clock::now() > until)
            break;
    }
    return found;
}

int NotesModel::lineOf(int tableRow) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), tableRow);
    if (it != m_rows.end() && *it == tableRow)
        return noteLine(size_t(it - m_rows.begin()));
    const auto mark = std::lower_bound(m_shownMarks.begin(), m_shownMarks.end(), tableRow,
                                       [this](size_t i, int row) { return m_marks[i].row < row; });
    if (mark != m_shownMarks.end() && m_marks[*mark].row == tableRow)
        return markLine(size_t(mark - m_shownMarks.begin()));
    return -1;
}

void NotesModel::noteWritten(int index)
{
    if (!m_table)
        return;
    if (index < 0) {
        // startOver takes its text by value, which matters here because it replaces the m_match
        // this text belongs to.
        startOver(m_match.text(), false);
        return;
    }
    // A row the filter has yet to reach is weighed when it gets there.
    if (!m_done) {
        if (!m_narrowing) {
            if (size_t(index) >= m_next) {
                m_rewritten.insert(index);
                return;
            }
        } else if (m_next == 0 || index > m_candidates[m_next - 1]) {
            const auto from = m_candidates.begin() + std::ptrdiff_t(m_next);
            const auto it = std::lower_bound(from, m_candidates.end(), index);
            // A row the earlier filter left out may match now that its note has changed, so it
            // joins the candidates in order. With candidates 4, 9 and 20 and m_next at 1, row 12
            // goes between 9 and 20.
            if (it == m_candidates.end() || *it != index)
                m_candidates.insert(it, index);
            m_rewritten.insert(index);
            return;
        }
    }
    const bool listed = matches(index);
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), index);
    // marksBefore counts the highlights of earlier rows only, so the note lands before those of
    // its own paragraph.
    const int line = int(it - m_rows.begin()) + marksBefore(index);
    const bool present = it != m_rows.end() && *it == index;
    if (listed && present) {
        Q_EMIT dataChanged(this->index(line, 0), this->index(line, ColumnCount - 1));
    } else if (listed) {
        beginInsertRows({}, line, line);
        m_rows.insert(it, index);
        endInsertRows();
    } else if (present) {
        beginRemoveRows({}, line, line);
        m_rows.erase(it);
        endRemoveRows();
    }
}

int NotesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size() + m_shownMarks.size());
}

int NotesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NotesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    size_t shown = 0;
    const std::optional<size_t> note = noteOfLine(index.row(), &shown);
    if (!note)
        return markData(m_marks[m_shownMarks[shown]], index.column(), role);
    const int row = m_rows[*note];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case PageColumn:
            return QString::number(m_table->page(row));
        case SectionColumn:
            return m_table->roman(row).value_or(QString()).trimmed();
        case ParagraphColumn:
            return beginningOf(m_table->body(row), kShown);
        default:
            return beginningOf(m_table->note(row).value_or(QString()), kShown);
        }
    case Qt::ToolTipRole:
        if (index.column() == NoteColumn)
            return m_table->note(row).value_or(QString()).trimmed();
        return {};
    case IdRole:
        return m_table->id(row);
    case Qt::TextAlignmentRole:
        if (index.column() == PageColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant NotesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order follows Column, whose values index this array; QT_TR_NOOP only marks the words,
    // and tr translates them when asked.
    static const char* const names[] = {QT_TR_NOOP("Page"), QT_TR_NOOP("Section"),
                                        QT_TR_NOOP("Paragraph"), QT_TR_NOOP("Note")};
    return section >= 0 && section < ColumnCount ? tr(names[section]) : QVariant();
}

int NotesModel::marksBefore(int row) const
{
    return int(std::lower_bound(m_shownMarks.begin(), m_shownMarks.end(), row,
                                [this](size_t i, int r) { return m_marks[i].row < r; }) -
               m_shownMarks.begin());
}

int NotesModel::noteLine(size_t note) const
{
    return int(note) + marksBefore(m_rows[note]);
}

int NotesModel::markLine(size_t shown) const
{
    const int row = m_marks[m_shownMarks[shown]].row;
    return int(shown) + int(std::upper_bound(m_rows.begin(), m_rows.end(), row) - m_rows.begin());
}

std::optional<size_t> NotesModel::noteOfLine(int line, size_t* shown) const
{
    // The notes whose lines come before this one; the line is a note's or the highlight after
    // that many notes.
    size_t low = 0;
    size_t high = m_rows.size();
    // noteLine rises from each note to the next, which makes the halving valid.
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (noteLine(mid) < line)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < m_rows.size() && noteLine(low) == line)
        return low;
    if (shown)
        *shown = size_t(line) - low;
    return std::nullopt;
}

int NotesModel::tableRow(int line) const
{
    size_t shown = 0;
    const std::optional<size_t> note = noteOfLine(line, &shown);
    return note ? m_rows[*note] : m_marks[m_shownMarks[shown]].row;
}

std::optional<Highlight> NotesModel::highlightAt(int line) const
{
    size_t shown = 0;
    // The range is checked first, as noteOfLine would turn a line outside the list into a place
    // m_shownMarks does not have.
    if (line < 0 || line >= rowCount() || noteOfLine(line, &shown))
        return std::nullopt;
    return m_marks[m_shownMarks[shown]].highlight;
}

// The first table row still to be weighed; highlights before it may be listed. When narrowing it
// is the next candidate: candidates 4, 9 and 20 with m_next at 1 give 9.
int NotesModel::frontier() const
{
    if (!m_narrowing)
        return int(m_next);
    return m_next < m_candidates.size() ? m_candidates[m_next] : INT_MAX;
}

bool NotesModel::matchesMark(const Mark& mark) const
{
    if (m_match.text().empty())
        return true;
    const Highlight& h = mark.highlight;
    // The words on one line, as the list shows them.
    const QString words = m_table->body(mark.row).mid(h.start, h.length).simplified();
    // A highlight is listed for its words, its colour's name or its paragraph; a match in the
    // paragraph's note alone does not list it.
    return foldForMatch(words).find(m_match.text()) != std::string::npos ||
           foldForMatch(colourName(h.colour)).find(m_match.text()) != std::string::npos ||
           paragraphMatches(mark.row);
}

void NotesModel::weighMarks(int below, std::vector<size_t>& found)
{
    // m_nextMark also passes the highlights that fail, so none is weighed twice until it is reset.
    // Stopping at the first row out of reach relies on m_marks being sorted.
    for (; m_nextMark < m_marks.size() && m_marks[m_nextMark].row < below; ++m_nextMark) {
        if (matchesMark(m_marks[m_nextMark]))
            found.push_back(m_nextMark);
    }
}

void NotesModel::setHighlights(const std::vector<Highlight>& highlights)
{
    if (!m_table)
        return;
    // Out go the lines of the old ones, in come those of the new that the filter has reached.
    while (!m_shownMarks.empty()) {
        // Taken from the back and one at a time: notes can lie between highlights, and the places
        // of the remaining ones stay valid.
        const int line = markLine(m_shownMarks.size() - 1);
        beginRemoveRows({}, line, line);
        m_shownMarks.pop_back();
        endRemoveRows();
    }
    // Cleared only now, as markLine above still reads the rows from m_marks.
    m_marks.clear();
    for (const Highlight& h : highlights) {
        const int row = m_table->indexOfId(h.id);
        if (row >= 0)
            m_marks.push_back({row, h});
    }
    // weighMarks and the binary searches need this order; the start puts highlights within one
    // paragraph in reading order.
    std::sort(m_marks.begin(), m_marks.end(), [](const Mark& a, const Mark& b) {
        return a.row != b.row ? a.row < b.row : a.highlight.start < b.highlight.start;
    });
    m_nextMark = 0;
    std::vector<size_t> found;
    weighMarks(m_done ? INT_MAX : frontier(), found);
    for (const size_t mark : found) {
        // Worked out before the push, so size() is the number of highlights ahead of this one.
        const int line =
            int(m_shownMarks.size()) +
            int(std::upper_bound(m_rows.begin(), m_rows.end(), m_marks[mark].row) - m_rows.begin());
        beginInsertRows({}, line, line);
        m_shownMarks.push_back(mark);
        endInsertRows();
    }
}

QVariant NotesModel::markData(const Mark& mark, int column, int role) const
{
    // Indexed by the colour's number, so the order here has to follow that of the colour values.
    static const char* const colours[] = {QT_TR_NOOP("yellow"), QT_TR_NOOP("green"),
                                          QT_TR_NOOP("blue"), QT_TR_NOOP("pink")};
    const Highlight& h = mark.highlight;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (column) {
        case PageColumn:
            return QString::number(m_table->page(mark.row));
        case SectionColumn:
            return m_table->roman(mark.row).value_or(QString()).trimmed();
        case ParagraphColumn:
            return beginningOf(m_table->body(mark.row), kShown);
        default:
            // Both texts go in with one arg call, so a %1 or %2 within the highlighted words stays
            // as it is.
            return tr("Highlight, %1: %2")
                .arg(tr(colours[int(h.colour)]),
                     beginningOf(m_table->body(mark.row).mid(h.start, h.length), kShown));
        }
    case Qt::ToolTipRole:
        if (column == NoteColumn)
            return m_table->body(mark.row).mid(h.start, h.length).simplified();
        return {};
    case Qt::DecorationRole:
        if (column == NoteColumn) {
            const quint32 bgr = colourRgb(h.colour);
            // The lowest byte is red: 0x0080FFC0 gives red 192, green 255 and blue 128.
            return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        }
        return {};
    case IdRole:
        return h.id;
    case Qt::TextAlignmentRole:
        if (column == PageColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

} // namespace velmora
