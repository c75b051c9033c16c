/*
 * Exercises DataControl on SQLite book files made for each test: moving, finding, bookmarks, query
 * sets, the bound note and an opening that shows one page before the whole set is read. init
 * writes a five-row book into a fresh temporary directory and opens it, and cleanup takes both
 * away, so what carries over between tests is the static state of BookTable: the busy timeout and
 * the hold on reads. Notes are checked in the file through a separate SQLite connection, and
 * another such connection plays the program that holds the lock.
 */
#include "BookFixtures.h"
#include "BookTable.h"
#include "DataControl.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Pages 3, 4, 4, 6, 7; bodies chosen so that SQL wildcards would match where a literal does not.
std::vector<BookRow> fixtureRows()
{
    // Rows 2 and 3 share page 4 and roman "I", so first, last, next and previous finds give
    // different answers. Row 4 has neither roman nor note, for the Null cases. Row 3 spells álice
    // with an accent, to be told apart from Alice in row 1.
    return {
        row(1, 3, QStringLiteral("Alice was beginning to get very tired"), QStringLiteral("Top"),
            QStringLiteral("first note")),
        row(2, 4, QStringLiteral("Down the rabbit-hole: 100% sure_thing?"), QStringLiteral("I")),
        row(3, 4, QStringLiteral("It's a #1 [draft] for álice"), QStringLiteral("I")),
        row(4, 6, QStringLiteral("Curiouser and curiouser"), std::nullopt),
        row(5, 7, QStringLiteral("The end"), QStringLiteral("Bottom"))};
}

// Gives 0 when no row is current, as at BOF, at EOF or in an empty set; no fixture row has that
// ID, so the data tables can use 0 for "none".
qint64 currentId(const DataControl& dat)
{
    return dat.hasCurrentRow() ? dat.currentRow()->id : 0;
}

// Reads through its own connection, so the answer is what the file holds and not what DataControl
// keeps in memory. An invalid QVariant means Null or no such row; a stored empty text would come
// back valid.
QVariant noteInFile(const QString& path, qint64 id)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT note FROM tblMain WHERE ID = ?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, id);
    QVariant value;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

// Holds the book's write lock, as another program writing to it would.
struct WriteLock {
    explicit WriteLock(const QString& path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would take none until
        // a later statement needs it.
        QCOMPARE(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The lock ends with the scope, so statements after the enclosing block find the book writable
    // again.
    ~WriteLock()
    {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
};

// The bound note as a plain object: what a note box would show, and its changed mark.
struct NoteBox : BoundNote {
    QString text() const override { return shown; }
    // Showing a note clears the mark, so text the control puts in the box does not count as typed.
    void show(const QString& t) override
    {
        shown = t;
        modified = false;
    }
    bool isModified() const override { return modified; }
    void setModified(bool m) override { modified = m; }
    QString toPlainText() const { return shown; }
    QString shown;
    bool modified = false;
};

// Sets the fields directly, because going through show() would clear the mark that tells typed
// text from loaded text.
void typeNote(NoteBox& box, const QString& text)
{
    box.shown = text;
    box.modified = true; // as typing does
}

// Leaves the current row by one of the operations of noteWrittenBeforeLeaving_data; the result
// of those that report one.
std::optional<bool> leaveRow(DataControl& dat, const QString& operation)
{
    // Called on row 1 of the fixture, where the moves lead elsewhere: next to row 2, last to row
    // 5, Move(3) and page 6 to row 4, the bookmark to row 3. Any operation name not listed falls
    // through to Refresh.
    if (operation == "next")
        dat.MoveNext();
    else if (operation == "last")
        dat.MoveLast();
    else if (operation == "move")
        dat.Move(3);
    else if (operation == "find")
        dat.FindFirst(Criterion::pageEquals(6));
    else if (operation == "bookmark")
        return dat.setBookmark({3, true});
    else
        return dat.Refresh();
    // The void moves report nothing, so for them a caller has to judge the outcome by the current
    // row and the signals.
    return std::nullopt;
}
} // namespace

class TestDataControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void moves_data();
    void moves();
    void finds_data();
    void finds();
    void failedFindKeepsRowAndFlag();
    void noMatchSurvivesHandlerMoves();
    void nestedNotifications();
    void bookmark();
    void recordSourceReadsBack();
    void queries_data();
    void queries();
    void emptyQuery();
    void fields();
    void noteWrittenBeforeLeaving_data();
    void noteWrittenBeforeLeaving();
    void commitNoteWritesAndClears();
    void lockedBookKeepsNoteAndRow_data();
    void lockedBookKeepsNoteAndRow();
    void readOnlyBookKeepsNote();
    void repeatedIdKeepsEachRowsNote();
    void firstPageIsTheWholeSetsPage_data();
    void firstPageIsTheWholeSetsPage();

private:
    // The control must go before the directory that holds its book. cleanup resets them in that
    // order, and the order of declaration gives the same when the members are destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DataControl> m_dat;
    QString m_path;
};

// A write to a locked book fails once the busy timeout runs out; a short one keeps the lock
// tests quick.
void TestDataControl::initTestCase()
{
    BookTable::setBusyTimeout(10);
}

void TestDataControl::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("velmor.mdb"));
    makeBook(m_path, fixtureRows());
    m_dat = std::make_unique<DataControl>();
    // Name and record source say what to open; Refresh opens it and leaves the first row current,
    // which the tests take as their starting point.
    m_dat->setDatabaseName(m_path);
    m_dat->setRecordSource(RecordSource::table());
    QVERIFY2(m_dat->Refresh(), qPrintable(m_dat->lastError()));
}

void TestDataControl::cleanup()
{
    // Ends the hold set by firstPageIsTheWholeSetsPage even when a failed check makes that test
    // return early; the hold is static and would otherwise reach the tests after it.
    BookTable::holdReads(false);
    m_dat.reset();
    m_dir.reset();
}

// Each step is one of F L N P; expected: the ID after the steps (0 = none), EOF, BOF.
void TestDataControl::moves_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<bool>("bof");
    QTest::newRow("opens on the first row") << "" << 1ll << false << false;
    QTest::newRow("last") << "L" << 5ll << false << false;
    // BOF and EOF are places outside the rows, hence ID 0. A step back in from either gives the
    // nearest row: 5 from EOF, 1 from BOF.
    QTest::newRow("next from the last sets EOF") << "LN" << 0ll << true << false;
    QTest::newRow("previous after EOF is the last row") << "LNP" << 5ll << false << false;
    QTest::newRow("previous from the first sets BOF") << "P" << 0ll << false << true;
    QTest::newRow("next after BOF is the first row") << "PN" << 1ll << false << false;
    QTest::newRow("walk forward and back") << "NNNP" << 3ll << false << false;
    QTest::newRow("first after last") << "LF" << 1ll << false << false;
    // Besides the letters, + stands for Move(2), - for Move(-2) and 0 for Move(0). From row 1,
    // "++" goes to 3 and then 5; a third + would pass the last row and ends at EOF.
    QTest::newRow("move two on") << "+" << 3ll << false << false;
    QTest::newRow("move two back from the last") << "L-" << 3ll << false << false;
    QTest::newRow("move to the last exactly") << "++" << 5ll << false << false;
    QTest::newRow("move past the last sets EOF") << "+++" << 0ll << true << false;
    QTest::newRow("move before the first sets BOF") << "-" << 0ll << false << true;
    QTest::newRow("move none stays, and notifies") << "0" << 1ll << false << false;
}

void TestDataControl::moves()
{
    QFETCH(QString, steps);
    // Made after init has opened the book, so the notification of that opening is not counted.
    QSignalSpy spy(m_dat.get(), &DataControl::repositioned);
    for (QChar step : steps) {
        switch (step.toLatin1()) {
        case 'F':
            m_dat->MoveFirst();
            break;
        case 'L':
            m_dat->MoveLast();
            break;
        case 'N':
            m_dat->MoveNext();
            break;
        case 'P':
            m_dat->MovePrevious();
            break;
        case '+':
            m_dat->Move(2);
            break;
        case '-':
            m_dat->Move(-2);
            break;
        case '0':
            m_dat->Move(0);
            break;
        }
    }
    QTEST(currentId(*m_dat), "id");
    QTEST(m_dat->Eof(), "eof");
    QTEST(m_dat->Bof(), "bof");
    // Each step notifies once, also one that runs off an end and Move(0), which changes nothing.
    QCOMPARE(spy.size(), steps.size());
    // The signal's argument is the no-match flag; a move is no search and reports false.
    for (const auto& args : spy)
        QCOMPARE(args.at(0).toBool(), false);
    QCOMPARE(m_dat->RecordCount(), 5);
}

void TestDataControl::finds_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<char>("direction");
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<qint64>("found"); // 0: no match
    // Starting on row 5 shows that First searches from the top of the set and not from the current
    // row; the next case shows the same for Last.
    QTest::newRow("first by page") << 5ll << 'F' << "page = 4" << 2ll;
    QTest::newRow("last by page") << 1ll << 'L' << "page = 4" << 3ll;
    // Next and Previous leave the current row out. Row 2 is itself on page 4, yet Next goes to row
    // 3; from row 3 no later row is on page 4, so there is no match.
    QTest::newRow("next by page skips the current row") << 2ll << 'N' << "page = 4" << 3ll;
    QTest::newRow("next by page past the last match") << 3ll << 'N' << "page = 4" << 0ll;
    QTest::newRow("previous by page") << 3ll << 'P' << "page = 4" << 2ll;
    QTest::newRow("previous by page before the first match") << 2ll << 'P' << "page = 4" << 0ll;
    QTest::newRow("missing page") << 1ll << 'F' << "page = 5" << 0ll;
    QTest::newRow("ID upper case, blank") << 1ll << 'F' << "ID = 4" << 4ll;
    QTest::newRow("id lower case, no blank") << 1ll << 'F' << "id =4" << 4ll;
    QTest::newRow("Id mixed, no blanks") << 1ll << 'F' << "Id=4" << 4ll;
    QTest::newRow("roman") << 1ll << 'F' << "ROMAN = 'Bottom'" << 5ll;
    QTest::newRow("roman last of two") << 1ll << 'L' << "Roman = 'I'" << 3ll;
    // Row 4's roman is Null, and Null is not equal to empty text, so no row is found.
    QTest::newRow("roman never matches Null") << 1ll << 'F' << "roman = ''" << 0ll;
    QTest::newRow("body ignores case") << 5ll << 'F' << "body LIKE '*ALICE*'" << 1ll;
    // Case is ignored for accented letters too, but the accent itself counts: if Á matched a plain
    // A, the search from the top would stop at row 1.
    QTest::newRow("accented capital finds small") << 1ll << 'F' << "body LIKE '*ÁLICE*'" << 3ll;
    // An inner asterisk spans any run of characters: row 1 has "beginning" and, later, "tired".
    QTest::newRow("asterisk inside the text") << 5ll << 'F' << "BODY LIKE '*begin*tired*'" << 1ll;
    // Without asterisks the pattern has to cover the whole body, so 'the END' finds "The end" and
    // 'The' in the next case finds nothing.
    QTest::newRow("no asterisk is the whole body") << 1ll << 'F' << "body LIKE 'the END'" << 5ll;
    QTest::newRow("no asterisk, part of a body") << 1ll << 'F' << "body LIKE 'The'" << 0ll;
    QTest::newRow("percent is itself") << 1ll << 'F' << "body LIKE '*100%*'" << 2ll;
    // Here and in the negative cases for underscore, question mark and bracket, a wildcard reading
    // would match: 1%0 would fit 100, rabbit_hole would fit the hyphen in rabbit-hole, sure?thing
    // would fit sure_thing, and [d]raft as a class would fit draft. Finding nothing shows that the
    // signs are taken literally.
    QTest::newRow("percent is no wildcard") << 1ll << 'F' << "body LIKE '*1%0*'" << 0ll;
    QTest::newRow("underscore is itself") << 1ll << 'F' << "body LIKE '*sure_thing*'" << 2ll;
    QTest::newRow("underscore is no wildcard") << 1ll << 'F' << "body LIKE '*rabbit_hole*'" << 0ll;
    QTest::newRow("question mark is no wildcard")
        << 1ll << 'F' << "body LIKE '*sure?thing*'" << 0ll;
    QTest::newRow("question mark is itself") << 1ll << 'F' << "body LIKE '*thing?*'" << 2ll;
    QTest::newRow("hash is no digit") << 1ll << 'F' << "body LIKE '*#2*'" << 0ll;
    QTest::newRow("hash is itself") << 1ll << 'F' << "body LIKE '*#1*'" << 3ll;
    QTest::newRow("bracket is itself") << 1ll << 'F' << "body LIKE '*[draft]*'" << 3ll;
    QTest::newRow("bracket is no class") << 1ll << 'F' << "body LIKE '*[d]raft*'" << 0ll;
    QTest::newRow("doubled quote") << 1ll << 'F' << "body LIKE '*it''s*'" << 3ll;
    QTest::newRow("body next") << 1ll << 'N' << "body LIKE '*e*'" << 2ll;
    QTest::newRow("body previous") << 5ll << 'P' << "body LIKE '*curious*'" << 4ll;
    QTest::newRow("body last") << 1ll << 'L' << "body LIKE '*u*'" << 4ll;
    QTest::newRow("body previous none before") << 1ll << 'P' << "body LIKE '*e*'" << 0ll;
    QTest::newRow("note") << 5ll << 'F' << "note LIKE '*FIRST*'" << 1ll;
    // Text that does not parse counts as a search without a match: row 2 stays current, the flag
    // is set and the notification is sent.
    QTest::newRow("not a criterion") << 2ll << 'F' << "page = 4 OR 1=1" << 0ll;
}

void TestDataControl::finds()
{
    QFETCH(qint64, start);
    QFETCH(char, direction);
    QFETCH(QString, criterion);
    QFETCH(qint64, found);
    // Goes to the start row before the spy exists, so the spy counts the find's notification
    // alone.
    m_dat->setBookmark({start, true});
    QSignalSpy spy(m_dat.get(), &DataControl::repositioned);
    switch (direction) {
    case 'F':
        m_dat->FindFirst(criterion);
        break;
    case 'L':
        m_dat->FindLast(criterion);
        break;
    case 'N':
        m_dat->FindNext(criterion);
        break;
    case 'P':
        m_dat->FindPrevious(criterion);
        break;
    }
    // A find without a match keeps the start row but still notifies, with true as the argument.
    QCOMPARE(currentId(*m_dat), found ? found : start);
    QCOMPARE(m_dat->NoMatch(), found == 0);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), found == 0);
}

void TestDataControl::failedFindKeepsRowAndFlag()
{
    m_dat->setBookmark({3, true});
    m_dat->FindFirst(Criterion::bodyContains(QStringLiteral("ossifrage")));
    QVERIFY(m_dat->NoMatch());
    QCOMPARE(currentId(*m_dat), 3);
    // Only a Find or an opening changes the flag.
    m_dat->MoveNext();
    QVERIFY(m_dat->NoMatch());
    m_dat->FindFirst(Criterion::pageEquals(3));
    QVERIFY(!m_dat->NoMatch());
    // Raises the flag once more, so that the check after Refresh proves the opening cleared it.
    m_dat->FindFirst(Criterion::pageEquals(99));
    QVERIFY(m_dat->Refresh());
    QVERIFY(!m_dat->NoMatch());
}

void TestDataControl::noMatchSurvivesHandlerMoves()
{
    QList<bool> flags;
    connect(m_dat.get(), &DataControl::repositioned, this, [&](bool noMatch) {
        flags << noMatch;
        // The guard ends the recursion as well: the inner find matches and notifies with false, so
        // the handler does not search a second time.
        if (noMatch)
            m_dat->FindFirst(Criterion::pageEquals(7)); // a handler that moves and succeeds
    });
    m_dat->FindNext(Criterion::pageEquals(99));
    QCOMPARE(flags, (QList<bool>{true, false}));
    // The handler ran inside FindNext and its own find succeeded, yet NoMatch tells the outcome of
    // the outer find once that returns. The current row is the one the handler chose, row 5.
    QVERIFY(m_dat->NoMatch());
    QCOMPARE(currentId(*m_dat), 5);
}

void TestDataControl::nestedNotifications()
{
    QList<qint64> seen;
    connect(m_dat.get(), &DataControl::repositioned, this, [&](bool) {
        seen << currentId(*m_dat);
        // True in the outer notification alone, so the handler moves once and does not call itself
        // without end.
        if (seen.size() == 1) {
            m_dat->MoveNext();
            seen << -1; // the inner notification has run before MoveNext returns
        }
    });
    m_dat->MoveLast();
    // MoveLast notifies on row 5; the handler's MoveNext runs past it to EOF, where the nested
    // call records 0, and then -1 follows. A queued notification would put the 0 after the -1.
    QCOMPARE(seen, (QList<qint64>{5, 0, -1}));
    QVERIFY(m_dat->Eof());
}

void TestDataControl::bookmark()
{
    m_dat->FindFirst(Criterion::idEquals(4));
    const RowBookmark mark = m_dat->Bookmark();
    QVERIFY(mark.valid);
    m_dat->MoveFirst();
    QSignalSpy spy(m_dat.get(), &DataControl::repositioned);
    QVERIFY(m_dat->setBookmark(mark));
    QCOMPARE(currentId(*m_dat), 4);
    QCOMPARE(spy.size(), 1);

    m_dat->MoveLast();
    m_dat->MoveNext();
    // At EOF there is no row to mark, so the bookmark comes back invalid.
    QVERIFY(!m_dat->Bookmark().valid);

    // A row outside the current set is no bookmark of it.
    m_dat->setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*end*")}}));
    QVERIFY(m_dat->Refresh());
    spy.clear();
    // Row 4 is not in the set for *end*, which holds row 5 alone. A refused bookmark keeps the
    // current row and sends no notification, unlike a find without a match.
    QVERIFY(!m_dat->setBookmark(mark));
    QCOMPARE(currentId(*m_dat), 5);
    QCOMPARE(spy.size(), 0);
}

void TestDataControl::recordSourceReadsBack()
{
    QCOMPARE(m_dat->RecordSource(), QStringLiteral("tblMain"));
    // The text follows the source as soon as it is set; no Refresh is needed for it.
    m_dat->setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*a*")},
                                 {QueryTerm::Join::And, QStringLiteral("*it\"s*")}}));
    // Query terms print between double quotes, so the double quote in *it"s* is doubled. Criteria
    // use single quotes and double those instead.
    QCOMPARE(m_dat->RecordSource(),
             QStringLiteral(
                 "SELECT * FROM tblMain WHERE body LIKE \"*a*\" AND body LIKE \"*it\"\"s*\""));
    m_dat->setRecordSource(RecordSource::table());
    QCOMPARE(m_dat->RecordSource(), QStringLiteral("tblMain"));
}

void TestDataControl::queries_data()
{
    using J = QueryTerm::Join;
    QTest::addColumn<QList<QueryTerm>>("terms");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("one term") << QList<QueryTerm>{{J::None, "*curious*"}} << QList<qint64>{4};
    // The first term matches row 5 and the second row 1, but the set comes in the order of the
    // book and not of the terms.
    QTest::newRow("or keeps reading order")
        << QList<QueryTerm>{{J::None, "*end*"}, {J::Or, "*alice*"}} << QList<qint64>{1, 5};
    QTest::newRow("and") << QList<QueryTerm>{{J::None, "*a*"}, {J::And, "*draft*"}}
                         << QList<qint64>{3};
    // Reads as curious OR (end AND alice). No body has both end and alice, so row 4 is left. Taken
    // from left to right, (curious OR end) AND alice would leave no row at all.
    QTest::newRow("and binds tighter than or")
        << QList<QueryTerm>{{J::None, "*curious*"}, {J::Or, "*end*"}, {J::And, "*alice*"}}
        << QList<qint64>{4};
    // What folds is case: Á finds the á in row 3, while the plain A of Alice in row 1 does not
    // match.
    QTest::newRow("accents fold") << QList<QueryTerm>{{J::None, "*ÁLICE*"}} << QList<qint64>{3};
}

void TestDataControl::queries()
{
    QFETCH(QList<QueryTerm>, terms);
    m_dat->setRecordSource(RecordSource::bodyQuery(terms));
    QVERIFY(m_dat->Refresh());
    QList<qint64> ids;
    // Relies on Refresh leaving the first row current, and on an empty set starting at EOF, where
    // the loop ends at once.
    for (; !m_dat->Eof(); m_dat->MoveNext())
        ids << currentId(*m_dat);
    QTEST(ids, "ids");
}

void TestDataControl::emptyQuery()
{
    m_dat->setRecordSource(
        RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*zzz*")}}));
    QSignalSpy spy(m_dat.get(), &DataControl::repositioned);
    QVERIFY(m_dat->Refresh());
    // An opening notifies even when the set has no rows, so a listener learns that there is
    // nothing to show.
    QCOMPARE(spy.size(), 1);
    // An empty set is at both ends at once, whereas in a filled one the moves test expects one of
    // them at a time.
    QVERIFY(m_dat->Eof());
    QVERIFY(m_dat->Bof());
    QCOMPARE(m_dat->RecordCount(), 0);
    QVERIFY(!m_dat->Fields(QStringLiteral("body")).isValid());
    // Neither a move nor a find may disturb that state. Page 3 exists in the book but not in this
    // set, so the find reports no match.
    m_dat->MoveNext();
    m_dat->FindFirst(Criterion::pageEquals(3));
    QVERIFY(m_dat->NoMatch());
    QVERIFY(m_dat->Eof() && m_dat->Bof());
}

void TestDataControl::fields()
{
    QCOMPARE(m_dat->Fields(QStringLiteral("ID")).toLongLong(), 1);
    // Column names are matched without regard to case.
    QCOMPARE(m_dat->Fields(QStringLiteral("PAGE")).toLongLong(), 3);
    QCOMPARE(m_dat->Fields(QStringLiteral("Roman")).toString(), QStringLiteral("Top"));
    QCOMPARE(m_dat->Fields(QStringLiteral("note")).toString(), QStringLiteral("first note"));
    m_dat->FindFirst(QStringLiteral("ID = 4"));
    // Null columns come back as null values, so a caller can tell them from a stored text.
    QVERIFY(m_dat->Fields(QStringLiteral("roman")).isNull());
    QVERIFY(m_dat->Fields(QStringLiteral("note")).isNull());
    QCOMPARE(m_dat->Fields(QStringLiteral("body")).toString(),
             QStringLiteral("Curiouser and curiouser"));
}

void TestDataControl::noteWrittenBeforeLeaving_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("move next") << "next";
    QTest::newRow("move last") << "last";
    QTest::newRow("move by rows") << "move";
    QTest::newRow("find") << "find";
    QTest::newRow("bookmark") << "bookmark";
    QTest::newRow("refresh") << "refresh";
}

void TestDataControl::noteWrittenBeforeLeaving()
{
    QFETCH(QString, operation);
    NoteBox box;
    m_dat->bindNote(&box);
    // bindNote fills the box with the current row's note at once, without waiting for a move.
    QCOMPARE(box.toPlainText(), QStringLiteral("first note"));
    typeNote(box, QStringLiteral("line one\nline two"));
    // Until now the typed text is in the box alone, and the note of the next row will replace it
    // there, so the write has to come before the move.
    const std::optional<bool> left = leaveRow(*m_dat, operation);
    if (operation == "refresh")
        QVERIFY(*left);
    // The file keeps line breaks as CR LF while the box works with LF; the check after MoveFirst
    // shows that reading turns them back.
    QCOMPARE(noteInFile(m_path, 1).toString(), QStringLiteral("line one\r\nline two"));
    m_dat->MoveFirst();
    QCOMPARE(box.toPlainText(), QStringLiteral("line one\nline two"));
}

void TestDataControl::commitNoteWritesAndClears()
{
    NoteBox box;
    m_dat->bindNote(&box);
    m_dat->FindFirst(Criterion::idEquals(2));
    // Row 2 has no note, and Null shows as an empty box.
    QVERIFY(box.toPlainText().isEmpty());
    typeNote(box, QStringLiteral("mine"));
    QVERIFY(m_dat->commitNote());
    QCOMPARE(noteInFile(m_path, 2).toString(), QStringLiteral("mine"));
    // The value held by the control must follow the write without a Refresh.
    QCOMPARE(m_dat->Fields(QStringLiteral("note")).toString(), QStringLiteral("mine"));
    // An emptied box stores Null.
    typeNote(box, QString());
    QVERIFY(m_dat->commitNote());
    QVERIFY(!noteInFile(m_path, 2).isValid());
    QVERIFY(m_dat->Fields(QStringLiteral("note")).isNull());
}

void TestDataControl::lockedBookKeepsNoteAndRow_data()
{
    // Shares the operations of the successful case, so each way of leaving a row is tried with and
    // without the lock, and one added there runs here too.
    noteWrittenBeforeLeaving_data();
}

void TestDataControl::lockedBookKeepsNoteAndRow()
{
    QFETCH(QString, operation);
    NoteBox box;
    m_dat->bindNote(&box);
    typeNote(box, QStringLiteral("kept"));
    QSignalSpy spy(m_dat.get(), &DataControl::repositioned);
    QSignalSpy failures(m_dat.get(), &DataControl::noteNotSaved);
    {
        WriteLock lock(m_path);
        // The moves that report a result report the refusal.
        QVERIFY(!leaveRow(*m_dat, operation).value_or(false));
    }
    QCOMPARE(currentId(*m_dat), 1);
    QCOMPARE(spy.size(), 0);
    // The text stays in the box and still counts as changed, which is what lets the MoveNext at
    // the end write it.
    QCOMPARE(box.toPlainText(), QStringLiteral("kept"));
    // A refused operation reports its failure once, with SQLite's own message, and lastError keeps
    // that message.
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures[0][0].toString().contains(QStringLiteral("locked")),
             qPrintable(failures[0][0].toString()));
    QVERIFY2(m_dat->lastError().contains(QStringLiteral("locked")), qPrintable(m_dat->lastError()));
    QCOMPARE(noteInFile(m_path, 1).toString(), QStringLiteral("first note"));

    // Once the lock is gone the same move saves the note.
    QCoreApplication::processEvents();
    m_dat->MoveNext();
    QCOMPARE(currentId(*m_dat), 2);
    QCOMPARE(noteInFile(m_path, 1).toString(), QStringLiteral("kept"));
}

void TestDataControl::readOnlyBookKeepsNote()
{
    if (::geteuid() == 0)
        QSKIP("file permissions do not stop root; the locked book covers the failed write");
    // File permissions are checked when a file is opened, so the control from init goes first and
    // a new one opens the book after the change.
    m_dat.reset();
    QFile::setPermissions(m_path, QFile::ReadOwner);
    m_dat = std::make_unique<DataControl>();
    m_dat->setDatabaseName(m_path);
    QVERIFY(m_dat->Refresh());
    NoteBox box;
    m_dat->bindNote(&box);
    typeNote(box, QStringLiteral("kept"));
    QSignalSpy failures(m_dat.get(), &DataControl::noteNotSaved);
    m_dat->MoveNext();
    // As with the lock, a note that cannot be written keeps its row current, so the typed text is
    // not lost.
    QCOMPARE(currentId(*m_dat), 1);
    QCOMPARE(box.toPlainText(), QStringLiteral("kept"));
    QCOMPARE(failures.size(), 1);
}

// A book whose ID is no key and holds 2 twice: a note belongs to the row it was typed on.
void TestDataControl::repeatedIdKeepsEachRowsNote()
{
    m_dat.reset();
    const QString path = m_dir->filePath(QStringLiteral("repeated.mdb"));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Without PRIMARY KEY, ID is an ordinary column in which SQLite accepts 2 twice; what tells
    // the two rows apart is their rowid.
    QCOMPARE(sqlite3_exec(db,
                          "CREATE TABLE tblMain (ID INTEGER, page INTEGER, body TEXT, note TEXT, "
                          "roman TEXT);"
                          "INSERT INTO tblMain VALUES (1, 3, 'One', NULL, NULL), "
                          "(2, 4, 'Two', 'old two', NULL), (2, 4, 'Twin', 'old twin', NULL), "
                          "(3, 5, 'Three', NULL, NULL);",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    m_dat = std::make_unique<DataControl>();
    m_dat->setDatabaseName(path);
    QVERIFY2(m_dat->Refresh(), qPrintable(m_dat->lastError()));
    NoteBox box;
    m_dat->bindNote(&box);
    QSignalSpy failures(m_dat.get(), &DataControl::noteNotSaved);
    m_dat->MoveNext();
    QCOMPARE(box.toPlainText(), QStringLiteral("old two"));
    typeNote(box, QStringLiteral("new two"));
    // Leaving the first of the two writes its note. A write that went by ID = 2 would change both
    // rows, and the box would then show "new two" in place of "old twin".
    m_dat->MoveNext();
    QCOMPARE(box.toPlainText(), QStringLiteral("old twin"));
    typeNote(box, QStringLiteral("new twin"));
    m_dat->MoveNext();
    QCOMPARE(failures.size(), 0);
    QVERIFY2(m_dat->lastError().isEmpty(), qPrintable(m_dat->lastError()));

    QStringList inFile;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // ifnull turns Null into a visible '-', since sqlite3_column_text gives a null pointer for
    // Null. Rowid order is the order of insertion here.
    sqlite3_prepare_v2(db, "SELECT ifnull(note, '-') FROM tblMain ORDER BY rowid", -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        inFile << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    QCOMPARE(inFile, (QStringList{"-", "new two", "new twin", "-"}));

    // Finds in the notes read them from the file in table order, each twin a row of its own.
    m_dat->MoveFirst();
    m_dat->FindNext(QStringLiteral("note LIKE '*twin*'"));
    // Positions count from 0, so 2 is the second row with ID 2. The ID could not tell the two
    // apart, hence the check by position.
    QCOMPARE(m_dat->position(), 2);
    m_dat->FindPrevious(QStringLiteral("note LIKE '*new*'"));
    QCOMPARE(m_dat->position(), 1);
    m_dat->FindLast(QStringLiteral("note LIKE '*new t*'"));
    QCOMPARE(m_dat->position(), 2);
    // The current row is left out and "new two" does not contain twin, so nothing is found and the
    // position stays at 2.
    m_dat->FindPrevious(QStringLiteral("note LIKE '*twin*'"));
    QVERIFY(m_dat->NoMatch());
    QCOMPARE(m_dat->position(), 2);
}

void TestDataControl::firstPageIsTheWholeSetsPage_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<qint64>("place"); // 0: none
    QTest::addColumn<QList<qint64>>("page");
    // In SQLite, INTEGER PRIMARY KEY makes ID the rowid itself, plain INTEGER leaves it a separate
    // column that may repeat, and WITHOUT ROWID tables have no rowid. The first page must come out
    // the same way for each layout.
    const QString keyed = "ID INTEGER PRIMARY KEY, page INTEGER, body TEXT, note TEXT, roman TEXT";
    const QString plain = "ID INTEGER, page INTEGER, body TEXT, note TEXT, roman TEXT";
    QTest::newRow("ID the rowid, no place: the first rows")
        << "(" + keyed + ")" << 0ll << QList<qint64>{1, 2, 3};
    // Rows 3 and 5 are all that is left from this place on, so a page of three comes back with
    // two.
    QTest::newRow("ID the rowid, at the place") << "(" + keyed + ")" << 3ll << QList<qint64>{3, 5};
    // The book has no ID 4; the opening then starts at the top and not at the nearest row.
    QTest::newRow("a place that is gone: the first rows")
        << "(" + keyed + ")" << 4ll << QList<qint64>{1, 2, 3};
    // Rows are inserted as 3, 1, 2, 2, 5, yet the page is in ID order and starts with the first of
    // the two rows with ID 2.
    QTest::newRow("ID repeats, rows stored out of order")
        << "(" + plain + ")" << 2ll << QList<qint64>{2, 2, 3};
    QTest::newRow("a table without rowids")
        << "(" + keyed + ") WITHOUT ROWID" << 2ll << QList<qint64>{2, 3, 5};
}

// The rows of the first page, read apart while the rest of the book is held back, are the rows
// the whole set has there, and the same row stays current when the set comes in.
void TestDataControl::firstPageIsTheWholeSetsPage()
{
    QFETCH(QString, table);
    QFETCH(qint64, place);
    QFETCH(QList<qint64>, page);
    m_dat.reset();
    const QString path = m_dir->filePath(QStringLiteral("first.mdb"));
    // Only a table without a primary key can take the second row with ID 2; in the keyed ones the
    // insert would fail.
    const bool repeats = !table.contains("PRIMARY");
    const QByteArray sql = "CREATE TABLE tblMain " + table.toUtf8() +
                           ";INSERT INTO tblMain VALUES (3, 5, 'Three', NULL, NULL), (1, 3, 'One', "
                           "'n1', 'I'), (2, 4, 'Two', NULL, NULL)" +
                           (repeats ? ", (2, 4, 'Twin', 'n2', NULL)" : "") +
                           ", (5, 6, 'Five', NULL, 'II');";
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto ids = [](const std::vector<BookRow>& rows) {
        QList<qint64> out;
        for (const BookRow& row : rows)
            out << row.id;
        return out;
    };
    // Has to come before the opening; otherwise the whole set might be read first and the page
    // would no longer be tested apart from it.
    BookTable::holdReads(true);
    m_dat = std::make_unique<DataControl>();
    m_dat->setDatabaseName(path);
    m_dat->setRecordSource(RecordSource::table());
    QSignalSpy read(m_dat.get(), &DataControl::wholeSetRead);
    QVERIFY2(m_dat->openAtPlace(place ? std::optional(place) : std::nullopt, 3),
             qPrintable(m_dat->lastError()));
    // Confirms that the hold works: a reading of this book is not finished, so the rows taken next
    // come from the separate first page.
    QVERIFY(!BookTable::openReading(path, nullptr)->isRead());
    const std::vector<BookRow> first = m_dat->rowsAhead(3);
    QCOMPARE(ids(first), page);
    QCOMPARE(read.size(), 0);

    // Finishes the reading although the hold is still on, and the signal has been sent by the time
    // it returns.
    m_dat->waitUntilRead();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().first().toString(), QString());
    const std::vector<BookRow> whole = m_dat->rowsAhead(3);
    QCOMPARE(ids(whole), page);
    // Both pages passed the ID check against the same list, so they are equally long and first[i]
    // is in range.
    for (size_t i = 0; i < whole.size(); ++i) {
        QCOMPARE(whole[i].body, first[i].body);
        // The page itself reads no notes once the whole set is in; the book's note is the same.
        QCOMPARE(whole[i].hasNote, first[i].hasNote);
        // rows() maps a position in the set to a row of the table, which is what note() takes. The
        // page begins at the current row, hence the added position.
        QCOMPARE(m_dat->table()->note(m_dat->rows()[size_t(m_dat->position()) + i]), first[i].note);
        QCOMPARE(whole[i].roman, first[i].roman);
        QCOMPARE(whole[i].page, first[i].page);
    }
    QCOMPARE(m_dat->rowAt(m_dat->position())->id, page.first());
    QCOMPARE(m_dat->RecordCount(), repeats ? 5 : 4);
    QCoreApplication::processEvents(); // the reading's own word comes too late to tell again
    QCOMPARE(read.size(), 1);
}

QTEST_GUILESS_MAIN(TestDataControl)
#include "tst_datacontrol.moc"
