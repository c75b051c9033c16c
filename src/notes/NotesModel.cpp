#include "NotesModel.h"

#include "Folding.h"
#include "NotesFile.h"

#include <QElapsedTimer>
#include <algorithm>

namespace velmora
{

namespace
{
constexpr int kShown = 70; // characters of paragraph and note in the list

// A note counts when it holds more than blanks, as hasNote() says; this one reads the UTF-8.
bool holdsText(std::string_view note)
{
    for (const char c : note) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
            return static_cast<unsigned char>(c) < 0x80 ||
                   !QString::fromUtf8(note.data(), qsizetype(note.size())).trimmed().isEmpty();
    }
    return false;
}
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
    const std::optional<std::string_view> note = m_table->noteUtf8(index);
    if (!note || !holdsText(*note))
        return false;
    if (m_filter.empty())
        return true;
    m_scratch.clear();
    appendFoldedUtf8(m_scratch, *note);
    if (m_scratch.find(m_filter) != std::string::npos)
        return true;
    if (m_table->foldedBody(index).find(m_filter) != std::string_view::npos)
        return true;
    const std::optional<QString> roman = m_table->roman(index);
    return roman && foldForMatch(roman->trimmed()).find(m_filter) != std::string::npos;
}

bool NotesModel::advance(std::chrono::microseconds budget)
{
    if (m_done)
        return true;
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
    static const char* const names[] = {QT_TR_NOOP("Page"), QT_TR_NOOP("Section"),
                                        QT_TR_NOOP("Paragraph"), QT_TR_NOOP("Note")};
    return section >= 0 && section < ColumnCount ? tr(names[section]) : QVariant();
}

} // namespace velmora
