// Where a find's text stands in a paragraph, the words shown around it, and the scan that
// lists every paragraph holding it.
#include "BookFixtures.h"
#include "DataControl.h"
#include "HitList.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

// Checks where firstHit places a search text, how hitContext cuts the words around that span, and
// that HitScan lists the same paragraphs as the cursor. The two firstHit tests put each body into
// a one-row book as well and ask RowMatcher the same question, so the span search and the row
// search cannot drift apart unseen. hitContext is fed the span that firstHit returns. The scan
// test compares ids with a FindFirst and FindNext walk over the same rows, in the same order. The
// tests share no state; those that need a book build their own.
class tst_HitList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstHit_data();
    void firstHit();
    void firstWholeWord_data();
    void firstWholeWord();
    void hitContext_data();
    void hitContext();
    void scanListsWhatTheCursorFinds_data();
    void scanListsWhatTheCursorFinds();
};

void tst_HitList::firstHit_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("start"); // -1: not found
    QTest::addColumn<int>("length");
    QTest::newRow("case blind") << "And the LORD said"
                                << "lord" << 8 << 4;
    QTest::newRow("accented capital finds small")
        << QStringLiteral("Tr\u00c8s \u00c1rbol") << QStringLiteral("\u00e1RBOL") << 5 << 5;
    QTest::newRow("an accented letter is not its plain one, as in the find")
        << QStringLiteral("caf\u00e9") << "cafe" << -1 << 0;
    // Without the whole word flag the text may stand inside a longer word, so the hit is the start
    // of "then" and not the word "the" at 5.
    QTest::newRow("first of several") << "then the end"
                                      << "the" << 0 << 3;
    // The span runs from the first piece to the end of the last: "cat" starts at 2 and "mat" ends
    // at 18, giving length 16.
    QTest::newRow("star spans words") << "a cat sat on a mat"
                                      << "cat*mat" << 2 << 16;
    QTest::newRow("outer stars add nothing") << "a cat sat"
                                             << "*sat*" << 6 << 3;
    QTest::newRow("pieces in order only") << "mat then cat"
                                          << "cat*mat" << -1 << 0;
    // The first 0 is followed by another 0, so the hit is the second, at 2. A percent sign taken
    // as the SQL LIKE wildcard would already match at 1.
    QTest::newRow("percent is itself") << "100% sure"
                                       << "0%" << 2 << 2;
    QTest::newRow("underscore is itself") << "100% sure"
                                          << "0_" << -1 << 0;
    QTest::newRow("question mark and bracket are themselves") << "is it [so]?"
                                                              << "[so]?" << 6 << 5;
    // Both forms of sharp s are one character, so the hit keeps the length of the search text, 6.
    QTest::newRow("capital sharp s finds small")
        << QStringLiteral("Die Stra\u00dfe hier") << QStringLiteral("STRA\u1e9eE") << 4 << 6;
    // Full Unicode case folding turns sharp s into two letters; the search must compare character
    // by character, or spans would no longer fit the body's offsets.
    QTest::newRow("sharp s is not ss, as in the find")
        << QStringLiteral("Die Stra\u00dfe hier") << "STRASSE" << -1 << 0;
    // Offsets count QString's 16-bit units. The first character takes two of them and " and "
    // five, so the hit starts at 7.
    QTest::newRow("after a character beyond 16 bits")
        << QStringLiteral("\U0001D504 and lord") << "LORD" << 7 << 4;
}

void tst_HitList::firstWholeWord_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("start"); // -1: not found
    QTest::newRow("before a full stop") << "round the hedge."
                                        << "hedge" << 10;
    QTest::newRow("before punctuation and a quote") << "'the hedge!' said she"
                                                    << "hedge" << 5;
    QTest::newRow("after a quote, at the start") << "'Hedge' is a word"
                                                 << "hedge" << 1;
    // Both ends of the paragraph count as word boundaries, though no character stands there.
    QTest::newRow("paragraph start and end") << "Hedge"
                                             << "HEDGE" << 0;
    QTest::newRow("a longer word is not it") << "hedges and hedgehogs"
                                             << "hedge" << -1;
    // Word characters are not just the ASCII letters: an accented one on either side rules the hit
    // out.
    QTest::newRow("an accented letter joins the word")
        << QStringLiteral("\u00e9hedge hedge\u00e9") << "hedge" << -1;
    QTest::newRow("a digit joins the word") << "hedge2 2hedge"
                                            << "hedge" << -1;
    // The "the" inside "other" is passed over. The blank at 9 ends the first whole word and also
    // begins the next, and the first, at 6, is the one wanted.
    QTest::newRow("the first of two sharing a blank") << "other the the end"
                                                      << "the" << 6;
    QTest::newRow("an accented word")
        << QStringLiteral("a caf\u00e9, then") << QStringLiteral("CAF\u00c9") << 2;
}

// The word itself is the hit, and a paragraph has one exactly when the cursor's find matches it.
void tst_HitList::firstWholeWord()
{
    QFETCH(QString, body);
    QFETCH(QString, what);
    QFETCH(int, start);
    // Qualified because the slot firstHit of this class would hide the function; the last argument
    // asks for whole words.
    const TextSpan hit = velmora::firstHit(body, what, true);
    QCOMPARE(hit.start, start);
    // No row here has a wildcard, so a hit is exactly as long as the text looked for.
    if (hit.found())
        QCOMPARE(hit.length, int(what.size()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, {test::row(1, 3, body)});
    auto table = BookTable::open(path, nullptr);
    QVERIFY(table);
    QCOMPARE(RowMatcher(*table, Criterion::bodyWord(what)).matches(0), hit.found());
}

// Also checks that a paragraph has a hit exactly when the cursor's find matches it.
void tst_HitList::firstHit()
{
    QFETCH(QString, body);
    QFETCH(QString, what);
    QFETCH(int, start);
    QFETCH(int, length);
    const TextSpan hit = velmora::firstHit(body, what);
    QCOMPARE(hit.start, start);
    // The length is compared for hits alone; the 0 in the rows not found is a filler.
    if (hit.found())
        QCOMPARE(hit.length, length);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, {test::row(1, 3, body)});
    auto table = BookTable::open(path, nullptr);
    QVERIFY(table);
    // The book has one row, so index 0 is the paragraph just searched.
    QCOMPARE(RowMatcher(*table, Criterion::bodyContains(what)).matches(0), hit.found());
}

void tst_HitList::hitContext_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("reach");
    QTest::addColumn<QString>("shown"); // the hit between [ and ]
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta");
    QTest::newRow("short paragraph whole") << "In the beginning God"
                                           << "god" << 40 << "In the beginning [God]";
    // The hit is 17 to 22. Ten characters back is 7, inside "beta", and ten on is 32, inside
    // "zeta"; both broken words are dropped and dots stand for what was cut.
    QTest::newRow("cut at word boundaries both sides")
        << words << "delta" << 10 << "...gamma [delta] epsilon...";
    QTest::newRow("hit at the paragraph's start") << words << "alpha" << 10 << "[alpha] beta...";
    QTest::newRow("hit at the paragraph's end") << words << "theta" << 10 << "...zeta eta [theta]";
    // "theta" starts at 40, so a reach of 40 gets exactly to the paragraph's start and no dots are
    // put before it.
    QTest::newRow("reach just holds the start")
        << words << "theta" << 40 << words.chopped(5) + "[theta]";
    // No word boundary lies within reach, so the ten nearest characters are shown although they
    // cut the word; dropping the broken word would leave no context.
    QTest::newRow("a word longer than reach is cut")
        << QString(30, QLatin1Char('x')) + "word"
        << "word" << 10 << "..." + QString(10, QLatin1Char('x')) + "[word]";
    // A line break of CR LF shows as one blank, not two, so the hit's place has to be counted in
    // the cleaned text and not in the body.
    QTest::newRow("line breaks and tabs are blanks")
        << "First line\r\nsecond\tline\nthird"
        << "second" << 40 << "First line [second] line third";
    QTest::newRow("leading and trailing blanks dropped") << "   Indented hit here  \r\n"
                                                         << "hit" << 40 << "Indented [hit] here";
    // The hit itself is 41 characters long. With a reach of 5 it shows its first five, "start",
    // and its last five, " stop", with dots between.
    QTest::newRow("a long wildcard hit shows its ends")
        << "start " + QString(30, QLatin1Char('m')) + " stop"
        << "start*stop" << 5 << "[start... stop]";
}

void tst_HitList::hitContext()
{
    QFETCH(QString, body);
    QFETCH(QString, what);
    QFETCH(int, reach);
    QFETCH(QString, shown);
    const HitContext words = velmora::hitContext(body, velmora::firstHit(body, what), reach);
    QString marked = words.text;
    // The closing bracket goes in first, since the opening one would move everything after it, the
    // hit's end included, by one place.
    marked.insert(words.hitStart + words.hitLength, QLatin1Char(']'));
    marked.insert(words.hitStart, QLatin1Char('['));
    QCOMPARE(marked, shown);
}

void tst_HitList::scanListsWhatTheCursorFinds_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("underQuery");
    QTest::addColumn<bool>("wholeWord");
    QTest::newRow("common") << "ab" << false << false;
    QTest::newRow("accented, any case") << QStringLiteral("\u00c9a") << false << false;
    QTest::newRow("wildcard") << "ba*ab" << false << false;
    QTest::newRow("rare") << "aaaaaaab" << false << false;
    QTest::newRow("nowhere") << "zz" << false << false;
    // The scan gets the rows the query leaves, so paragraphs outside the query must not be listed
    // even when they hold the text.
    QTest::newRow("under a query") << "ab" << true << false;
    QTest::newRow("whole word") << "ab" << false << true;
    QTest::newRow("whole word under a query") << "b" << true << true;
}

// The scan, run in many tiny slices, lists exactly the paragraphs that FindNext steps through.
void tst_HitList::scanListsWhatTheCursorFinds()
{
    QFETCH(QString, what);
    QFETCH(bool, underQuery);
    QFETCH(bool, wholeWord);
    QTemporaryDir dir;
    // A fixed seed gives the same paragraphs on every run, so a failure can be repeated.
    QRandomGenerator random(11);
    std::vector<BookRow> rows;
    for (int i = 1; i <= 400; ++i) {
        QString body;
        // The upper bound is left out: lengths run from 0 to 59, so empty paragraphs can occur
        // too.
        const int length = int(random.bounded(0, 60));
        for (int c = 0; c < length; ++c)
            body += QChar(u"abAB \u00e9\u00c9"[random.bounded(7)]);
        rows.push_back(test::row(i, 3 + i / 10, body));
    }
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, rows);
    DataControl dat;
    dat.setDatabaseName(path);
    if (underQuery)
        dat.setRecordSource(RecordSource::bodyQuery({{QueryTerm::Join::None, "*B *"}}));
    QVERIFY(dat.Refresh());

    QList<qint64> cursor;
    const Criterion criterion =
        wholeWord ? Criterion::bodyWord(what) : Criterion::bodyContains(what);
    for (dat.FindFirst(criterion); !dat.NoMatch(); dat.FindNext(criterion))
        cursor << dat.currentRow()->id;
    // The whole word rows must find something, or two empty lists would agree and prove nothing.
    if (wholeWord)
        QVERIFY(!cursor.isEmpty());

    HitScan scan(dat.table(), dat.rows(), what, wholeWord);
    int slices = 0;
    // advance returns true once the scan is finished, so slices counts only the calls that ran out
    // of their microsecond with work left.
    while (!scan.advance(std::chrono::microseconds(1)))
        ++slices;
    QList<qint64> listed;
    // Hits are indices into the scan's table, not ids, so they are turned into ids before the
    // comparison, which also checks the order.
    for (int index : scan.hits())
        listed << scan.table().row(index).id;
    QCOMPARE(listed, cursor);
    // Makes sure the common search really was broken off and resumed at least once; otherwise the
    // slicing would go untested.
    if (what == QLatin1String("ab") && !wholeWord)
        QVERIFY(slices > 0);
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_HitList)
#include "tst_hitlist.moc"
