/*
 * Checks the making of a book from plain text at two levels. Calls to rowsFromText cover
 * paragraphs, section labels and page numbers; runs of the importer as a child process cover its
 * exit code, its messages and the files it leaves. Those runs each get a temporary folder of their
 * own, so the listing afterwards shows exactly what the tool added or removed. Finished books are
 * read back through BookTable, or through plain SQL where the tables themselves matter.
 */
#include "BookFixtures.h"
#include "TextBook.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace velmora;

// Qt Test runs the private slots in the order declared. A slot with a partner ending in _data is
// run once for each row that the partner adds, and fetches its columns by name. A failed QCOMPARE
// or QVERIFY returns from the slot at once, so later checks may rely on earlier ones, such as a
// size check before indexing.
class TestTextBook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paragraphs();
    void chapters_data();
    void chapters();
    void ownHeadings_data();
    void ownHeadings();
    void pagesSpread();
    void importRefuses_data();
    void importRefuses();
    void importWritesBook();
    void importOnFullDiskKeepsOldBook();
    void importTellsTextFromBinary_data();
    void importTellsTextFromBinary();
    void importNamesWhatIsWrong_data();
    void importNamesWhatIsWrong();
    void importRemovesLeftoverOfKilledRun();
    void importTitle_data();
    void importTitle();
};

// The text mixes CRLF and LF, indents its first line and has several blank lines in a row. A
// wrapped line must be joined with one space, and the extra blank lines must not make empty rows.
void TestTextBook::paragraphs()
{
    const auto rows = rowsFromText(
        QStringLiteral("  Title line\r\n\r\nA wrapped\nparagraph here.\n\n\n\nLast one.\n"), 3, 94);
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0].body, QStringLiteral("Title line"));
    QCOMPARE(rows[1].body, QStringLiteral("A wrapped paragraph here."));
    QCOMPARE(rows[2].body, QStringLiteral("Last one."));
    for (size_t i = 0; i < rows.size(); ++i) {
        // IDs count from 1 in reading order, without gaps.
        QCOMPARE(rows[i].id, qint64(i + 1));
        QVERIFY(!rows[i].note);
    }
    // The first and last rows carry these labels in place of a section.
    QCOMPARE(rows.front().roman, std::optional(QStringLiteral("Top")));
    QCOMPARE(rows.back().roman, std::optional(QStringLiteral("Bottom")));
    QVERIFY(!rows[1].roman); // before any chapter heading
}

// An empty roman column means that the text must not start a section.
void TestTextBook::chapters_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("roman");
    QTest::newRow("heading with a title") << "CHAPTER IV. The Rabbit Sends in a Little Bill"
                                          << "IV";
    QTest::newRow("indented heading") << "   CHAPTER XII"
                                      << "XII";
    QTest::newRow("heading on its own line, title below") << "CHAPTER VII.\nA Mad Tea-Party"
                                                          << "VII";
    QTest::newRow("not a heading: chapter in a sentence") << "The CHAPTER IV came"
                                                          << "";
    QTest::newRow("not a heading: a word after CHAPTER") << "CHAPTER INDEX"
                                                         << "";
    QTest::newRow("Arabic number") << "CHAPTER 1"
                                   << "1";
    // The numeral is upper-cased in the label, so "iv" and "IV" name a section alike.
    QTest::newRow("any letter case, numeral upper-cased") << "Chapter iv. Title"
                                                          << "IV";
    QTest::newRow("volume") << "VOLUME I"
                            << "Volume I";
    QTest::newRow("book, trailing blanks") << "Book I   "
                                           << "Book I";
    QTest::newRow("part with an Arabic number") << "PART 2. The Return"
                                                << "Part 2";
    QTest::newRow("act") << "ACT III. SCENE 2."
                         << "Act III";
    // The Latin ordinal becomes a numeral, Primus giving I, and the scene after it is left out of
    // the label.
    QTest::newRow("Latin act with its scene") << "Actus Primus. Scoena Prima."
                                              << "Act I";
    QTest::newRow("Latin act, other case") << "ACTUS QUINTUS."
                                           << "Act V";
    QTest::newRow("heading in brackets") << "[BOOK I.  INSCRIPTIONS]"
                                         << "Book I";
    // Opens just like a heading, but the paragraph runs to four lines. The next row has three
    // lines and still counts, so the two together hold the limit in place.
    QTest::newRow("not a heading: four lines of prose")
        << "BOOK I. (FOLIO), CHAPTER I. (SPERM WHALE).--This whale, among\nthe English of old "
           "vaguely known\nas the Trumpa whale, and the Physeter whale,\nand the Anvil "
           "Headed whale"
        << "";
    QTest::newRow("heading with a title of two lines") << "CHAPTER 3\nTHE LONG\nTITLE"
                                                       << "3";
    QTest::newRow("not a heading: part in a sentence") << "Part of Israel? Let me die"
                                                       << "";
    // C, I, V and L are all Roman digits, but in this order they form no valid numeral, so
    // checking the letters alone would not be enough.
    QTest::newRow("not a heading: letters that are no numeral") << "CHAPTER CIVIL"
                                                                << "";
    QTest::newRow("not a heading: a number run into a word") << "Volume 2nd"
                                                             << "";
    QTest::newRow("not a heading: acts") << "The Acts of the Apostles"
                                         << "";
    QTest::newRow("not a heading: a Latin word that is no ordinal") << "Actus Tragicus"
                                                                    << "";
}

void TestTextBook::chapters()
{
    QFETCH(QString, heading);
    QFETCH(QString, roman);
    // The heading goes second because the first and last rows are labelled Top and Bottom whatever
    // they hold. A heading of several lines has no blank line inside, so it stays one paragraph
    // and the count is five in each case.
    const auto rows = rowsFromText(QStringLiteral("Start.\n\n") + heading +
                                       QStringLiteral("\n\nBody one.\n\nBody two.\n\nEnd."),
                                   3, 94);
    QCOMPARE(rows.size(), size_t(5));
    // With no heading accepted there is no section yet, and the label must be absent, not an empty
    // string.
    const std::optional<QString> expected = roman.isEmpty() ? std::nullopt : std::optional(roman);
    QCOMPARE(rows[1].roman, expected); // the heading itself
    QCOMPARE(rows[2].roman, expected);
    QCOMPARE(rows[3].roman, expected);
}

// The reader's --heading: a paragraph of one line matched as a whole names its section, ahead of
// the built-in headings.
void TestTextBook::ownHeadings_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("label"); // empty: no new section
    // The two blanks after "Moses:" become one in the label.
    QTest::newRow("one-line paragraph, named by the line, blanks collapsed")
        << "The .*Book of .*"
        << "The First Book of Moses:  Called Genesis"
        << "The First Book of Moses: Called Genesis";
    // The pattern is found inside the line but does not cover its first word, so the line is no
    // heading.
    QTest::newRow("the whole line must match") << "Book of .*"
                                               << "The Book of Ruth"
                                               << "";
    QTest::newRow("a paragraph of two lines is none") << "The Book of .*"
                                                      << "The Book of Ruth\nand more"
                                                      << "";
    // The built-in rule would give "1" here; the full line shows that the reader's pattern was
    // tried first.
    QTest::newRow("before a built-in heading") << "CHAPTER \\d+\\. .*"
                                               << "CHAPTER 1. Loomings."
                                               << "CHAPTER 1. Loomings.";
    QTest::newRow("built-in headings still count") << "The Book of .*"
                                                   << "CHAPTER 12"
                                                   << "12";
}

void TestTextBook::ownHeadings()
{
    QFETCH(QString, pattern);
    QFETCH(QString, heading);
    QFETCH(QString, label);
    const QString text = QStringLiteral("Start.\n\nCHAPTER I\n\nOne.\n\n") + heading +
                         QStringLiteral("\n\nBody.\n\nEnd.");
    const auto rows = rowsFromText(text, 3, 94, QRegularExpression(pattern));
    QCOMPARE(rows.size(), size_t(6));
    const std::optional<QString> expected = std::optional(label.isEmpty() ? "I" : label);
    QCOMPARE(rows[3].roman, expected);
    QCOMPARE(rows[4].roman, expected);
}

// 200 paragraphs over the 92 pages from 3 to 94 leave about two to a page. Steps of 0 or 1 between
// those two ends mean that no page is skipped and none comes back.
void TestTextBook::pagesSpread()
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("Paragraph %1 with some words in it.\n\n").arg(i);
    const auto rows = rowsFromText(text, 3, 94);
    QCOMPARE(rows.front().page, 3);
    QCOMPARE(rows.back().page, 94);
    for (size_t i = 1; i < rows.size(); ++i)
        QVERIFY(rows[i].page >= rows[i - 1].page && rows[i].page - rows[i - 1].page <= 1);
    // A single paragraph is both first and last; it takes the first page and the label Top.
    const auto one = rowsFromText(QStringLiteral("Only."), 10, 20);
    QCOMPARE(one.size(), size_t(1));
    QCOMPARE(one[0].page, 10);
    QCOMPARE(one[0].roman, std::optional(QStringLiteral("Top")));
}

void TestTextBook::importRefuses_data()
{
    QTest::addColumn<QString>("input"); // "missing", "empty", "folder"
    QTest::addColumn<bool>("outputExists");
    QTest::addColumn<QString>("message");
    QTest::newRow("unreadable input") << "missing" << false << "cannot read";
    QTest::newRow("input is a folder") << "folder" << false << "cannot read";
    QTest::newRow("empty book") << "blank" << false << "holds no paragraphs";
    QTest::newRow("existing output without --force") << "good" << true << "already exists";
}

// Runs the tool without --force on an input it must turn down, then checks the exit code, the
// message and the folder.
void TestTextBook::importRefuses()
{
    QFETCH(QString, input);
    QFETCH(bool, outputExists);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString in = dir.filePath(QStringLiteral("book.txt"));
    // The folder case passes the directory itself as the input, and "missing" leaves the path
    // without a file.
    if (input == QLatin1String("folder")) {
        in = dir.path();
    } else if (input != QLatin1String("missing")) {
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Inputs other than "good" get blank lines only: a readable file that is not empty and yet
        // has no paragraph.
        file.write(input == QLatin1String("good") ? "One.\n\nTwo.\n" : "\n  \n\n");
    }
    const QString out = dir.filePath(QStringLiteral("velmor.mdb"));
    if (outputExists) {
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("notes of the reader");
    }
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_IMPORT), {QStringLiteral("-o"), out, in});
    QVERIFY(tool.waitForFinished());
    QVERIFY(tool.exitCode() != 0);
    const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    // The file that was in the way must come through byte for byte.
    if (outputExists) {
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("notes of the reader"));
    }
    // Nothing half-written is left behind.
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // The input is taken out of the list first, as it exists in some of the cases and not in
    // others.
    left.removeAll(QStringLiteral("book.txt"));
    QCOMPARE(left, outputExists ? QStringList{QStringLiteral("velmor.mdb")} : QStringList{});
}

void TestTextBook::importWritesBook()
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("book.txt"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Title.\n\nCHAPTER I. Start\n\nIt's here.\n\nEnd.\n");
    file.close();
    const QString out = dir.filePath(QStringLiteral("velmor.mdb"));
    // The first pass creates the book; the second finds it there and must replace it because of
    // --force. The checks below therefore see the replaced file.
    for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--force")}}) {
        QProcess tool;
        tool.start(QStringLiteral(VELMORA_IMPORT),
                   QStringList{QStringLiteral("-o"), out, QStringLiteral("--first-page"),
                               QStringLiteral("5"), QStringLiteral("--last-page"),
                               QStringLiteral("6"), in} +
                       extra);
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
    }
    // An empty text from validate() means that it has nothing to object to.
    QCOMPARE(BookTable::validate(out), QString());
    QString error;
    auto table = BookTable::open(out, &error);
    QVERIFY2(table, qPrintable(error));
    // Four paragraphs: title, heading, body and end. Row 2 is the body, which takes its label from
    // the heading above it and keeps its apostrophe.
    QCOMPARE(table->size(), 4);
    QCOMPARE(table->row(2).body, QStringLiteral("It's here."));
    QCOMPARE(table->row(2).roman, std::optional(QStringLiteral("I")));
    QCOMPARE(table->row(0).page, 5);
    QCOMPARE(table->row(3).page, 6);
    // The input and the book: neither run may leave a temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// The tool with a file size limit (SIGXFSZ ignored): every write past it fails with EFBIG, as on
// a full disk. The book it was to replace keeps its bytes, and the user is told.
void TestTextBook::importOnFullDiskKeepsOldBook()
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("book.txt"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 400 paragraphs of 70 bytes make 28000 bytes of text, far more than the 8192 allowed below.
    // This file is written by the test's own process, to which the limit does not apply.
    for (int i = 0; i < 400; ++i)
        file.write("A paragraph long enough to need more than one page of the book file.\n\n");
    file.close();
    const QString out = dir.filePath(QStringLiteral("velmor.mdb"));
    QFile old(out);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("notes of the reader");
    old.close();

    QProcess tool;
    // Runs in the child between fork and exec, so the test process keeps its own limits. An
    // ignored signal and a resource limit both survive the exec.
    tool.setChildProcessModifier([] {
        // By default this signal ends the process; ignored, it lets the write return an error that
        // the tool can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit alone, which needs no privilege; the hard limit is written back as
        // it was read.
        limit.rlim_cur = 8192;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    tool.start(QStringLiteral(VELMORA_IMPORT),
               {QStringLiteral("--force"), QStringLiteral("-o"), out, in});
    QVERIFY(tool.waitForFinished());
    // Tells a tool that saw the error and gave up from one that was killed by the signal.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("disk is full")), qPrintable(err));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("notes of the reader"));
    // Hidden files are listed too, since the tool's temporary files have names that begin with a
    // dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("book.txt"), QStringLiteral("velmor.mdb")}));
}

void TestTextBook::importTellsTextFromBinary_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // empty: made into a book
    // The length is given because the bytes hold NULs; without it the array would end at the first
    // one, after four bytes.
    QTest::newRow("NUL bytes: refused")
        << QByteArray("PK\x03\x04\0\0text\n\nmore", 16) << "holds NUL bytes";
    // The literal is split after \x7f, as the E that follows would otherwise be read as another
    // hex digit. The byte 0xff occurs nowhere in valid UTF-8.
    QTest::newRow("neither UTF-8 nor Windows-1252: refused")
        << QByteArray("\x7f"
                      "ELF\x02\x01\x01\xff\xfe\n\nwords\n")
        << "binary file";
    // 0xe9 followed by a space is broken UTF-8 but an é in Windows-1252.
    QTest::newRow("Windows-1252 text: read")
        << QByteArray("Caf\xe9 au lait.\r\n\r\nFin.\r\n") << "";
    // The two bytes of é fall at offsets 4095 and 4096, so a first block of 4096 bytes ends
    // between them. The half character must not make the text look like something other than
    // UTF-8.
    QTest::newRow("UTF-8 cut inside a character at the block's end: read")
        << QByteArray(4095, 'a') + QByteArray("\xc3\xa9\n\nEnd.\n") << "";
}

void TestTextBook::importTellsTextFromBinary()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("book.txt"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString out = dir.filePath(QStringLiteral("velmor.mdb"));
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_IMPORT), {QStringLiteral("-o"), out, in});
    QVERIFY(tool.waitForFinished());
    const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
    QCOMPARE(tool.exitCode(), refusal.isEmpty() ? 0 : 1);
    // An empty refusal is contained in any text, so this checks the message for refused input
    // only.
    QVERIFY2(err.contains(refusal), qPrintable(err));
    // A refusal must come without a book file, and an accepted text must leave one.
    QCOMPARE(QFile::exists(out), refusal.isEmpty());
}

void TestTextBook::importNamesWhatIsWrong_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty output name")
        << QStringList{"-o", "", "book.txt"} << "no name was given for the book file";
    QTest::newRow("Access book that does not exist")
        << QStringList{"--from-jet", "missing.mdb", "-o", "new.mdb"}
        << "cannot read missing.mdb: there is no such file";
    QTest::newRow("Access book that is a folder")
        << QStringList{"--from-jet", ".", "-o", "new.mdb"} << "cannot read .: it is not a file";
    // The expression has nine characters and the parenthesis is missed at its end, so the
    // position, counted from 1, is 10. The wording of the reason is that of Qt's regular
    // expression engine.
    QTest::newRow("heading expression that does not compile")
        << QStringList{"--heading", "The (Book", "book.txt"}
        << "the --heading expression is not valid: missing closing parenthesis (at character 10)";
    QTest::newRow("empty heading expression")
        << QStringList{"--heading", "", "book.txt"} << "--heading needs a regular expression";
    // old.mdb is never created, so the clash of options must be reported ahead of the missing
    // file.
    QTest::newRow("heading for an Access book")
        << QStringList{"--from-jet", "old.mdb", "--heading", "X"}
        << "--heading is for a text file, not for --from-jet";
    // A title of blanks alone counts as none.
    QTest::newRow("blank title") << QStringList{"--title", "  ", "book.txt"}
                                 << "--title needs a text";
}

void TestTextBook::importNamesWhatIsWrong()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("book.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("One.\n\nTwo.\n");
    file.close();
    QProcess tool;
    // The arguments use relative names, which the messages repeat as given; the temporary folder
    // has to be the working directory for them to resolve.
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(VELMORA_IMPORT), arguments);
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
    // The whole error output is compared, so a second line or a missing program name fails as
    // well.
    QCOMPARE(err, QStringLiteral("velmora-import: ") + message + u'\n');
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("book.txt")});
}

// A run killed while it wrote the book left its temporary file and journal; the next run
// removes them, and nothing else.
void TestTextBook::importRemovesLeftoverOfKilledRun()
{
    QTemporaryDir dir;
    QProcess killed;
    // A short-lived process supplies an ID that was real and whose owner has ended by the time the
    // tool runs.
    killed.start(QStringLiteral("true"), {});
    QVERIFY(killed.waitForStarted());
    // Read before waitForFinished(), as QProcess reports 0 once the process has ended.
    const QString dead = QString::number(killed.processId());
    QVERIFY(killed.waitForFinished());
    // The first two names carry the dead process's ID and must go. The third resembles them but
    // lacks the leading dot and the tmp part, so it must stay.
    const QStringList names = {".velmor.mdb.tmp-" + dead + "-Ab12Cd",
                               ".velmor.mdb.tmp-" + dead + "-Ab12Cd-journal", "velmor.mdb.Ab12Cd",
                               "book.txt"};
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("One.\n\nTwo.\n");
    }
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    // Without -o the book goes to velmor.mdb in the working directory, as the listing below
    // expects.
    tool.start(QStringLiteral(VELMORA_IMPORT), {QStringLiteral("book.txt")});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"book.txt", "velmor.mdb", "velmor.mdb.Ab12Cd"}));
}

// --title is kept in tblInfo beside tblMain, as the reader typed it (quotes and all, bound, not
// spliced into SQL); without it the book has tblMain alone, as every book before had.
void TestTextBook::importTitle_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title"); // empty: no tblInfo
    QTest::newRow("no title: no table") << QStringList{} << "";
    QTest::newRow("title with quotes and SQL in it")
        << QStringList{"--title", "Alice's \"Book\"'); DROP TABLE tblMain; --"}
        << "Alice's \"Book\"'); DROP TABLE tblMain; --";
    // The ends are trimmed, and the line break and the run of blanks each become one space.
    QTest::newRow("title on one line, accents kept")
        << QStringList{"--title", "  Über\nden   Fluß "} << "Über den Fluß";
}

void TestTextBook::importTitle()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("book.txt"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Title.\n\nCHAPTER I. Start\n\nEnd.\n");
    file.close();
    const QString out = dir.filePath(QStringLiteral("velmor.mdb"));
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_IMPORT),
               QStringList{QStringLiteral("-o"), out, in} + arguments);
    QVERIFY(tool.waitForFinished());
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QCOMPARE(BookTable::validate(out), QString());
    {
        // A connection of its own, since the check is about which tables exist. The block ends the
        // query and the connection object before removeDatabase() is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(out);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                          "ORDER BY name")));
        QStringList tables;
        while (query.next())
            tables << query.value(0).toString();
        // The query sorts by name, so tblInfo comes first whenever it is there.
        QCOMPARE(tables,
                 title.isEmpty() ? QStringList{"tblMain"} : QStringList({"tblInfo", "tblMain"}));
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM tblMain")));
        QVERIFY(query.next());
        // One row for each of the three paragraphs; had the title been run as SQL, tblMain would
        // be gone.
        QCOMPARE(query.value(0).toInt(), 3);
        if (!title.isEmpty()) {
            QVERIFY(query.exec(QStringLiteral("SELECT key, value FROM tblInfo")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("title"));
            QCOMPARE(query.value(1).toString(), title);
            // The title is the one entry in the table.
            QVERIFY(!query.next());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    // Neither the group nor others may write to the finished book; the mask leaves just those two
    // bits, and both must be clear.
    QCOMPARE(QFileInfo(out).permissions() & (QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

// Provides a main() without a GUI application, so the tests run without a display. The moc output
// is included below because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestTextBook)
#include "tst_textbook.moc"
