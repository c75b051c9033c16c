#pragma once

#include "BookTable.h"
#include "Highlights.h"
#include "NoteHunt.h"

#include <QAbstractTableModel>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora
{

// The paragraphs of a book that have a note, in book order, narrowed by a filter: one line
// each with page, section, the paragraph's beginning and the note's. The book's highlights are
// lines too, each after the note of its paragraph, with its colour and words in the note's place.
// The list is the rows' numbers alone; a line's texts are made when it is drawn. The filter runs in
// slices, so that a large book's list fills while the window takes its events.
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
    // The table row of a line, and the line of a table row's note (or, without one, of its first
    // highlight; -1 when neither is listed).
    int tableRow(int line) const;
    int lineOf(int tableRow) const;
    // The book's highlights, which the list follows from now on.
    void setHighlights(const std::vector<Highlight>& highlights);
    // The highlight a line shows, nothing for a note's line.
    std::optional<Highlight> highlightAt(int line) const;
    // Lines of highlights, and whether the book has any.
    int highlightLines() const { return int(m_shownMarks.size()); }
    bool hasHighlights() const { return !m_marks.empty(); }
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
    // Whether the row's note, as the file holds it now, holds the filter.
    bool noteMatchesNow(int index) const;
    // The same from the hunt, for a row whose paragraph does not hold the filter; nothing when
    // the hunt has yet to reach it.
    std::optional<bool> noteHolds(int index, NoteHunt::Clock::time_point until) const;
    // The rows of the next slice that are listed: without a filter from the rows' marks, with one
    // from the notes read from the file in table order.
    std::vector<int> listSlice(std::chrono::microseconds budget);
    std::vector<int> findSlice(std::chrono::microseconds budget);
    struct Mark {
        int row = 0; // the paragraph's table row
        Highlight highlight;
    };
    bool matchesMark(const Mark& mark) const;
    // Lines come in book order, a paragraph's note before its highlights.
    int marksBefore(int row) const;
    int noteLine(size_t note) const;
    int markLine(size_t shown) const;
    // The note (by its place in m_rows) a line shows, or nothing for a highlight's line, whose
    // place in m_shownMarks goes to shown.
    std::optional<size_t> noteOfLine(int line, size_t* shown = nullptr) const;
    // Adds the highlights the filter has not yet weighed that lie before the row to found.
    void weighMarks(int below, std::vector<size_t>& found);
    int frontier() const;
    QVariant markData(const Mark& mark, int column, int role) const;
    void startOver(std::string folded, bool narrowing);

    std::shared_ptr<const BookTable> m_table;
    NoteFilter m_match; // the filter, case-folded
    // Looks ahead in the notes for the filter; the rows written since it set out it cannot know.
    std::unique_ptr<NoteHunt> m_hunt;
    std::set<int> m_rewritten;
    std::vector<int> m_rows; // the table rows of the notes' lines, ascending
    // What the filter still has to look at: table rows from m_next on, or, when the filter
    // narrows the one before it, the rows of m_candidates from m_next on.
    bool m_narrowing = false;
    std::vector<int> m_candidates;
    size_t m_next = 0;
    bool m_done = true;
    mutable std::string m_scratch;
    std::vector<Mark> m_marks;        // every highlight of the book, in book order
    std::vector<size_t> m_shownMarks; // the listed ones, ascending places in m_marks
    size_t m_nextMark = 0;            // those from here on are yet to be weighed
};

} // namespace velmora
