#include "NotesModel.h"

#include "Folding.h"
#include "NoteText.h"
#include "NotesFile.h"

#include <QElapsedTimer>
#include <algorithm>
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
    startOver(folded, m_done && !m_filter.empty() && folded.find(m_filter) != std::string::npos);
}

void NotesModel::startOver(const std::string& folded, bool narrowing)
{
    beginResetModel();
    if (narrowing)
        m_candidates = std::move(m_rows);
    else
        m_candidates.clear();
    m_narrowing = narrowing;
    m_rows.clear();
    m_filter = folded;
    m_next = 0;
    m_done = !m_table;
    endResetModel();
}

bool NotesModel::matches(int index) const
{
    if (!m_table->hasNoteText(index))
        return false;
    if (m_filter.empty())
        return true;
    if (paragraphMatches(index))
        return true;
    const std::optional<QString> note = m_table->note(index);
    if (!note)
        return false;
    const QByteArray utf8 = note->toUtf8();
    return noteMatches(std::string_view(utf8.constData(), size_t(utf8.size())));
}

bool NotesModel::paragraphMatches(int index) const
{
    if (m_table->foldedBody(index).find(m_filter) != std::string_view::npos)
        return true;
    const std::optional<QString> roman = m_table->roman(index);
    return roman && foldForMatch(roman->trimmed()).find(m_filter) != std::string::npos;
}

bool NotesModel::noteMatches(std::string_view note) const
{
    if (!holdsNoteText(note))
        return false;
    m_scratch.clear();
    appendFoldedUtf8(m_scratch, note);
    return m_scratch.find(m_filter) != std::string::npos;
}

bool NotesModel::advance(std::chrono::microseconds budget)
{
    if (m_done)
        return true;
    const size_t end = m_narrowing ? m_candidates.size() : size_t(m_table->size());
    const std::vector<int> found = m_filter.empty() ? listSlice(budget) : findSlice(budget);
    if (!found.empty()) {
        const int first = int(m_rows.size());
        beginInsertRows({}, first, first + int(found.size()) - 1);
        m_rows.insert(m_rows.end(), found.begin(), found.end());
        endInsertRows();
    }
    m_done = m_next >= end;
    if (m_done)
        m_candidates = {};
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
        if ((m_next & 255) == 0 && timer.nsecsElapsed() > limit)
            break;
    }
    return found;
}

std::vector<int> NotesModel::findSlice(std::chrono::microseconds budget)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 limit = qint64(budget.count()) * 1000;
    const size_t end = m_narrowing ? m_candidates.size() : size_t(m_table->size());
    std::vector<int> found;
    // A note need not be read where the paragraph or its section holds the filter; those that
    // must be are read from the file in table order, in one read a slice.
    std::optional<NoteStream> notes;
    bool more = true;
    while (m_next < end) {
        const int index = m_narrowing ? m_candidates[m_next] : int(m_next);
        ++m_next;
        if (!m_table->hasNoteText(index))
            continue;
        if (paragraphMatches(index)) {
            found.push_back(index);
        } else {
            if (!notes) {
                notes.emplace(*m_table, NoteStream::Options{.from = index});
                more = notes->next();
            }
            while (more && notes->index() < index)
                more = notes->next();
            if (more && notes->index() == index && noteMatches(notes->utf8()))
                found.push_back(index);
        }
        if ((m_next & 255) == 0 && timer.nsecsElapsed() > limit)
            break;
    }
    return found;
}

int NotesModel::lineOf(int tableRow) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), tableRow);
    return it != m_rows.end() && *it == tableRow ? int(it - m_rows.begin()) : -1;
}

void NotesModel::noteWritten(int index)
{
    if (!m_table)
        return;
    if (index < 0) {
        startOver(m_filter, false);
        return;
    }
    // A row the filter has yet to reach is weighed when it gets there.
    if (!m_done) {
        if (!m_narrowing) {
            if (size_t(index) >= m_next)
                return;
        } else if (m_next == 0 || index > m_candidates[m_next - 1]) {
            const auto from = m_candidates.begin() + std::ptrdiff_t(m_next);
            const auto it = std::lower_bound(from, m_candidates.end(), index);
            if (it == m_candidates.end() || *it != index)
                m_candidates.insert(it, index);
            return;
        }
    }
    const bool listed = matches(index);
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), index);
    const int line = int(it - m_rows.begin());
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
    return parent.isValid() ? 0 : int(m_rows.size());
}

int NotesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NotesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const int row = m_rows[size_t(index.row())];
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
    static const char* const names[] = {"Page", "Section", "Paragraph", "Note"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

} // namespace velmora
