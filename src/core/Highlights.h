#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QSqlDatabase;

namespace velmora
{

enum class HighlightColour { Yellow, Green, Blue, Pink };
inline constexpr int kHighlightColours = 4;

// "yellow", "green", "blue", "pink": the names the book file and the exports use.
QString colourName(HighlightColour colour);
std::optional<HighlightColour> colourFromName(const QString& name);
// The colour itself, before it is fitted to a page (see pageHighlight in the reader).
quint32 colourRgb(HighlightColour colour);

// A stretch of one paragraph's text; a highlight over several paragraphs is one piece of each,
// all with the same time made.
struct Highlight {
    qint64 key = 0; // the row of tblHighlight; 0 before it is written
    qint64 id = 0;  // the paragraph's ID in tblMain
    int start = 0;  // in the paragraph's body, in UTF-16 units
    int length = 0;
    HighlightColour colour = HighlightColour::Yellow;
    QDateTime made;

    int end() const { return start + length; }
    bool operator==(const Highlight&) const = default;
};

// What is left of the highlights of one paragraph once `piece` is laid over them: pieces it
// covers whole go, pieces it overlaps keep the part outside it, and the new piece is added.
// Sorted by start.
std::vector<Highlight> layOver(const std::vector<Highlight>& existing, const Highlight& piece);

// Tells the windows that show highlights that the store's changed.
class HighlightEvents : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void written();
};

// The highlights of a book file, kept in a table of their own beside tblMain (tblHighlight),
// which the first highlight creates: a book without one reads as before, and tblMain is never
// touched. Every change is one transaction, written at once.
class HighlightStore
{
public:
    explicit HighlightStore(const QString& path);
    ~HighlightStore();
    HighlightStore(const HighlightStore&) = delete;
    HighlightStore& operator=(const HighlightStore&) = delete;

    const QString& path() const { return m_path; }
    // Nothing is written while a reason is set (a damaged book); the writes fail with it.
    void setRefusal(const QString& reason) { m_refusal = reason; }

    // Reads the table again; a book without one has no highlights. The first load of the book a
    // start opens takes what it read ahead (BookTable::readAhead) while the file is unchanged.
    bool load(QString* error);
    // The same, always from the file.
    bool loadFromFile(QString* error);
    // The same after another connection wrote the table (a restore, an import): told as a write.
    bool reload(QString* error);
    // written() follows every change, after the store holds it.
    HighlightEvents* events() const { return m_events.get(); }
    // All of them, by paragraph ID and start.
    const std::vector<Highlight>& all() const { return m_all; }
    std::vector<Highlight> ofParagraph(qint64 id) const;
    // The highlight of the paragraph that holds the offset, if any.
    std::optional<Highlight> at(qint64 id, int offset) const;

    // Lays the given pieces (each of its own paragraph) over what is there, in one transaction.
    // Their time made is moved on past every stored one's where it is not later.
    bool add(const std::vector<Highlight>& given, QString* error);
    // Removes the highlight at the offset and every piece made with it; removed counts the pieces.
    bool removeAt(qint64 id, int offset, QString* error, int* removed = nullptr);
    // Replaces every highlight of the book (a restore, an import), in one transaction.
    bool replaceAll(const std::vector<Highlight>& highlights, QString* error);

    // The table's name, and whether the file holds one.
    static const QString& tableName();
    static bool hasTable(const QString& path);

private:
    bool write(const std::vector<qint64>& gone, const std::vector<Highlight>& added, bool clear,
               QString* error);

    QString m_path;
    QString m_connection;
    QString m_refusal;
    std::vector<Highlight> m_all;
    std::unique_ptr<HighlightEvents> m_events = std::make_unique<HighlightEvents>();
};

// The highlights in a book file; 0 for a book without the table, -1 (with error) when the file
// cannot be read.
int countHighlights(const QString& book, QString* error = nullptr);
// Whether the book's highlights differ from the backup's (a book or backup without the table
// has none); true when either cannot be read.
bool highlightsDiffer(const QString& book, const QString& backup);
// Within a transaction of db, whose schema "backup" is an attached backup of the book: the
// highlights of every paragraph the backup holds become the backup's, those of paragraphs it
// lacks stay. Nothing is written (and no table made) where they are the same already. The
// number of paragraphs whose highlights changed goes to changed.
bool restoreHighlightsFrom(QSqlDatabase& db, int* changed, QString* error);

// One highlight as the exports write it: the highlighted words quoted, with the colour's name.
QString highlightMarkdown(const Highlight& highlight, const QString& words);
// The CSV rows of the highlights: kind, ID, page, section, paragraph, note left empty, start,
// length, colour, words, time made; the header comes from highlightCsvHeader().
QByteArray highlightCsvHeader();
QByteArray highlightCsvRow(const Highlight& highlight, qint64 page, const QString& section,
                           const QString& paragraph, const QString& words);

} // namespace velmora
