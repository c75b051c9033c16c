#include "BookFixtures.h"
#include "QueryCounter.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace
{
QueryTerm term(const char* pattern, QueryTerm::Join join = QueryTerm::Join::None)
{
    return {join, QString::fromUtf8(pattern)};
}

// A result as it reached the asker, and the thread it reached it on.
struct Delivered {
    int request = 0;
    QueryCount count;
    QThread* thread = nullptr;
};
} // namespace

Q_DECLARE_METATYPE(velmora::RecordSource)

class tst_QueryCounter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<BookTable> m_table;

    // Collects every result the counter reports, in the order they arrive.
    static void collect(QueryCounter& counter, std::vector<Delivered>& delivered)
    {
        QObject::connect(&counter, &QueryCounter::counted, &counter,
                         [&delivered](int request, const QueryCount& count) {
                             delivered.push_back({request, count, QThread::currentThread()});
                         });
    }

private slots:
    void initTestCase()
    {
        // apple in one row, pear in two, plum in three.
        const QString path = m_dir.filePath(QStringLiteral("velmor.mdb"));
        makeBook(path,
                 {row(1, 3, QStringLiteral("An apple and a pear.")),
                  row(2, 3, QStringLiteral("A pear and a plum.")),
                  row(3, 4, QStringLiteral("A plum.")), row(4, 4, QStringLiteral("Another plum.")),
                  row(5, 5, QStringLiteral("Nothing of the kind."))});
        QString error;
        m_table = BookTable::open(path, &error);
        QVERIFY2(m_table, qPrintable(error));
    }

    // What a query finds, counted off the asker's thread and reported on it, after request()
    // has returned.
    void countsOneRequest_data()
    {
        QTest::addColumn<RecordSource>("source");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("perTerm");
        QTest::newRow("one term") << RecordSource::bodyQuery({term("*pear*")}) << 2
                                  << QList<int>{2};
        QTest::newRow("OR adds the rows of both terms")
            << RecordSource::bodyQuery({term("*apple*"), term("*plum*", QueryTerm::Join::Or)}) << 4
            << QList<int>{1, 3};
        QTest::newRow("AND keeps the rows of both, each term counted alone")
            << RecordSource::bodyQuery({term("*pear*"), term("*plum*", QueryTerm::Join::And)}) << 1
            << QList<int>{2, 3};
        QTest::newRow("nothing found")
            << RecordSource::bodyQuery({term("*quince*")}) << 0 << QList<int>{0};
    }

    void countsOneRequest()
    {
        QFETCH(RecordSource, source);
        QFETCH(int, rows);
        QFETCH(QList<int>, perTerm);
        QueryCounter counter(m_table);
        std::vector<Delivered> delivered;
        collect(counter, delivered);

        const int request = counter.request(source);
        QCOMPARE(counter.latest(), request);
        QVERIFY(delivered.empty()); // the asker never waits for the count
        QTRY_COMPARE(delivered.size(), size_t(1));
        QCOMPARE(delivered[0].request, request);
        QCOMPARE(delivered[0].count.rows, rows);
        QCOMPARE(QList<int>(delivered[0].count.perTerm.begin(), delivered[0].count.perTerm.end()),
                 perTerm);
        QCOMPARE(delivered[0].thread, counter.thread());
        // One request, one result.
        QTest::qWait(50);
        QCOMPARE(delivered.size(), size_t(1));
    }

    // Requests made faster than they are counted: the newest is always answered, and an older
    // result that still arrives carries its own number and its own count, never a newer one's.
    void newestRequestWins()
    {
        QueryCounter counter(m_table);
        std::vector<Delivered> delivered;
        collect(counter, delivered);
        const std::vector<std::pair<RecordSource, int>> typed = {
            {RecordSource::bodyQuery({term("*a*")}), 5},
            {RecordSource::bodyQuery({term("*ap*")}), 1},
            {RecordSource::bodyQuery({term("*pe*")}), 2},
            {RecordSource::bodyQuery({term("*pl*")}), 3},
            {RecordSource::bodyQuery({term("*plum.*")}), 3},
            {RecordSource::bodyQuery({term("*pear*")}), 2}};
        std::map<int, int> rowsOf;
        for (const auto& [source, rows] : typed)
            rowsOf[counter.request(source)] = rows;
        const int newest = counter.latest();
        QCOMPARE(newest, rowsOf.rbegin()->first);

        QTRY_VERIFY(!delivered.empty() && delivered.back().request == newest);
        QTest::qWait(50);
        QCOMPARE(delivered.back().request, newest);
        QCOMPARE(delivered.back().count.rows, 2);
        int previous = 0;
        for (const Delivered& d : delivered) {
            QVERIFY(d.request > previous); // in order, none twice
            QCOMPARE(d.count.rows, rowsOf.at(d.request));
            previous = d.request;
        }
    }

    // After cancel() no result can pass for the newest: whatever still arrives is older than
    // latest(), and the next request is answered as usual.
    void cancelLeavesNoCurrentResult()
    {
        QueryCounter counter(m_table);
        std::vector<Delivered> delivered;
        collect(counter, delivered);
        const int asked = counter.request(RecordSource::bodyQuery({term("*plum*")}));
        counter.cancel();
        QVERIFY(counter.latest() > asked);
        QTest::qWait(50);
        for (const Delivered& d : delivered)
            QVERIFY(d.request < counter.latest());

        delivered.clear();
        const int next = counter.request(RecordSource::bodyQuery({term("*apple*")}));
        QVERIFY(next > asked);
        QTRY_VERIFY(!delivered.empty() && delivered.back().request == next);
        QCOMPARE(delivered.back().count.rows, 1);
    }

    // A counter that goes while a count is asked for stops its thread and reports nothing more.
    void destroyedWhileCounting()
    {
        std::vector<Delivered> delivered;
        {
            QueryCounter counter(m_table);
            collect(counter, delivered);
            for (int i = 0; i < 20; ++i)
                counter.request(RecordSource::bodyQuery({term("*p*")}));
        }
        QTest::qWait(50);
        QVERIFY(delivered.empty());
    }
};

QTEST_GUILESS_MAIN(tst_QueryCounter)
#include "tst_querycounter.moc"
