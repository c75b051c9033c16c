// Highlights written beside the notes to Markdown and CSV, read back, and what an import of them
// would leave in the book, conflicts included.
#include "BookFixtures.h"
#include "HighlightImport.h"
#include "NotesFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using velmora::test::spans;

namespace
{
const QDateTime kMade(QDate(2026, 3, 1), QTime(8, 0));

Highlight mark(qint64 id, int start, int length, HighlightColour colour, int minute = 0)
{
    return {0, id, start, length, colour, kMade.addSecs(60 * minute)};
}

// The highlights of "1:0:5:yellow 2:3:3:green".
std::vector<Highlight> parse(const QString& text)
{
    std::vector<Highlight> out;
    for (const QString& item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList f = item.split(QLatin1Char(':'));
        out.push_back(mark(f[0].toLongLong(), f[1].toInt(), f[2].toInt(), *colourFromName(f[3]),
                           int(out.size()) + 10));
    }
    return out;
}

struct Book {
    Book()
    {
        using test::row;
        path = dir.filePath(QStringLiteral("velmor.mdb"));
        test::makeBook(path,
                       {row(1, 3, QStringLiteral("Alice was beginning, to get tired"),
                            QStringLiteral("I"), QStringLiteral("her sister")),
                        row(2, 3, QStringLiteral("So she was\r\nconsidering"), QStringLiteral("I")),
                        row(3, 4, QStringLiteral("There was nothing"), QStringLiteral("II"))});
        table = BookTable::open(path, nullptr);
    }
    // The export of the book's notes with these highlights, in the format.
    QByteArray exported(NotesFormat format, const std::vector<Highlight>& highlights)
    {
        const QString target = dir.filePath(QStringLiteral("out"));
        int notes = -1;
        int marks = -1;
        QString error;
        if (writeNotesFile(target, format, *table, QStringLiteral("Book"), QDate(2026, 3, 21),
                           nullptr, &notes, &error, highlights, &marks) != WorkEnd::Done)
            qWarning("%s", qPrintable(error));
        QFile file(target);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<BookTable> table;
};
} // namespace

class tst_HighlightImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exportWritesHighlightsBesideNotes();
    void roundTrip_data();
    void roundTrip();
    void rowsTheBookCannotTake();
};

// Each highlight follows the note of its paragraph: in Markdown as its words quoted with the
// colour's name, in CSV as a row of its kind, the notes as rows of theirs.
void tst_HighlightImport::exportWritesHighlightsBesideNotes()
{
    Book book;
    QVERIFY(book.table);
    const std::vector<Highlight> marks = {mark(2, 3, 17, HighlightColour::Green),
                                          mark(1, 0, 5, HighlightColour::Pink)};
    QCOMPARE(QString::fromUtf8(book.exported(NotesFormat::Markdown, marks)),
             QStringLiteral("# Notes on Book, 2026-03-21\n\n## I\n\n**Page 3**\n\n> Alice was "
                            "beginning, to get tired\n\nher sister\n\n**Page 3**\n\n> Alice\n\n"
                            "*Highlight, pink*\n\n**Page 3**\n\n> she was consider\n\n"
                            "*Highlight, green*\n"));
    QCOMPARE(book.exported(NotesFormat::Csv, marks),
             QByteArray("kind,ID,page,section,paragraph,note,start,length,colour,words,made\r\n"
                        "note,1,3,I,\"Alice was beginning, to get tired\",her sister,,,,,\r\n"
                        "highlight,1,3,I,\"Alice was beginning, to get tired\",,0,5,pink,Alice,"
                        "2026-03-01T08:00:00.000\r\n"
                        "highlight,2,3,I,So she was considering,,3,17,green,\"she was\r\n"
                        "consider\",2026-03-01T08:00:00.000\r\n"));
    // Without highlights the file is a notes file as it always was.
    QCOMPARE(book.exported(NotesFormat::Csv, {}),
             QByteArray("ID,page,section,paragraph,note\r\n"
                        "1,3,I,\"Alice was beginning, to get tired\",her sister\r\n"));
}

void tst_HighlightImport::roundTrip_data()
{
    QTest::addColumn<QString>("book");     // the book's highlights when the file comes in
    QTest::addColumn<int>("choice");       // ConflictChoice
    QTest::addColumn<QString>("expected"); // the book's highlights afterwards
    QTest::addColumn<QString>("counts");   // imported unchanged keptBoth skipped conflicts
    // The file holds 1:0:5:yellow (Alice) and 2:3:3:green (she).
    const int replace = int(ConflictChoice::Replace);
    const int keep = int(ConflictChoice::KeepBoth);
    const int skip = int(ConflictChoice::Skip);
    QTest::newRow("none in the book: both come") << "" << skip << "1:0:5:yellow 2:3:3:green"
                                                 << "2 0 0 0 0";
    QTest::newRow("the same in the book: nothing changes")
        << "1:0:5:yellow 2:3:3:green" << skip << "1:0:5:yellow 2:3:3:green"
        << "0 2 0 0 0";
    QTest::newRow("inside one of its colour: held already")
        << "1:0:9:yellow" << skip << "1:0:9:yellow 2:3:3:green"
        << "1 1 0 0 0";
    QTest::newRow("beside another: both stay")
        << "1:6:3:blue" << skip << "1:0:5:yellow 1:6:3:blue 2:3:3:green"
        << "2 0 0 0 0";
    QTest::newRow("overlapping, replace: the file's is laid over")
        << "1:2:6:pink" << replace << "1:0:5:yellow 1:5:3:pink 2:3:3:green"
        << "2 0 0 0 1";
    QTest::newRow("overlapping, keep both: the file's where it leaves room")
        << "1:2:6:pink" << keep << "1:0:2:yellow 1:2:6:pink 2:3:3:green"
        << "1 0 1 0 1";
    QTest::newRow("covered, keep both: nothing is left of the file's")
        << "1:0:9:blue" << keep << "1:0:9:blue 2:3:3:green"
        << "1 1 0 0 1";
    QTest::newRow("overlapping, skip: the book's stays")
        << "1:2:6:pink" << skip << "1:2:6:pink 2:3:3:green"
        << "1 0 0 1 1";
    QTest::newRow("another colour on the same words, replace")
        << "2:3:3:blue" << replace << "1:0:5:yellow 2:3:3:green"
        << "2 0 0 0 1";
}

// Exported, read back and weighed against the book's highlights.
void tst_HighlightImport::roundTrip()
{
    QFETCH(QString, book);
    QFETCH(int, choice);
    QFETCH(QString, expected);
    QFETCH(QString, counts);
    Book b;
    QVERIFY(b.table);
    const std::vector<Highlight> file = {mark(1, 0, 5, HighlightColour::Yellow, 1),
                                         mark(2, 3, 3, HighlightColour::Green, 2)};
    QString error;
    const auto rows = parseNotesCsv(b.exported(NotesFormat::Csv, file), &error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(rows->size(), size_t(3));
    QCOMPARE(rows->at(0).kind, CsvKind::Note);
    QCOMPARE(rows->at(1).words, QStringLiteral("Alice"));
    QCOMPARE(rows->at(1).highlight, file[0]); // its time made too
    // The notes' plan leaves the highlight rows alone.
    const ImportPlan notes = planImport(*b.table, *rows, ConflictChoice::Skip);
    QCOMPARE(notes.unchanged + notes.refused + notes.imported, 1);
    QCOMPARE(notes.refused, 0);

    const HighlightPlan plan =
        planHighlightImport(*b.table, parse(book), *rows, ConflictChoice(choice));
    QCOMPARE(spans(plan.highlights), expected);
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(plan.imported)
                 .arg(plan.unchanged)
                 .arg(plan.keptBoth)
                 .arg(plan.skipped)
                 .arg(plan.conflicts),
             counts);
    QCOMPARE(plan.rows, 2);
    QCOMPARE(plan.changes(), plan.imported + plan.keptBoth > 0);
}

// Rows of another book, of words the paragraph does not hold there, of a kind or colour this
// program does not know, are refused; an old file without a kind column is notes alone.
void tst_HighlightImport::rowsTheBookCannotTake()
{
    Book b;
    QVERIFY(b.table);
    const QByteArray bytes =
        "kind,ID,paragraph,note,start,length,colour,words\r\n"
        "highlight,1,Alice was,,0,5,yellow,Alice\r\n"             // taken
        "highlight,1,Alice was,,0,5,yellow,Alicf\r\n"             // other words
        "highlight,9,Alice was,,0,5,yellow,Alice\r\n"             // no such paragraph
        "highlight,3,Alice was,,0,5,yellow,There\r\n"             // another beginning
        "highlight,3,There,,10,50,yellow,\r\n"                    // past the paragraph's end
        "highlight,3,There,,0,5,mauve,There\r\n"                  // an unknown colour
        "bookmark,3,There,,,,,\r\n"                               // an unknown kind
        "highlight,2,So she,,3,17,blue,\"she was\nconsider\"\r\n" // LF for CR LF: taken
        "note,3,There,a note,,,,\r\n";
    QString error;
    const auto rows = parseNotesCsv(bytes, &error);
    QVERIFY2(rows, qPrintable(error));
    const HighlightPlan plan = planHighlightImport(*b.table, {}, *rows, ConflictChoice::Skip);
    QCOMPARE(spans(plan.highlights), QStringLiteral("1:0:5:yellow 2:3:17:blue"));
    QCOMPARE(plan.refused, 4);
    QCOMPARE(plan.rows, 6);
    // Pieces without a time made each get one of their own, after every stored one's.
    QVERIFY(plan.highlights[0].made.isValid());
    QVERIFY(plan.highlights[0].made != plan.highlights[1].made);
    const ImportPlan notes = planImport(*b.table, *rows, ConflictChoice::Skip);
    QCOMPARE(notes.imported, 1);
    QCOMPARE(notes.refused, 2); // the unknown colour and kind

    QVERIFY(!parseNotesCsv("kind,ID,paragraph,note\r\nhighlight,1,Alice,\r\n", &error));
    QVERIFY(error.contains(QStringLiteral("start, length and colour")));

    const auto old =
        parseNotesCsv("ID,page,section,paragraph,note\r\n3,4,II,There,kept\r\n", &error);
    QVERIFY2(old, qPrintable(error));
    QCOMPARE(old->at(0).kind, CsvKind::Note);
    QCOMPARE(planImport(*b.table, *old, ConflictChoice::Skip).imported, 1);
}

QTEST_GUILESS_MAIN(tst_HighlightImport)
#include "tst_highlightimport.moc"
