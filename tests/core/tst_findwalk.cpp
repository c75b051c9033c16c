// The find's walk through the occurrences of a text: every one once, in order, both ways, and
// the same paragraphs and first hits as the Find All list.
#include "BookFixtures.h"
#include "DataControl.h"
#include "FindWalk.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace
{
// Names a hit by row ID and offset, so that the scan's results and the walk's can be compared
// directly.
struct Occurrence {
    qint64 id;
    int start;
    bool operator==(const Occurrence&) const = default;
};

// QCOMPARE finds this overload through the argument's namespace and uses it to print a mismatch;
// it also frees the returned array.
char* toString(const Occurrence& o)
{
    return QTest::toString(QStringLiteral("row %1 at %2").arg(o.id).arg(o.start));
}

// A place before the first or after the last character is no word character, so callers may pass
// -1 or the text's size, and a hit at either end of a body has its word boundary there.
bool isWordCharacter(const QString& text, qsizetype at)
{
    return at >= 0 && at < text.size() && text[at].isLetterOrNumber();
}

// What a reader counts by hand: each place the text stands, looked for anew after the one
// before, in every paragraph of the set in order.
QList<Occurrence> plainScan(const DataControl& dat, const QString& what, bool wholeWord)
{
    QList<Occurrence> found;
    for (int pos = 0; pos < dat.RecordCount(); ++pos) {
        const BookRow row = *dat.rowAt(pos);
        for (qsizetype p = 0; (p = row.body.indexOf(what, p, Qt::CaseInsensitive)) >= 0;) {
            const bool word =
                !isWordCharacter(row.body, p - 1) && !isWordCharacter(row.body, p + what.size());
            // A hit turned down for its neighbours moves the scan on by one character, since a
            // whole word may begin inside it. An accepted hit moves it on by its full length, so
            // "aa" in "aaaa" counts at 0 and 2 but not at 1.
            if (wholeWord && !word) {
                ++p;
                continue;
            }
            found.append({row.id, int(p)});
            p += what.size();
        }
    }
    return found;
}

QList<Occurrence> walk(const DataControl& dat, const FindWalk& finds, bool forward)
{
    QList<Occurrence> visited;
    for (FindHit hit = forward ? finds.first() : finds.last(); hit.found();
         hit = forward ? finds.after(hit) : finds.before(hit)) {
        visited.append({dat.rowAt(hit.pos)->id, hit.span.start});
        // Far above the eight hits the small book can give, so a sound walk does not reach it.
        if (visited.size() > 10000)
            break; // a walk that goes round in circles
    }
    return visited;
}

std::vector<BookRow> smallBook()
{
    using test::row;
    return {row(1, 3, QStringLiteral("Alice was beginning to get very tired; thought Alice.")),
            row(2, 3, QStringLiteral("No mention of her here.")),
            row(3, 4, QStringLiteral("alice, ALICE and Alice's sister; malice too.")),
            row(4, 4, QStringLiteral("A line\r\nbreak before Alice\r\nand after.")),
            row(5, 5, QStringLiteral("aaaa banana")),
            row(6, 5, QStringLiteral("Last words of Alice")),
            row(7, 6, QStringLiteral("Nothing."))};
}
} // namespace

class tst_FindWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void walksEveryOccurrenceOnce_data();
    void walksEveryOccurrenceOnce();
    void stepsFromAPlace_data();
    void stepsFromAPlace();
    void agreesWithTheList();
};

void tst_FindWalk::walksEveryOccurrenceOnce_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("underQuery");
    // Counted by hand: alice stands twice in row 1, four times in row 3 including malice, and once
    // each in rows 4 and 6. That makes 8, or 7 as a whole word. Under the query *;* rows 1 and 3
    // remain, giving 6.
    QTest::addColumn<int>("count");
    QTest::newRow("hits at a paragraph's first character and twice in one")
        << "alice" << false << false << 8;
    QTest::newRow("whole word passes malice by") << "alice" << true << false << 7;
    QTest::newRow("overlapping places count once each") << "aa" << false << false << 2;
    // Once in the "and" of rows 3 and 4 each, and twice in banana.
    QTest::newRow("within words") << "an" << false << false << 4;
    QTest::newRow("under a query") << "alice" << false << true << 6;
    QTest::newRow("nowhere") << "zebra" << false << false << 0;
}

// From First to the end, each occurrence the plain scan counts, in order; from Last back, the
// same in reverse.
void tst_FindWalk::walksEveryOccurrenceOnce()
{
    QFETCH(QString, what);
    QFETCH(bool, wholeWord);
    QFETCH(bool, underQuery);
    QFETCH(int, count);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, smallBook());
    DataControl dat;
    dat.setDatabaseName(path);
    if (underQuery)
        dat.setRecordSource(RecordSource::bodyQuery({{QueryTerm::Join::None, "*;*"}}));
    QVERIFY(dat.Refresh());
    const FindWalk finds(dat.table(), dat.rows(), what, wholeWord);
    const QList<Occurrence> scanned = plainScan(dat, what, wholeWord);
    // Holds the scan to the hand count first; without it, a scan and a walk that both found
    // nothing would agree.
    QCOMPARE(scanned.size(), count);
    QCOMPARE(walk(dat, finds, true), scanned);
    QList<Occurrence> reversed(scanned.rbegin(), scanned.rend());
    QCOMPARE(walk(dat, finds, false), reversed);
}

void tst_FindWalk::stepsFromAPlace_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("pos");
    // Positions count from 0 and IDs from 1, so position 2 is row 3. next takes a hit that starts
    // at the offset itself, as 0, 0 gives row 1 at 0. previous does not: 2, 0 passes over the hit
    // at the start of row 3 and goes back to row 1 at 47.
    QTest::addColumn<int>("offset");
    QTest::addColumn<qint64>("id"); // -1: none
    QTest::addColumn<int>("start");
    QTest::newRow("next from a paragraph's start takes its first hit")
        << true << 0 << 0 << 1LL << 0;
    QTest::newRow("next inside a paragraph takes the one after") << true << 0 << 1 << 1LL << 47;
    QTest::newRow("next past a paragraph's last hit goes to the next match")
        << true << 0 << 48 << 3LL << 0;
    QTest::newRow("next from a paragraph without hits") << true << 1 << 0 << 3LL << 0;
    QTest::newRow("previous from a paragraph's first hit takes the last one before")
        << false << 2 << 0 << 1LL << 47;
    QTest::newRow("previous inside a paragraph") << false << 2 << 7 << 3LL << 0;
    // The offset counts both characters of the CR LF: "A line" is 6, the break ends at 8, and
    // "break before " brings Alice to 21.
    QTest::newRow("previous after a line break") << false << 4 << 0 << 4LL << 21;
    QTest::newRow("nothing before the first") << false << 0 << 0 << -1LL << 0;
    QTest::newRow("nothing after the last") << true << 5 << 15 << -1LL << 0;
}

void tst_FindWalk::stepsFromAPlace()
{
    QFETCH(bool, forward);
    QFETCH(int, pos);
    QFETCH(int, offset);
    QFETCH(qint64, id);
    QFETCH(int, start);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, smallBook());
    DataControl dat;
    dat.setDatabaseName(path);
    QVERIFY(dat.Refresh());
    const FindWalk finds(dat.table(), dat.rows(), QStringLiteral("alice"), false);
    const FindHit hit = forward ? finds.next(pos, offset) : finds.previous(pos, offset);
    // The position is used just when something was found; -1 stands for no hit.
    QCOMPARE(hit.found() ? dat.rowAt(hit.pos)->id : -1, id);
    if (hit.found()) {
        QCOMPARE(hit.span.start, start);
        QCOMPARE(hit.span.length, 5);
    }
}

// Find All lists the paragraphs the walk goes through, each with the hit the walk reaches first.
void tst_FindWalk::agreesWithTheList()
{
    QTemporaryDir dir;
    // The fixed seed gives the same bodies in every run, so a failure can be repeated.
    QRandomGenerator random(5);
    std::vector<BookRow> rows;
    for (int i = 1; i <= 300; ++i) {
        QString body;
        const int length = int(random.bounded(0, 50));
        for (int c = 0; c < length; ++c)
            body += QChar(u"abAB \u00e9\u00c9,"[random.bounded(8)]);
        rows.push_back(test::row(i, 3 + i / 10, body));
    }
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, rows);
    DataControl dat;
    dat.setDatabaseName(path);
    QVERIFY(dat.Refresh());
    for (const bool wholeWord : {false, true}) {
        for (const QString& what : {QStringLiteral("ab"), QStringLiteral("\u00e9a"),
                                    QStringLiteral("b*a"), QStringLiteral("bab")}) {
            const FindWalk finds(dat.table(), dat.rows(), what, wholeWord);
            std::vector<int> paragraphs;
            std::vector<TextSpan> firsts;
            for (FindHit hit = finds.first(); hit.found(); hit = finds.after(hit)) {
                // The walk goes through the hits of one paragraph in succession, so a look at the
                // last entry is enough to list each paragraph once, with the hit reached first.
                if (paragraphs.empty() || paragraphs.back() != dat.rows()[size_t(hit.pos)]) {
                    paragraphs.push_back(dat.rows()[size_t(hit.pos)]);
                    firsts.push_back(hit.span);
                }
            }
            HitScan list(dat.table(), dat.rows(), what, wholeWord);
            // Runs the scan to its end, so that hits() covers the whole set when it is compared.
            list.finish();
            QCOMPARE(paragraphs, list.hits());
            for (size_t i = 0; i < paragraphs.size(); ++i)
                QCOMPARE(firsts[i], firstHit(dat.table()->body(paragraphs[i]), what, wholeWord));
        }
    }
}

QTEST_GUILESS_MAIN(tst_FindWalk)
#include "tst_findwalk.moc"
