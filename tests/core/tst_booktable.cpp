// The in-memory scan that finds and queries use, checked against a plain search.
#include "BookFixtures.h"
#include "BookTable.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class tst_BookTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scanAgreesWithPlainSearch();
    void queryPrecedence_data();
    void queryPrecedence();
};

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

QTEST_GUILESS_MAIN(tst_BookTable)
#include "tst_booktable.moc"
