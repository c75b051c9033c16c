// Back and Forward over a run of jumps: each row is a script of steps and where it ends.
#include "PlaceHistory.h"

#include <QTest>

using namespace velmora;

class tst_PlaceHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void steps_data();
    void steps();
    void keepsFiftyPlaces();
};

void tst_PlaceHistory::steps_data()
{
    // "j12" jumps from the current place to 12, "b" goes back, "f" forward; "-" a step refused.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("visited"); // the place after each step
    QTest::newRow("back returns to the page left") << "j5 b"
                                                   << "5 1";
    QTest::newRow("forward returns after back") << "j5 j9 b b f f"
                                                << "5 9 5 1 5 9";
    QTest::newRow("nothing before the first jump") << "b f"
                                                   << "- -";
    QTest::newRow("a new jump clears forward") << "j5 j9 b j7 f b"
                                               << "5 9 5 7 - 5";
    QTest::newRow("the same page left twice is one place") << "j5 j1 j5 b b b"
                                                           << "5 1 5 1 5 1";
}

void tst_PlaceHistory::steps()
{
    QFETCH(QString, script);
    QFETCH(QString, visited);
    PlaceHistory history;
    long long here = 1;
    QStringList out;
    for (const QString& step : script.split(QLatin1Char(' '))) {
        std::optional<long long> to;
        if (step.startsWith(QLatin1Char('j'))) {
            history.leave(here);
            to = step.mid(1).toLongLong();
        } else {
            to = step == QLatin1String("b") ? history.back(here) : history.forward(here);
        }
        if (to)
            here = *to;
        out << (to ? QString::number(here) : QStringLiteral("-"));
    }
    QCOMPARE(out.join(QLatin1Char(' ')), visited);
}

void tst_PlaceHistory::keepsFiftyPlaces()
{
    PlaceHistory history;
    for (long long i = 1; i <= 60; ++i)
        history.leave(i);
    QCOMPARE(history.backCount(), PlaceHistory::kLimit);
    long long here = 61, last = 0;
    while (std::optional<long long> to = history.back(here))
        last = here = *to;
    QCOMPARE(last, 11LL); // the ten oldest went
    QVERIFY(history.canGoForward());
}

QTEST_GUILESS_MAIN(tst_PlaceHistory)
#include "tst_placehistory.moc"
