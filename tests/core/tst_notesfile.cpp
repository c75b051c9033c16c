// Notes written to Markdown and CSV, read back from CSV, and what an import would change.
#include "BookFixtures.h"
#include "NotesFile.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace
{
// Checks the export of a book's notes to Markdown and CSV, the parsing of CSV back, the planning
// of an import and the writing of that plan to the book. Expected output is spelled out byte by
// byte, and what the export makes is fed to the parser and the planner, so the two directions are
// held to the same format. Tests that need a table build a small book in a temporary folder. Those
// about writing compare the notes the open table holds with the notes in the file, because the two
// can differ until the table takes the new ones.
NoteEntry entry(qint64 id, qint64 page, const QString& section, const QString& body,
                const QString& note)
{
    // The index is the row's place counted from 0 and the ID counts from 1, so ID 7 gets index 6.
    // This fits books whose IDs run 1, 2, 3 without gaps.
    return {int(id - 1), id, page, section, body, note};
}

// Gives test data the type QByteArray. QTest turns a bare string literal into a QString, which
// would not match a QByteArray column.
QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

// A small book in a temporary folder, open as a table.
struct Book {
    // A constructor cannot fail a test, so an open that fails only warns and leaves the table
    // null. Each test therefore checks the table before using it.
    explicit Book(const std::vector<BookRow>& rows)
    {
        path = dir.filePath(QStringLiteral("velmor.mdb"));
        test::makeBook(path, rows);
        QString error;
        table = BookTable::open(path, &error);
        if (!table)
            qWarning("%s", qPrintable(error));
    }
    QTemporaryDir dir;
    QString path;
    // Declared after the folder, so it is destroyed first: the book lets go of its table before
    // the temporary folder is removed.
    std::shared_ptr<BookTable> table;
};

// Every row's note as the file holds it, read on a connection of its own; nothing when it
// cannot be read.
std::optional<QMap<int, std::optional<QString>>> notesApart(const BookTable& table)
{
    // Keyed by row index from 0, not by ID. A row without a note is present with an empty
    // optional, which tells it apart from a row that was not read.
    QMap<int, std::optional<QString>> notes;
    // A connection of its own shows what is stored in the file. Asking the table would give the
    // notes it holds in memory, which stay old after writeNotesApart.
    NoteStream stream(table, {.withNull = true, .ownConnection = true});
    while (stream.next())
        notes[stream.index()] = stream.note();
    // next() returns false both at the end and on a failure, so only the error text tells a full
    // map from a partial one.
    if (!stream.error().isEmpty())
        return std::nullopt;
    return notes;
}
} // namespace

// Qt Test runs each private slot as a test. Where a slot has a partner ending in _data, that one
// runs first and the test is then run once for each row it added. The tests share no members, so
// their order does not matter.
class tst_NotesFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exportedBytes_data();
    void exportedBytes();
    void markdownGroupsBySection();
    void collectSkipsBlankNotes();
    void readsWhatSpreadsheetsWrite();
    void damagedOrForeignFile_data();
    void damagedOrForeignFile();
    void plan_data();
    void plan();
    void writeNotesIsAllOrNothing();
    void csvParagraphEndsAtAWord_data();
    void csvParagraphEndsAtAWord();
    void repeatedIdsAndLongNotesAreCountedApart();
    void writeNotesComparesWithThePlannedNote();
    void cancelledWorkChangesNothing();
    void fileWrittenInStretchesIsTheWholeExport();
    void releasedStreamReadsItsRowAgain();
};

void tst_NotesFile::exportedBytes_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("markdownNote"); // the note's part of the Markdown
    QTest::addColumn<QByteArray>("csvNote");      // the note's field of the CSV row

    QTest::newRow("plain") << "Read again" << utf8("Read again") << utf8("Read again");
    QTest::newRow("comma quoted") << "one, two" << utf8("one, two") << utf8("\"one, two\"");
    QTest::newRow("quotes doubled")
        << "he said \"no\"" << utf8("he said \"no\"") << utf8("\"he said \"\"no\"\"\"");
    // Markdown would join the lines and drop the blank one: each line ends in a hard break.
    QTest::newRow("line breaks: CR LF in CSV, hard breaks in Markdown")
        << "first\r\n\r\nsecond" << utf8("first\\\n\\\nsecond") << utf8("\"first\r\n\r\nsecond\"");
    // The literal is split before "ber" because a hex escape takes in every hex digit that
    // follows: b and e would otherwise become part of \xbc.
    QTest::newRow("accents as UTF-8") << QStringLiteral("\u00c4rger \u00fcber \u0152uvre")
                                      << utf8("\xc3\x84rger \xc3\xbc"
                                              "ber \xc5\x92uvre")
                                      << utf8("\xc3\x84rger \xc3\xbc"
                                              "ber \xc5\x92uvre");
    QTest::newRow("trailing blanks dropped in Markdown only")
        << "kept  " << utf8("kept") << utf8("kept  ");
    // The quotes in the CSV come from the line break, not from the blank: the row before keeps its
    // outer blanks without quotes.
    QTest::newRow("the note box's leading blank dropped in Markdown only")
        << " typed\r\n"
        << utf8("typed") << utf8("\" typed\r\n\"");
}

void tst_NotesFile::exportedBytes()
{
    QFETCH(QString, note);
    QFETCH(QByteArray, markdownNote);
    QFETCH(QByteArray, csvNote);
    // The paragraph has a comma, quotes and a line break at once. Both formats put it on one line;
    // the CSV also quotes it and doubles the inner quotes.
    const std::vector<NoteEntry> notes = {entry(
        7, 12, QStringLiteral("IV"), QStringLiteral("It was, \"so\" they say,\r\nlate."), note)};
    QCOMPARE(notesToMarkdown(notes, QStringLiteral("Velmora"), QDate(2026, 3, 21)),
             "# Notes on Velmora, 2026-03-21\n\n## IV\n\n**Page 12**\n\n> It was, \"so\" they "
             "say, late.\n\n" +
                 markdownNote + "\n");
    QCOMPARE(notesToCsv(notes), "ID,page,section,paragraph,note\r\n7,12,IV,\"It was, \"\"so\"\" "
                                "they say, late.\"," +
                                    csvNote + "\r\n");

    // What the CSV says, the import reads back.
    QString error;
    // The paragraph comes back in its one-line form, since the export already dropped the line
    // break. The note has to come back exactly, with its blanks and CR LF.
    const auto rows = parseNotesCsv(notesToCsv(notes), &error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(rows->size(), size_t(1));
    QCOMPARE(rows->front().id, 7);
    QCOMPARE(rows->front().paragraph, QStringLiteral("It was, \"so\" they say, late."));
    QCOMPARE(rows->front().note, note);
}

void tst_NotesFile::markdownGroupsBySection()
{
    // Thirty words of four letters, 149 characters after trimming, which is too long for both the
    // Markdown quote and the CSV cell.
    const QString longBody = QStringLiteral("word ").repeated(30).trimmed();
    // Entries 2 and 3 share section and page: the section heading is written once, the page line
    // for each note. Entry 1 has an empty section and goes under "(no section)".
    const std::vector<NoteEntry> notes = {
        entry(1, 3, QString(), QStringLiteral("Preface."), QStringLiteral("a")),
        entry(2, 5, QStringLiteral("I"), longBody, QStringLiteral("b")),
        entry(3, 5, QStringLiteral("I"), QStringLiteral("Same section."), QStringLiteral("c")),
        entry(4, 9, QStringLiteral("II"), QStringLiteral("Next."), QStringLiteral("d"))};
    // The quote stops at a word with an ellipsis; the CSV keeps 60 characters exactly.
    const QString quote = QStringLiteral("word ").repeated(16).trimmed() + QStringLiteral("\u2026");
    // An invalid date leaves the title without its comma and date.
    QCOMPARE(
        QString::fromUtf8(notesToMarkdown(notes, QStringLiteral("Velmora"), QDate())),
        QStringLiteral("# Notes on Velmora\n\n## (no section)\n\n**Page 3**\n\n> Preface.\n\na\n"
                       "\n## I\n\n**Page 5**\n\n> ") +
            quote +
            QStringLiteral("\n\nb\n\n**Page 5**\n\n> Same section.\n\nc\n"
                           "\n## II\n\n**Page 9**\n\n> Next.\n\nd\n"));
    const QStringList csvLines = QString::fromUtf8(notesToCsv(notes)).split(QStringLiteral("\r\n"));
    QCOMPARE(csvLines.at(2), QStringLiteral("2,5,I,") + longBody.left(60) + QStringLiteral(",b"));
}

void tst_NotesFile::collectSkipsBlankNotes()
{
    using test::row;
    // The notes are a blank, none, real text, a bare line break and an empty string. Only row 3
    // has something to export, and its section loses its outer blanks.
    Book book({row(1, 3, "a", {}, QStringLiteral(" ")), row(2, 3, "b", {}, {}),
               row(3, 4, "c", QStringLiteral(" III "), QStringLiteral("real")),
               row(4, 4, "d", {}, QStringLiteral("\r\n")), row(5, 5, "e", {}, QString())});
    QVERIFY(book.table);
    const std::vector<NoteEntry> notes = collectNotes(*book.table);
    QCOMPARE(notes.size(), size_t(1));
    QCOMPARE(notes[0].id, 3);
    QCOMPARE(notes[0].section, QStringLiteral("III"));
}

void tst_NotesFile::readsWhatSpreadsheetsWrite()
{
    // Byte-order mark, LF line ends, columns in another order, a blank last line, no quotes.
    const QByteArray bytes = "\xef\xbb\xbfnote,Paragraph,id,page\n"
                             "\"two\nlines\",Alice was,12,3\n"
                             "plain,Second,13,4\n\n";
    QString error;
    const auto rows = parseNotesCsv(bytes, &error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(rows->size(), size_t(2));
    QCOMPARE(rows->at(0).id, 12);
    QCOMPARE(rows->at(0).paragraph, QStringLiteral("Alice was"));
    // The parser leaves the line break as the file has it. Turning LF into CR LF is left to
    // planImport, which the plan rows check.
    QCOMPARE(rows->at(0).note, QStringLiteral("two\nlines"));
    QCOMPARE(rows->at(1).note, QStringLiteral("plain"));
}

void tst_NotesFile::damagedOrForeignFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A part of the message is enough to match, so the wording around it may change. Messages with
    // "line" count lines of text, those with "record" count records; the header is number 1 in
    // both.
    QTest::addColumn<QString>("reason");
    const QByteArray header = "ID,page,section,paragraph,note\r\n";
    QTest::newRow("empty") << QByteArray() << "it is empty";
    QTest::newRow("another program's CSV")
        << QByteArray("name,phone\r\nAnn,123\r\n") << "does not name the columns";
    QTest::newRow("quote not closed") << header + "1,3,,Alice,\"open note\r\n"
                                      << "line 2: a quoted field is not closed";
    QTest::newRow("quote inside a plain field") << header + "1,3,,Ali\"ce,note\r\n"
                                                << "line 2: a quote stands inside";
    QTest::newRow("text after a closing quote") << header + "1,3,,\"Alice\"x,note\r\n"
                                                << "line 2: text follows a closing quote";
    QTest::newRow("a field short") << header + "1,3,Alice,note\r\n"
                                   << "record 2 has 4 fields";
    QTest::newRow("ID not a number") << header + "one,3,,Alice,note\r\n"
                                     << "no number as its ID";
    // In UTF-8 the byte E9 opens a sequence of three bytes, and the letter t cannot continue it.
    // This is how a file saved in Latin-1 shows itself.
    QTest::newRow("not UTF-8") << header + "1,3,,Alice,\xe9t\xe9\r\n"
                               << "not UTF-8";
    QTest::newRow("line counted past a record of two lines")
        << header + "1,3,,Alice,\"two\r\nlines\"\r\n2,3,,Bob,x\"y\r\n"
        << "line 4: a quote stands inside";
}

void tst_NotesFile::damagedOrForeignFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!parseNotesCsv(bytes, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void tst_NotesFile::plan_data()
{
    QTest::addColumn<std::optional<QString>>("bookNote");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("fileNote");
    QTest::addColumn<int>("choice");
    QTest::addColumn<std::optional<QString>>("written"); // nothing: no change
    // One digit for each count. The last one overlaps with the others: a differing note that is
    // replaced gives 100001, counted both as imported and as a conflict.
    QTest::addColumn<QString>("counts"); // imported unchanged keptBoth skipped refused conflicts

    // A named optional gives the cell exactly the column's type; a bare std::nullopt has a type of
    // its own and would not match.
    const std::optional<QString> none;
    const auto note = [](const char* text) { return std::optional<QString>(QString(text)); };
    const int replace = int(ConflictChoice::Replace), both = int(ConflictChoice::KeepBoth),
              skip = int(ConflictChoice::Skip);
    // Skip is the choice here, yet the note is imported: the choice matters only where the book
    // already has a different note.
    QTest::newRow("no note yet: imported") << none << qint64(2) << "The quick brown"
                                           << "new" << skip << note("new") << "100000";
    QTest::newRow("a single blank counts as no note") << note(" ") << qint64(2) << "The quick"
                                                      << "new" << skip << note("new") << "100000";
    QTest::newRow("file line breaks stored as CR LF")
        << none << qint64(2) << "The"
        << "a\nb" << skip << note("a\r\nb") << "100000";
    // Line breaks are evened out before the notes are compared. Otherwise each note that passed
    // through a program writing LF would look like a conflict.
    QTest::newRow("same note, other line breaks: unchanged")
        << note("a\r\nb") << qint64(2) << "The"
        << "a\nb" << replace << none << "010000";
    QTest::newRow("paragraph compared on one line") << none << qint64(2) << "The  quick\nbrown"
                                                    << "n" << skip << note("n") << "100000";
    QTest::newRow("blank note in the file changes nothing") << note("mine") << qint64(2) << "The"
                                                            << "  " << replace << none << "010000";
    QTest::newRow("differs: replace") << note("mine") << qint64(2) << "The"
                                      << "theirs" << replace << note("theirs") << "100001";
    // The book's note comes first, then a blank line, then the file's note, all with CR LF.
    QTest::newRow("differs: keep both")
        << note("mine") << qint64(2) << "The"
        << "theirs" << both << note("mine\r\n\r\ntheirs") << "001001";
    QTest::newRow("differs: skip") << note("mine") << qint64(2) << "The"
                                   << "theirs" << skip << none << "000101";
    // The book's note already ends with the file's, so importing the same file again does not
    // append it a second time. It still counts as a conflict, as the two notes differ.
    QTest::newRow("keep both twice adds nothing")
        << note("mine\r\n\r\ntheirs") << qint64(2) << "The"
        << "theirs" << both << none << "010001";
    QTest::newRow("no such ID: refused") << none << qint64(99) << "The"
                                         << "x" << skip << none << "000010";
    QTest::newRow("paragraph begins otherwise: refused") << none << qint64(2) << "A quick"
                                                         << "x" << skip << none << "000010";
    // An empty text is the beginning of any paragraph, so without this rule a row with no
    // paragraph would match whatever its ID points to.
    QTest::newRow("empty paragraph: refused") << none << qint64(2) << ""
                                              << "x" << skip << none << "000010";
    QTest::newRow("accents compared exactly")
        << none << qint64(3) << QStringLiteral("\u00c9t\u00e9") << "x" << skip << note("x")
        << "100000";
}

void tst_NotesFile::plan()
{
    QFETCH(std::optional<QString>, bookNote);
    QFETCH(qint64, id);
    QFETCH(QString, paragraph);
    QFETCH(QString, fileNote);
    QFETCH(int, choice);
    QFETCH(std::optional<QString>, written);
    QFETCH(QString, counts);
    using test::row;
    // Row 2 has a line break inside its paragraph, so file text such as "The quick brown" matches
    // only once both sides are put on one line.
    Book book({row(1, 3, "Other."), row(2, 3, "The quick\r\nbrown fox.", {}, bookNote),
               row(3, 4, QStringLiteral("\u00c9t\u00e9 come."))});
    QVERIFY(book.table);
    const ImportPlan p =
        planImport(*book.table, {{id, paragraph, fileNote}}, ConflictChoice(choice));
    // One file row goes in, so each count is 0 or 1 and the six digits can be read without
    // separators.
    QCOMPARE(QStringLiteral("%1%2%3%4%5%6")
                 .arg(p.imported)
                 .arg(p.unchanged)
                 .arg(p.keptBoth)
                 .arg(p.skipped)
                 .arg(p.refused)
                 .arg(p.conflicts),
             counts);
    if (written) {
        QCOMPARE(p.changes.size(), size_t(1));
        // A change names its row by index, so it is turned back into an ID to show that the right
        // row was found.
        QCOMPARE(book.table->row(p.changes[0].index).id, id);
        QCOMPARE(p.changes[0].note, written);
    } else {
        QVERIFY(p.changes.empty());
    }
}

void tst_NotesFile::writeNotesIsAllOrNothing()
{
    using test::row;
    Book book({row(1, 3, "a", {}, QStringLiteral("old 1")), row(2, 3, "b"), row(3, 4, "c")});
    QVERIFY(book.table);
    QSignalSpy written(book.table->events(), &BookTableEvents::notesWritten);
    QString error;
    // The numbers are indexes: 0 and 2 are the rows with ID 1 and 3. These changes name no note
    // they were planned against, so "old 1" is simply overwritten.
    QVERIFY(book.table->writeNotes({{0, QStringLiteral("new 1")}, {2, QStringLiteral("new 3")}},
                                   &error));
    // One signal for the whole write, not one for each note.
    QCOMPARE(written.count(), 1);
    QCOMPARE(book.table->row(2).note, std::optional<QString>(QStringLiteral("new 3")));

    // Row 3 leaves the file behind the table's back: the write fails as a whole.
    {
        // The inner block ends the handle's life before removeDatabase(), which warns and leaves
        // queries unusable if a handle is still around. The query is a temporary for the same
        // reason.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "behind");
        db.setDatabaseName(book.path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblMain WHERE ID = 3")));
        db.close();
    }
    QSqlDatabase::removeDatabase("behind");
    // The missing row stands last in the list, so the two changes before it, which could be
    // written, must be given up as well.
    QVERIFY(!book.table->writeNotes(
        {{0, QStringLiteral("lost 1")}, {1, QStringLiteral("lost 2")}, {2, std::nullopt}}, &error));
    // The message names the paragraph by its ID, 3, although the change carries index 2.
    QVERIFY2(error.contains(QStringLiteral("paragraph 3")), qPrintable(error));
    QCOMPARE(written.count(), 1);
    QCOMPARE(book.table->row(0).note, std::optional<QString>(QStringLiteral("new 1")));
    QCOMPARE(book.table->row(1).note, std::nullopt);
    // ... and in the file too.
    book.table.reset();
    // Opened anew, the table has to read its notes from the file, so this checks what was stored
    // and not what the first table remembered.
    auto again = BookTable::open(book.path, &error);
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(again->row(0).note, std::optional<QString>(QStringLiteral("new 1")));
    QCOMPARE(again->row(1).note, std::nullopt);
}

void tst_NotesFile::csvParagraphEndsAtAWord_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("cell");
    const QString fifty = QStringLiteral("abcd ").repeated(10); // 50 characters, a blank last
    // The word takes characters 51 to 61 and so crosses the limit. It goes along with the blank
    // before it, which leaves 49 characters.
    QTest::newRow("a word across the 60th character is left out")
        << fifty + QStringLiteral("wonderlands here") << fifty.trimmed();
    // The ten letters take characters 51 to 60 and a blank follows, so no word is cut and nothing
    // has to be dropped.
    QTest::newRow("a cut that falls between words keeps all 60")
        << fifty + QStringLiteral("abcdefghij more") << fifty + QStringLiteral("abcdefghij");
    // There is no blank to go back to, and leaving the word out would empty the cell, which the
    // import refuses. So it is cut at 60.
    QTest::newRow("one word longer than the cell is cut")
        << QStringLiteral("x").repeated(70) << QStringLiteral("x").repeated(60);
    QTest::newRow("a short paragraph whole")
        << QStringLiteral("Short one.") << QStringLiteral("Short one.");
}

void tst_NotesFile::csvParagraphEndsAtAWord()
{
    QFETCH(QString, body);
    QFETCH(QString, cell);
    const QStringList lines =
        QString::fromUtf8(notesToCsv({entry(1, 3, QString(), body, QStringLiteral("n"))}))
            .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.at(1), QStringLiteral("1,3,,") + cell + QStringLiteral(",n"));
    // What the export cuts, the import still recognises.
    using test::row;
    Book book({row(1, 3, body)});
    QVERIFY(book.table);
    const auto rows = parseNotesCsv(notesToCsv({entry(1, 3, QString(), body, "n")}), nullptr);
    QVERIFY(rows);
    // The shortened cell must still be the beginning of the paragraph. The row has no note yet, so
    // even with Skip the import counts it.
    QCOMPARE(planImport(*book.table, *rows, ConflictChoice::Skip).imported, 1);
}

// A second row for one ID is reported as repeated, not as a conflict with the first row's note;
// a note over 1 MB is refused; the other counts stay true.
void tst_NotesFile::repeatedIdsAndLongNotesAreCountedApart()
{
    using test::row;
    Book book({row(1, 3, "One."), row(2, 3, "Two.", {}, QStringLiteral("held"))});
    QVERIFY(book.table);
    // One character over the limit, the shortest note that has to be turned away.
    const QString huge(kMaxNoteLength + 1, QLatin1Char('x'));
    // Traced in order: "first" is imported, "second" and "third" are repeats, the long note is too
    // long, "after" is a repeat and ID 9 is refused. A row turned away for its length still uses
    // up its ID, so "after" is not weighed against "held".
    const std::vector<CsvNote> rows = {{1, "One", "first"}, {1, "One", "second"},
                                       {1, "One", "third"}, {2, "Two", huge},
                                       {2, "Two", "after"}, {9, "Nine", "none"}};
    const ImportPlan p = planImport(*book.table, rows, ConflictChoice::Replace);
    QCOMPARE(p.imported, 1);
    QCOMPARE(p.conflicts, 0);
    QCOMPARE(p.repeated, 3);
    QCOMPARE(p.tooLong, 1);
    QCOMPARE(p.refused, 1);
    QCOMPARE(p.changes.size(), size_t(1));
    // The first row for an ID wins, even with Replace: later rows do not replace what an earlier
    // one planned.
    QCOMPARE(p.changes[0].note, std::optional<QString>(QStringLiteral("first")));
}

// The plan's writes go through only where the book still holds the note planned against: a
// note another program wrote since fails the whole write and is named.
void tst_NotesFile::writeNotesComparesWithThePlannedNote()
{
    using test::row;
    Book book({row(1, 3, "a", {}, QStringLiteral("old")), row(2, 3, "b"), row(3, 4, "c")});
    QVERIFY(book.table);
    // The plan remembers what each row held: "old" for the first, no note for the other two.
    // writeNotes compares the file with that before it writes.
    const ImportPlan plan =
        planImport(*book.table, {{1, "a", "one"}, {2, "b", "two"}, {3, "c", "three"}},
                   ConflictChoice::KeepBoth);
    QCOMPARE(plan.changes.size(), size_t(3));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "writer");
        db.setDatabaseName(book.path);
        QVERIFY(db.open());
        // Rows 1 and 3 change after the plan was made. One had a note and the other had none, so
        // both kinds of difference are covered; row 2 stays as planned.
        QVERIFY(
            QSqlQuery(db).exec(QStringLiteral("UPDATE tblMain SET note = 'theirs' WHERE ID = 1")));
        QVERIFY(
            QSqlQuery(db).exec(QStringLiteral("UPDATE tblMain SET note = 'also' WHERE ID = 3")));
        db.close();
    }
    QSqlDatabase::removeDatabase("writer");
    QString error;
    std::vector<int> changed;
    QVERIFY(!book.table->writeNotes(plan.changes, &error, &changed));
    // Both differing rows are listed, by index, not just the first one met. The extra parentheses
    // keep the macro from splitting its arguments at the comma inside the braces.
    QCOMPARE(changed, (std::vector<int>{0, 2}));
    book.table.reset();
    auto again = BookTable::open(book.path, &error);
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(again->row(0).note, std::optional<QString>(QStringLiteral("theirs")));
    // Row 2 still matched its plan, but its "two" is not written either, because the write stands
    // or falls as a whole.
    QCOMPARE(again->row(1).note, std::nullopt);
    QCOMPARE(again->row(2).note, std::optional<QString>(QStringLiteral("also")));
}

// Export and import on a worker stop at Cancel: the old file stays as it was, the book's notes
// as they were (on the file and in the table), and no temporary is left behind.
void tst_NotesFile::cancelledWorkChangesNothing()
{
    Book book({test::row(1, 3, "One.", std::nullopt, QStringLiteral("first")),
               test::row(2, 3, "Two.", std::nullopt, QStringLiteral("second"))});
    QVERIFY(book.table);
    const QString target = book.dir.filePath(QStringLiteral("notes.csv"));
    {
        // The block closes the file, so the old text is on disk before the export starts.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old notes");
    }
    WorkProgress progress;
    // Set before the work begins, so the outcome does not depend on how fast the export runs.
    progress.cancelled = true;
    int written = -1;
    QString error;
    QCOMPARE(writeNotesFile(target, NotesFormat::Csv, *book.table, QStringLiteral("Book"), {},
                            &progress, &written, &error),
             WorkEnd::Cancelled);
    QFile old(target);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old notes"));
    // The pattern allows for text before and after the name, and hidden files are listed too, so a
    // temporary named after the target would show up.
    QCOMPARE(QDir(book.dir.path()).entryList({"*notes.csv*"}, QDir::Files | QDir::Hidden),
             QStringList{"notes.csv"});
    // The count keeps its starting value of -1: a cancelled export does not report a number of
    // notes, not even 0.
    QCOMPARE(written, -1);

    const std::vector<NoteChange> changes = {{0, QStringLiteral("new one")}, {1, std::nullopt}};
    std::atomic<bool> cancel{true};
    std::vector<int> changed;
    QVERIFY(!book.table->writeNotesApart(changes, &error, &changed, &cancel));
    // A false result with no error and no changed rows means cancelled. A caller needs this to
    // tell a cancel from a failed write.
    QVERIFY(error.isEmpty());
    QVERIFY(changed.empty());
    const auto onFile = notesApart(*book.table);
    QVERIFY(onFile);
    QCOMPARE(onFile->value(0), std::optional<QString>(QStringLiteral("first")));
    QCOMPARE(onFile->value(1), std::optional<QString>(QStringLiteral("second")));
    QCOMPARE(book.table->note(0), std::optional<QString>(QStringLiteral("first")));

    // Not cancelled, the same transaction writes; the table takes it on its own thread.
    cancel = false;
    QVERIFY2(book.table->writeNotesApart(changes, &error, &changed, &cancel), qPrintable(error));
    // The file now has the new note while the table still answers with the old one. The table
    // changes only when takeNotes is called.
    QCOMPARE(book.table->note(0), std::optional<QString>(QStringLiteral("first")));
    std::vector<NoteMark> marks;
    {
        // The second note was just removed, so the stream is told to pass over rows without a note
        // as well. keepMarks comes before the first next(), so that reading gathers marks from the
        // start.
        NoteStream after(*book.table, {.withNull = true, .ownConnection = true});
        after.keepMarks(&marks);
        // The body is empty on purpose: running through the rows is what fills the marks.
        while (after.next()) {
        }
        QVERIFY2(after.error().isEmpty(), qPrintable(after.error()));
    }
    // Created after the write, so the one signal counted below comes from takeNotes.
    QSignalSpy written2(book.table->events(), &BookTableEvents::notesWritten);
    book.table->takeNotes(marks);
    QCOMPARE(book.table->note(0), std::optional<QString>(QStringLiteral("new one")));
    QCOMPARE(book.table->note(1), std::nullopt);
    QCOMPARE(book.table->noteCount(), 1);
    QCOMPARE(written2.size(), 1);
}

// More notes than one stretch: the file is the one notesToCsv makes of them all.
void tst_NotesFile::fileWrittenInStretchesIsTheWholeExport()
{
    std::vector<BookRow> rows;
    // Every seventh note is a single blank and must be left out: 642 of 4500, which leaves 3858.
    // The others have a letter outside ASCII, so their length in bytes differs from that in
    // characters.
    for (int i = 1; i <= 4500; ++i)
        rows.push_back(test::row(i, 3 + i / 100, QStringLiteral("Paragraph %1.").arg(i),
                                 QStringLiteral("S%1").arg(i / 1000),
                                 i % 7 == 0
                                     ? std::optional<QString>(QStringLiteral(" "))
                                     : std::optional<QString>(QStringLiteral("nöte %1").arg(i))));
    Book book(rows);
    QVERIFY(book.table);
    // Both formats go to the same path, so the second export also has to replace an existing file
    // completely.
    for (const NotesFormat format : {NotesFormat::Csv, NotesFormat::Markdown}) {
        const QString target = book.dir.filePath(QStringLiteral("all"));
        WorkProgress progress;
        int written = 0;
        QString error;
        QCOMPARE(writeNotesFile(target, format, *book.table, QStringLiteral("Book"),
                                QDate(2026, 3, 21), &progress, &written, &error),
                 WorkEnd::Done);
        const std::vector<NoteEntry> all = collectNotes(*book.table);
        QCOMPARE(written, int(all.size()));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing the whole content would reveal a header or section heading repeated where one
        // stretch follows another, or a note lost there.
        QCOMPARE(file.readAll(),
                 format == NotesFormat::Csv
                     ? notesToCsv(all)
                     : notesToMarkdown(all, QStringLiteral("Book"), QDate(2026, 3, 21)));
        // Progress must end at its total, although the blank notes were not written.
        QCOMPARE(progress.done.load(), progress.total.load());
    }
}

// A stream that stepped past the row asked for, to the next note, and then let go of the file:
// asked for that note again, it reads it afresh, not from the statement it let go of.
void tst_NotesFile::releasedStreamReadsItsRowAgain()
{
    std::vector<BookRow> rows;
    for (int i = 1; i <= 8; ++i)
        rows.push_back(test::row(i, 3, QStringLiteral("Paragraph %1.").arg(i), std::nullopt,
                                 i == 2 || i == 6
                                     ? std::optional<QString>(QStringLiteral("note %1").arg(i))
                                     : std::nullopt));
    Book book(rows);
    QVERIFY(book.table);
    // Without withNull the stream stops only at rows that have a note, here index 1 and index 5.
    NoteStream stream(*book.table, {.ownConnection = true});
    QVERIFY(stream.skipTo(2)); // no note on rows 3 to 5: the stream stops at row 6
    QCOMPARE(stream.index(), 5);
    stream.release();
    std::optional<QString> stored;
    QString error;
    // The write comes after the release and goes through the table, not the stream, so the text
    // the stream had reached before is now out of date.
    QCOMPARE(
        book.table->writeNoteIfUnchanged(5, QStringLiteral("changed meanwhile"), &stored, &error),
        BookTable::NoteWrite::Written);
    // Asks for the row the stream already stands on. Moving on from there would miss it, and
    // keeping the old text would give "note 6".
    QVERIFY(stream.skipTo(5));
    QCOMPARE(stream.index(), 5);
    QCOMPARE(stream.note(), std::optional<QString>(QStringLiteral("changed meanwhile")));
}

// Makes a main() with a QCoreApplication, so the test runs without a display. The moc file is
// included below because the class with Q_OBJECT is declared in this source file, not in a header.
QTEST_GUILESS_MAIN(tst_NotesFile)
#include "tst_notesfile.moc"
