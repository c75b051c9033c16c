#pragma once

#include "BookTable.h"

#include <QAbstractTableModel>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora
{

// The paragraphs of a book that have a note, in book order, narrowed by a filter: one line
// each with page, section, the paragraph's beginning and the note's. The list is the rows'
// numbers alone; a line's texts are made when it is drawn. The filter runs in slices, so that
// a large book's list fills while the window takes its events.
class NotesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { PageColumn, SectionColumn, ParagraphColumn, NoteColumn, ColumnCount };
    // The paragraph's ID, in every column.
    static constexpr int IdRole = Qt::UserRole;

    explicit NotesModel(std::shared_ptr<const BookTable> table, QObject* parent = nullptr);

    // Starts the list over for this filter (case-folded; empty lists every note).
    void setFilter(const std::string& folded);
    // Adds to the list what the filter finds within about this long; true when it is complete.
    bool advance(std::chrono::microseconds budget);
    bool isFilling() const { return !m_done; }
    // The table row of a line, and the line of a table row (-1 when it is not listed).
    int tableRow(int line) const { return m_rows[size_t(line)]; }
    int lineOf(int tableRow) const;
    // A row's note was written: its line comes, goes or is drawn anew; -1 starts the list over.
    void noteWritten(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Whether the row is listed: its note holds more than blanks and the filter finds it there
    // or in the paragraph or its section (the note is read from the file for this).
    bool matches(int index) const;
    bool paragraphMatches(int index) const;
    bool noteMatches(std::string_view note) const;
    // The rows of the next slice that are listed: without a filter from the rows' marks, with one
    // from the notes read from the file in table order.
    std::vector<int> listSlice(std::chrono::microseconds budget);
    std::vector<int> findSlice(std::chrono::microseconds budget);
    void startOver(const std::string& folded, bool narrowing);

    std::shared_ptr<const BookTable> m_table;
    std::string m_filter;
    std::vector<int> m_rows; // the lines' table rows, ascending
    // What the filter still has to look at: table rows from m_next on, or, when the filter
    // narrows the one before it, the rows of m_candidates from m_next on.
    bool m_narrowing = false;
    std::vector<int> m_candidates;
    size_t m_next = 0;
    bool m_done = true;
    mutable std::string m_scratch;
};

} // namespace velmora
