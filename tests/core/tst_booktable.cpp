// The in-memory scan that finds and queries use, checked against a plain search.
#include "Backups.h"
#include "BookFixtures.h"
#include "BookTable.h"
#include "Highlights.h"
#include "TextScan.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace velmora;

class tst_BookTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scanAgreesWithPlainSearch();
    void queryPrecedence_data();
    void queryPrecedence();
    void queryAgreesWithTermByTerm();
    void wholeWord_data();
    void wholeWord();
    void rowsComeBackAsStored_data();
    void rowsComeBackAsStored();
    void findsWaitForThePreparation();
    void readAheadServesOnlyTheSameFile_data();
    void readAheadServesOnlyTheSameFile();
};

// Bodies are held as UTF-8 and notes apart from the rows, and a large book is read in stretches
// side by side: each field comes back as written, in ID order.
void tst_BookTable::rowsComeBackAsStored_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("a few rows") << 0;
    QTest::newRow("a large book, read in stretches") << 60000;
}

void tst_BookTable::rowsComeBackAsStored()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    std::vector<BookRow> rows = {
        test::row(1, 3, QStringLiteral("Plain"), QStringLiteral("I"), QStringLiteral("a note")),
        test::row(2, 3, QStringLiteral("Stra\u00dfe \u00c1rbol \U0001D504 \u4e2d\r\nend")),
        test::row(3, 4, QString(), QStringLiteral(""), QStringLiteral("")),
        test::row(5, 4, QStringLiteral("Last"))};
    // IDs far apart at first and close later, so that the stretches differ; empty bodies, notes
    // and sections here and there.
    for (int i = 0; i < size; ++i) {
        const qint64 id = i < 100 ? 1000 + i * 100000 : 20000000 + i;
        const QString body =
            i % 5000 == 0 ? QString() : QStringLiteral("%1 \u00c9t\u00e9 %2 ").arg(i).repeated(12);
        rows.push_back(test::row(
            id, 5 + i / 100, body, i % 777 == 0 ? std::optional(QString::number(i)) : std::nullopt,
            i % 999 == 0 ? std::optional(QStringLiteral("n%1").arg(i)) : std::nullopt));
    }
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, rows);
    QString error;
    auto table = BookTable::open(path, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->size(), int(rows.size()));
    for (int i = 0; i < table->size(); ++i) {
        const BookRow got = table->row(i);
        const BookRow& want = rows[size_t(i)];
        QCOMPARE(got.id, want.id);
        QCOMPARE(got.page, want.page);
        QCOMPARE(got.body, want.body);
        QCOMPARE(got.note, want.note);
        QCOMPARE(got.roman, want.roman);
        QCOMPARE(table->foldedBody(i), std::string_view(foldForMatch(want.body)));
    }
    QCOMPARE(table->indexOfId(5), 3);
    QCOMPARE(table->indexOfId(4), -1);
}

namespace
{
std::atomic<int> waitsBegun{0}, waitsEnded{0}, waitsOffThread{0};
QThread* mainThread = nullptr;
void countWaits(bool waiting)
{
    (waiting ? waitsBegun : waitsEnded)++;
    if (QThread::currentThread() != mainThread)
        waitsOffThread++;
}
} // namespace

// Finds and counts asked for at once, from the program's thread and a worker, get the same
// answers as once the folded copy is made; only the program's thread is told of the wait.
void tst_BookTable::findsWaitForThePreparation()
{
    QTemporaryDir dir;
    std::vector<BookRow> rows;
    for (int i = 1; i <= 40000; ++i)
        rows.push_back(test::row(i, 3 + i / 100,
                                 QStringLiteral("Paragraph %1 of the Book, with light.").arg(i)));
    rows.back().body = QStringLiteral("The very LAST one.");
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, rows);
    mainThread = QThread::currentThread();
    BookTable::setWaitHook(countWaits);
    const RecordSource source = RecordSource::bodyQuery({{QueryTerm::Join::None, "*light*"}});
    for (int round = 0; round < 3; ++round) {
        auto table = BookTable::open(path, nullptr);
        QVERIFY(table);
        int counted = -1;
        std::thread worker([&] { counted = table->count(source).rows; });
        QCOMPARE(table->previousContaining("last one", table->size()), table->size() - 1);
        worker.join();
        QCOMPARE(counted, 39999);
    }
    BookTable::setWaitHook(nullptr);
    QCOMPARE(waitsBegun.load(), waitsEnded.load());
    QCOMPARE(waitsOffThread.load(), 0);
}

// Short alphabets make many near misses and hits at block edges and at the very end.
void tst_BookTable::scanAgreesWithPlainSearch()
{
    QTemporaryDir dir;
    QRandomGenerator random(7);
    std::vector<BookRow> rows;
    for (int i = 1; i <= 300; ++i) {
        QString body;
        const int length = int(random.bounded(0, 90));
        for (int c = 0; c < length; ++c)
            body += QChar(u"abAB \u00e9"[random.bounded(6)]);
        rows.push_back(test::row(i, 3, body));
    }
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, rows);
    QString error;
    auto table = BookTable::open(path, &error);
    QVERIFY2(table, qPrintable(error));

    for (const char* needle : {"a", "ab", "aba", "bab", "abab", "b \u00e9", "aaaaaaaaaaaaaaaaaaab",
                               "\u00e9\u00e9", "zz"}) {
        const std::string probe = foldForMatch(QString::fromUtf8(needle));
        int from = 0;
        for (int expected = 0; expected <= table->size(); ++expected) {
            while (expected < table->size() &&
                   table->foldedBody(expected).find(probe) == std::string_view::npos)
                ++expected;
            QCOMPARE(table->nextContaining(probe, from), expected);
            from = expected + 1;
            if (expected == table->size())
                break;
        }
        int before = table->size();
        while (true) {
            int expected = before - 1;
            while (expected >= 0 &&
                   table->foldedBody(expected).find(probe) == std::string_view::npos)
                --expected;
            QCOMPARE(table->previousContaining(probe, before), expected);
            if (expected < 0)
                break;
            before = expected;
        }
    }
}

void tst_BookTable::queryPrecedence_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("ids");
    // Rows: 1 "red green", 2 "green blue", 3 "blue", 4 "red".
    QTest::newRow("AND binds tighter than OR") << "red AND green OR blue" << QList<qint64>{1, 2, 3};
    QTest::newRow("OR then AND") << "blue OR red AND green" << QList<qint64>{1, 2, 3};
    QTest::newRow("two AND groups") << "red AND green OR green AND blue" << QList<qint64>{1, 2};
    QTest::newRow("nothing") << "red AND blue" << QList<qint64>{};
}

void tst_BookTable::queryPrecedence()
{
    QFETCH(QString, query);
    QFETCH(QList<qint64>, ids);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, {test::row(1, 3, QStringLiteral("red green")),
                          test::row(2, 3, QStringLiteral("green blue")),
                          test::row(3, 4, QStringLiteral("blue")),
                          test::row(4, 4, QStringLiteral("red"))});
    auto table = BookTable::open(path, nullptr);
    QVERIFY(table);
    QList<QueryTerm> terms;
    QueryTerm::Join join = QueryTerm::Join::None;
    for (const QString& word : query.split(QLatin1Char(' '))) {
        if (word == QLatin1String("AND"))
            join = QueryTerm::Join::And;
        else if (word == QLatin1String("OR"))
            join = QueryTerm::Join::Or;
        else
            terms.append({join, QLatin1Char('*') + word + QLatin1Char('*')});
    }
    QList<qint64> found;
    for (int index : table->select(RecordSource::bodyQuery(terms)))
        found << table->row(index).id;
    QCOMPARE(found, ids);
}

namespace
{
QList<QueryTerm> termsOf(const QStringList& patterns)
{
    QList<QueryTerm> terms;
    for (const QString& p : patterns) {
        // "|" before a pattern joins it by OR, AND otherwise.
        const bool isOr = p.startsWith(QLatin1Char('|'));
        terms.append({terms.isEmpty() ? QueryTerm::Join::None
                      : isOr          ? QueryTerm::Join::Or
                                      : QueryTerm::Join::And,
                      isOr ? p.mid(1) : p});
    }
    return terms;
}
} // namespace

// The one-pass marking of every term (eight at a time, in buckets) against each term matched
// alone on each row; short alphabets put hits at block and row edges.
void tst_BookTable::queryAgreesWithTermByTerm()
{
    QTemporaryDir dir;
    QRandomGenerator random(11);
    std::vector<BookRow> rows;
    for (int i = 1; i <= 400; ++i) {
        QString body;
        const int length = int(random.bounded(0, 120));
        for (int c = 0; c < length; ++c)
            body += QChar(u"abcAB \u00e9"[random.bounded(7)]);
        rows.push_back(test::row(i, 3, body));
    }
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, rows);
    auto table = BookTable::open(path, nullptr);
    QVERIFY(table);
    const QList<QStringList> queries = {
        {"*ab*"},
        {"*a*", "*bb*"},
        {"*abc*", "|*cab*", "*b \u00e9*", "|*ca*", "*aa*", "|*cc*", "*bab*"},
        {"*ab*", "*AB*", "|*ab*"},  // one piece for three terms
        {"*a*b*", "|*c*", "*c*a*"}, // more than one piece
        {"*", "*ba*"},              // a term without a piece
        {"*aaa*", "|*bbb*", "|*ccc*", "|*abc*", "|*bca*", "|*cab*", "|*acb*", "|*bac*", "|*cba*",
         "|*\u00e9\u00e9*"}, // beyond one bucket of eight
        {"*zz*", "|*\u00e9a*"},
    };
    for (const QStringList& patterns : queries) {
        const QList<QueryTerm> terms = termsOf(patterns);
        std::vector<LikePattern> compiled;
        for (const QueryTerm& t : terms)
            compiled.emplace_back(t.pattern);
        std::vector<int> expected;
        std::vector<int> perTerm(size_t(terms.size()), 0);
        for (int r = 0; r < table->size(); ++r) {
            bool any = false, group = true;
            for (qsizetype t = 0; t < terms.size(); ++t) {
                const bool hit = compiled[size_t(t)].matches(table->foldedBody(r));
                perTerm[size_t(t)] += hit;
                if (terms[t].join == QueryTerm::Join::Or) {
                    any = any || group;
                    group = true;
                }
                group = group && hit;
            }
            if (any || group)
                expected.push_back(r);
        }
        const RecordSource source = RecordSource::bodyQuery(terms);
        const QString what = patterns.join(QLatin1Char(' '));
        QVERIFY2(table->select(source) == expected, qPrintable(what));
        const QueryCount count = table->count(source);
        QVERIFY2(count.rows == int(expected.size()), qPrintable(what));
        QVERIFY2(count.perTerm == perTerm, qPrintable(what));
    }
}

void tst_BookTable::wholeWord_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("found");
    QTest::newRow("before a full stop") << "by the hedge."
                                        << "hedge" << true;
    QTest::newRow("before a mark and a quote") << "'Over the hedge!'"
                                               << "hedge" << true;
    QTest::newRow("first in the paragraph") << "Hedge and ditch"
                                            << "hedge" << true;
    QTest::newRow("last in the paragraph") << "under the hedge"
                                           << "HEDGE" << true;
    QTest::newRow("the whole paragraph") << "hedge"
                                         << "hedge" << true;
    QTest::newRow("inside quotes and brackets") << "(\"hedge\")"
                                                << "hedge" << true;
    QTest::newRow("a plural is another word") << "the hedges grew"
                                              << "hedge" << false;
    QTest::newRow("inside a longer word") << "a hedgehog"
                                          << "hedge" << false;
    QTest::newRow("after letters") << "privethedge"
                                   << "hedge" << false;
    QTest::newRow("a possessive's apostrophe ends the word") << "the king's men"
                                                             << "king" << true;
    QTest::newRow("the possessive itself") << "the king's men"
                                           << "king's" << true;
    QTest::newRow("a digit is part of a word") << "hedge2 was cut"
                                               << "hedge" << false;
    QTest::newRow("a number between blanks") << "chapter 12 begins"
                                             << "12" << true;
    QTest::newRow("a number inside a longer one") << "verse 123"
                                                  << "12" << false;
    QTest::newRow("an accented letter after") << "cafés"
                                              << "caf\u00e9" << false;
    QTest::newRow("an accented letter before") << "\u00e9hedge"
                                               << "hedge" << false;
    QTest::newRow("an accented word, other case") << "Le CAF\u00c9, enfin"
                                                  << "caf\u00e9" << true;
    QTest::newRow("a later occurrence stands alone") << "hedges and a hedge"
                                                     << "hedge" << true;
    QTest::newRow("a phrase") << "in the hedge, there"
                              << "the hedge" << true;
    QTest::newRow("a word ending in a mark") << "stop. Go"
                                             << "stop." << true;
}

// The rule that both the finds and the page's selection follow.
void tst_BookTable::wholeWord()
{
    QFETCH(QString, body);
    QFETCH(QString, word);
    QFETCH(bool, found);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    // Neighbouring rows that would match without the rule around the row of the case.
    test::makeBook(path, {test::row(1, 3, QStringLiteral("x") + word + QStringLiteral("x")),
                          test::row(2, 3, body), test::row(3, 3, QStringLiteral("9") + word)});
    auto table = BookTable::open(path, nullptr);
    QVERIFY(table);
    RowMatcher matcher(*table, Criterion::bodyWord(word));
    QCOMPARE(matcher.matches(1), found);
    QCOMPARE(matcher.nextCandidate(0), found ? 1 : 3);
    QCOMPARE(matcher.previousCandidate(3), found ? 1 : -1);
    QCOMPARE(scan::indexOfWord(body, word) >= 0, found);
}

void tst_BookTable::readAheadServesOnlyTheSameFile_data()
{
    QTest::addColumn<QString>("change"); // made to the file, or to what is asked, after the read
    QTest::newRow("nothing: the answers read ahead") << "";
    QTest::newRow("a paragraph written by another program") << "write";
    QTest::newRow("the file replaced by one that is no book") << "replace";
    QTest::newRow("another place asked for") << "place";
}

// What was read ahead is taken only for the file as it still is, and for the same question; the
// answers are always those of the file at the time of asking.
void tst_BookTable::readAheadServesOnlyTheSameFile()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmor.mdb"));
    test::makeBook(path, test::numberedRows(6));
    test::addBookInfo(path, {{QStringLiteral("title"), QStringLiteral("As made")}});
    auto highlight = [](qint64 id) {
        return Highlight{0, id, 0, 4, HighlightColour::Yellow, QDateTime::currentDateTime()};
    };
    {
        HighlightStore store(path);
        QVERIFY(store.loadFromFile(nullptr) && store.add({highlight(2)}, nullptr));
    }
    BookTable::readAhead(path, 2, 3);
    QThread::msleep(100); // read by now, as a start reads it while it builds the window
    std::optional<qint64> place = 2;
    if (change == "write") {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "writer");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(
                QStringLiteral("UPDATE tblMain SET Body = 'Written since.' WHERE ID = 3")));
            QVERIFY(QSqlQuery(db).exec(
                QStringLiteral("UPDATE tblInfo SET value = 'Retitled' WHERE key = 'title'")));
        }
        QSqlDatabase::removeDatabase("writer");
        HighlightStore store(path);
        QVERIFY(store.loadFromFile(nullptr) && store.add({highlight(3)}, nullptr));
    } else if (change == "replace") {
        const QString other = dir.filePath(QStringLiteral("other"));
        QFile text(other);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Not a book.\n");
        text.close();
        QVERIFY(std::rename(QFile::encodeName(other), QFile::encodeName(path)) == 0);
    } else if (change == "place") {
        place = 4;
    }
    const QString problem = BookTable::validate(path);
    QCOMPARE(problem.isEmpty(), change != "replace");
    if (!problem.isEmpty())
        return;
    QCOMPARE(readBookDetails(path).title, change == "write" ? "Retitled" : "As made");
    QCOMPARE(countHighlights(path), change == "write" ? 2 : 1);
    const QString identity = bookIdentity(path); // a digest of the first paragraphs
    QCOMPARE(identity, bookIdentityFromFile(path));
    QString error;
    const std::optional<std::vector<BookRow>> rows =
        BookTable::readFirstRows(path, place, 3, &error);
    QVERIFY2(rows, qPrintable(error));
    QStringList bodies;
    for (const BookRow& row : *rows)
        bodies << row.body;
    const qint64 first = *place;
    QCOMPARE(bodies,
             QStringList({QStringLiteral("Paragraph %1.").arg(first),
                          change == "write" ? QStringLiteral("Written since.")
                                            : QStringLiteral("Paragraph %1.").arg(first + 1),
                          QStringLiteral("Paragraph %1.").arg(first + 2)}));
}

QTEST_GUILESS_MAIN(tst_BookTable)
#include "tst_booktable.moc"
