// The highlight table beside tblMain: what a new highlight leaves of the old ones, what the file
// holds afterwards, and that a book without the table or with a refusal is left as it was.
#include "BookFixtures.h"
#include "Highlights.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace velmora;
using velmora::test::spans;

namespace
{
// Checks layOver on a fixed list in memory and HighlightStore against small books built in
// temporary folders. Expected states are written as the text spans() gives: id:start:length:colour
// items parted by blanks. The storage and refusal tests also load a second store over the same
// path, so what they compare there has come back from the file and not from the first store's
// memory. Highlights come from piece, whose last argument sets the second of the time made; pieces
// of one highlight are given the same time, a later highlight another.
Highlight piece(qint64 id, int start, int length, HighlightColour colour = HighlightColour::Yellow,
                int second = 0)
{
    return {0, id, start, length, colour, QDateTime(QDate(2024, 5, 1), QTime(10, 0, second))};
}

// The file's tables and tblMain's rows, to show that nothing else changed.
QString fileContent(const QString& path)
{
    // Qt keeps connections by name for the whole process, and adding a name twice replaces the
    // earlier connection, so each call takes a fresh one.
    const QString name = QUuid::createUuid().toString();
    QString out;
    {
        // The inner block ends the lives of the database handle and the query before
        // removeDatabase runs; Qt warns that the connection is still in use if either is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        // The table names come before the first '|', so a caller can drop them with section('|',
        // 1) and compare the rows of tblMain alone.
        out = db.tables().join(QLatin1Char(','));
        QSqlQuery q(QStringLiteral("SELECT ID, page, body, note, roman FROM tblMain ORDER BY ID"),
                    db);
        while (q.next()) {
            // Each value is put after a '|'. A NULL and an empty string both come out as nothing,
            // so this text does not tell them apart.
            for (int i = 0; i < 5; ++i)
                out += QLatin1Char('|') + q.value(i).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}
} // namespace

class tst_Highlights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layOver_data();
    void layOver();
    void storedRows_data();
    void storedRows();
    void bookWithoutTableIsUntouched();
    void removalTakesEveryPieceMadeTogether();
    void refusedWritesChangeNothing();
};

void tst_Highlights::layOver_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // Existing: 10..20 yellow and 30..40 green in paragraph 1.
    QTest::newRow("apart from both: added") << 0 << 5 << "1:0:5:pink 1:10:10:yellow 1:30:10:green";
    // The new one covers 8 up to 22, which takes in all of 10 to 20, so no yellow is left.
    QTest::newRow("over one whole: it goes") << 8 << 14 << "1:8:14:pink 1:30:10:green";
    // Pink takes 12 to 15 out of yellow's 10 to 20, leaving 10 to 12 (length 2) and 15 to 20
    // (length 5).
    QTest::newRow("inside one: it is split")
        << 12 << 3 << "1:10:2:yellow 1:12:3:pink 1:15:5:yellow 1:30:10:green";
    // Pink runs from 15 to 35, so yellow keeps its first 5 characters and green its last 5, now
    // starting at 35.
    QTest::newRow("across both: each keeps its outer part")
        << 15 << 20 << "1:10:5:yellow 1:15:20:pink 1:35:5:green";
    // An end is the first offset not covered: 20 to 30 begins where yellow stops and stops where
    // green begins, so neither is trimmed.
    QTest::newRow("touching an end: no overlap")
        << 20 << 10 << "1:10:10:yellow 1:20:10:pink 1:30:10:green";
}

void tst_Highlights::layOver()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    const std::vector<Highlight> existing = {piece(1, 10, 10),
                                             piece(1, 30, 10, HighlightColour::Green)};
    // The namespace must be named here, as plain layOver would find this class's own slot.
    QCOMPARE(spans(velmora::layOver(existing, piece(1, start, length, HighlightColour::Pink))),
             expected);
}

// Writing goes to the file at once: a second store over the same file reads what the first wrote.
void tst_Highlights::storedRows_data()
{
    QTest::addColumn<QList<QPoint>>("first");  // (id, start) .. of one highlight, length 4
    QTest::addColumn<QList<QPoint>>("second"); // a later one, pink
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside a paragraph")
        << QList<QPoint>{{1, 2}} << QList<QPoint>{} << "1:2:4:yellow";
    QTest::newRow("across two paragraphs, one piece each")
        << QList<QPoint>{{1, 6}, {2, 0}} << QList<QPoint>{} << "1:6:4:yellow 2:0:4:yellow";
    // "Down, down" has 10 characters, so a piece of 4 from offset 6 ends exactly at the
    // paragraph's end.
    QTest::newRow("at the paragraph's very start and end")
        << QList<QPoint>{{2, 0}, {2, 6}} << QList<QPoint>{} << "2:0:4:yellow 2:6:4:yellow";
    // Yellow 0 to 4 is written first and pink 2 to 6 second; the stored yellow is cut back to 0 to
    // 2.
    QTest::newRow("overlapping an existing one")
        << QList<QPoint>{{1, 0}} << QList<QPoint>{{1, 2}} << "1:0:2:yellow 1:2:4:pink";
}

void tst_Highlights::storedRows()
{
    QFETCH(QList<QPoint>, first);
    QFETCH(QList<QPoint>, second);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, {test::row(1, 3, QStringLiteral("Alice was beginning")),
                          test::row(2, 3, QStringLiteral("Down, down"))});
    HighlightStore store(path);
    QVERIFY(store.load(nullptr));
    // A failed QVERIFY2 returns from the lambda only, so the test is marked as failed but still
    // goes on to the comparisons below.
    auto write = [&](const QList<QPoint>& places, HighlightColour colour, int stamp) {
        std::vector<Highlight> pieces;
        for (QPoint p : places)
            pieces.push_back(piece(p.x(), p.y(), 4, colour, stamp));
        QString error;
        QVERIFY2(store.add(pieces, &error), qPrintable(error));
    };
    write(first, HighlightColour::Yellow, 0);
    // In the rows with no second highlight this adds an empty list, which has to succeed and
    // change nothing.
    write(second, HighlightColour::Pink, 1);
    QCOMPARE(spans(store.all()), expected);
    HighlightStore again(path);
    QVERIFY(again.load(nullptr));
    QCOMPARE(spans(again.all()), expected);
    // The first piece is a yellow one in each row, made at second 0. In the overlapping row it has
    // been shortened, so this also shows that trimming keeps the time made.
    QCOMPARE(again.all().front().made, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
}

void tst_Highlights::bookWithoutTableIsUntouched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, {test::row(1, 3, QStringLiteral("Alice"), {}, QStringLiteral("a note"))});
    const QString before = fileContent(path);
    {
        HighlightStore store(path);
        QVERIFY(store.load(nullptr));
        QVERIFY(store.all().empty());
        // Starts at -1 so that the 0 expected below can only have been written by removeAt.
        int removed = -1;
        QVERIFY(store.removeAt(1, 0, nullptr, &removed));
        QCOMPARE(removed, 0);
    }
    // The table names are compared too, so neither loading nor a removal that finds nothing may
    // create the highlight table; only add does, further down.
    QCOMPARE(fileContent(path), before);
    QVERIFY(!HighlightStore::hasTable(path));
    {
        HighlightStore store(path);
        QVERIFY(store.add({piece(1, 0, 5)}, nullptr));
    }
    QVERIFY(HighlightStore::hasTable(path));
    // tblMain is as it was; only the new table came beside it.
    QCOMPARE(fileContent(path).section(QLatin1Char('|'), 1), before.section(QLatin1Char('|'), 1));
}

void tst_Highlights::removalTakesEveryPieceMadeTogether()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, test::numberedRows(3));
    HighlightStore store(path);
    QVERIFY(store.add({piece(1, 0, 3), piece(2, 0, 3)}, nullptr));
    // Made five seconds after the other two pieces and in a call of its own, so it counts as
    // another highlight and outlives their removal.
    QVERIFY(store.add({piece(3, 1, 2, HighlightColour::Blue, 5)}, nullptr));
    int removed = 0;
    // Offset 2 of paragraph 2 lies in its piece 0 to 3. The piece in paragraph 1 goes with it, and
    // the count is of pieces, hence 2.
    QVERIFY(store.removeAt(2, 2, nullptr, &removed));
    QCOMPARE(removed, 2);
    QCOMPARE(spans(store.all()), QStringLiteral("3:1:2:blue"));
    QVERIFY(store.removeAt(3, 0, nullptr, &removed)); // no highlight under offset 0
    QCOMPARE(removed, 0);
    QCOMPARE(store.all().size(), size_t(1));
}

void tst_Highlights::refusedWritesChangeNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, test::numberedRows(2));
    HighlightStore store(path);
    // One good write comes before the refusal, so there is something in the file that a refused
    // call could lose.
    QVERIFY(store.add({piece(1, 0, 3)}, nullptr));
    store.setRefusal(QStringLiteral("the book file is damaged"));
    QString error;
    QVERIFY(!store.add({piece(2, 0, 3)}, &error));
    QCOMPARE(error, QStringLiteral("the book file is damaged"));
    QVERIFY(!store.removeAt(1, 0, &error));
    // An empty list would clear every highlight if it went through, which the reload below would
    // show.
    QVERIFY(!store.replaceAll({}, &error));
    HighlightStore again(path);
    QVERIFY(again.load(nullptr));
    QCOMPARE(spans(again.all()), QStringLiteral("1:0:3:yellow"));
}

QTEST_GUILESS_MAIN(tst_Highlights)
#include "tst_highlights.moc"
