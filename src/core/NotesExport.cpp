#include "HighlightImport.h"
#include "NotesFile.h"
#include "NotesRecords.h"
#include "SafeFile.h"

#include <QCoreApplication>
#include <climits>

namespace velmora
{

namespace
{
// What an export writes: its head, then the records of stretch after stretch of notes, with the
// highlights among them where the book has any.
class NotesWriter
{
public:
    NotesWriter(const BookTable& table, bool csv, const std::vector<Highlight>& highlights)
        : m_table(table), m_csv(csv), m_marks(highlightEntries(table, highlights))
    {
    }

    // Everything into the file, not yet committed; why says what failed.
    WorkEnd write(SafeFile& file, const QString& bookTitle, const QDate& date,
                  WorkProgress* progress, QString* why)
    {
        if (!file.open() || !file.write(head(bookTitle, date)))
            return failed(file.error(), why);
        // One read of the file from the first row to the last, so that what is written is the
        // notes as they stood at one moment.
        NoteStream notes(m_table, {.ownConnection = true});
        for (bool more = true; more;) {
            if (progress && progress->isCancelled())
                return WorkEnd::Cancelled;
            const int before = notes.count();
            const std::vector<NoteEntry> entries = collectNotes(m_table, notes, kStretch);
            more = notes.count() - before == int(kStretch);
            if (!notes.error().isEmpty())
                return failed(
                    QCoreApplication::translate("velmora::NotesFile",
                                                "the notes could not be read from the book: %1")
                        .arg(notes.error()),
                    why);
            m_notes += int(entries.size());
            // The highlights up to the last row read go with this stretch; later notes lie past.
            if (!file.write(stretch(entries, more ? notes.index() + 1 : INT_MAX)))
                return failed(file.error(), why);
            if (progress)
                progress->done.store(more ? notes.count() : progress->total.load(),
                                     std::memory_order_relaxed);
        }
        // The highlights after the last note.
        if (!file.write(stretch({}, INT_MAX)))
            return failed(file.error(), why);
        return WorkEnd::Done;
    }

    int notes() const { return m_notes; }
    int highlights() const { return int(m_marks.size()); }

private:
    // A stretch of notes is made and written at a time, so that the whole file is never held.
    static constexpr size_t kStretch = 2000;

    static WorkEnd failed(const QString& reason, QString* why)
    {
        *why = reason;
        return WorkEnd::Failed;
    }

    QByteArray head(const QString& bookTitle, const QDate& date) const
    {
        if (!m_csv)
            return markdownHead(bookTitle, date).toUtf8();
        return m_marks.empty() ? notesCsvHead().toUtf8() : highlightCsvHeader();
    }

    // The notes, and the highlights not yet written that lie before the row below.
    QByteArray stretch(const std::vector<NoteEntry>& notes, int below)
    {
        const bool kinds = !m_marks.empty();
        const std::vector<NoteEntry> entries =
            kinds ? interleave(notes, m_marks, m_next, below) : notes;
        return (m_csv ? csvRecords(entries, kinds) : markdownNotes(entries, m_section)).toUtf8();
    }

    const BookTable& m_table;
    bool m_csv;
    std::vector<NoteEntry> m_marks;
    size_t m_next = 0;
    std::optional<QString> m_section; // the one the last stretch ended in
    int m_notes = 0;
};
} // namespace

WorkEnd writeNotesFile(const QString& path, NotesFormat format, const BookTable& table,
                       const QString& bookTitle, const QDate& date, WorkProgress* progress,
                       int* written, QString* error, const std::vector<Highlight>& highlights,
                       int* highlightsWritten)
{
    if (progress)
        progress->total.store(table.noteCount(), std::memory_order_relaxed);
    SafeFile file(path);
    NotesWriter out(table, format == NotesFormat::Csv, highlights);
    QString why;
    WorkEnd end = out.write(file, bookTitle, date, progress, &why);
    // Past this point the new file takes the old one's place.
    if (end == WorkEnd::Done && progress && progress->isCancelled())
        end = WorkEnd::Cancelled;
    if (end == WorkEnd::Done && !file.commit()) {
        why = file.error();
        end = WorkEnd::Failed;
    }
    if (end != WorkEnd::Done) {
        file.cancel();
        if (end == WorkEnd::Failed && error)
            *error = why;
        return end;
    }
    if (written)
        *written = out.notes();
    if (highlightsWritten)
        *highlightsWritten = out.highlights();
    return WorkEnd::Done;
}

} // namespace velmora
