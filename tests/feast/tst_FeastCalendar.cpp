/*
 * Checks the date and text rules behind the Feast wizard: which Feast a given day proposes, and
 * how a writing and its line in a list are laid out. The tests call free functions with fixed
 * input and compare whole strings, so a changed blank or line end fails. A slot ending in _data
 * fills a table, and Qt Test runs the slot of the same name once per row. The day is passed in as
 * an argument, so the results do not depend on when the test runs.
 */
#include "FeastCalendar.h"
#include "FeastWritings.h"
#include "ReaderState.h"

#include <QTest>

using namespace velmora;

class tst_FeastCalendar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Item numbers count from 1 at the March 21 Feast, so number 19 is the one on March 2, just
    // before the cycle starts again.
    void itemText()
    {
        QCOMPARE(feastItemText(1), QStringLiteral("Splendor (March 21)"));
        QCOMPARE(feastItemText(19), QStringLiteral("Loftiness (March 2)"));
    }

    // A Feast today or up to 18 days ahead is expected, otherwise Loftiness. February 12 is 16 + 2
    // = 18 days before March 2 in 2026, but 17 + 2 = 19 in the leap year 2028, which is past the
    // reach.
    void defaultFeast_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("feast");
        QTest::newRow("Feast day itself") << QDate(2026, 3, 21) << "Splendor";
        QTest::newRow("18 days ahead still counts") << QDate(2026, 3, 3) << "Splendor";
        QTest::newRow("Loftiness on its own day") << QDate(2026, 3, 2) << "Loftiness";
        QTest::newRow("fallback between Dominion and Loftiness")
            << QDate(2026, 2, 10) << "Loftiness";
        QTest::newRow("Feb 12 common year: 18 days to March 2")
            << QDate(2026, 2, 12) << "Loftiness";
        QTest::newRow("Feb 12 leap year: 19 days, fallback") << QDate(2028, 2, 12) << "Loftiness";
        QTest::newRow("Feb 13 leap year: 18 days") << QDate(2028, 2, 13) << "Loftiness";
        QTest::newRow("Feb 8 leap year: fallback") << QDate(2028, 2, 8) << "Loftiness";
        QTest::newRow("Feb 7 is Dominion") << QDate(2028, 2, 7) << "Dominion";
        QTest::newRow("December 31 is Honour") << QDate(2026, 12, 31) << "Honour";
        QTest::newRow("January 1 finds Sovereignty 18 days ahead")
            << QDate(2027, 1, 1) << "Sovereignty";
        QTest::newRow("April 29: Grandeur 18 days ahead") << QDate(2026, 4, 29) << "Grandeur";
        QTest::newRow("day after a Feast gives the next one") << QDate(2026, 3, 22) << "Glory";
        QTest::newRow("leap year March 1 gives Loftiness") << QDate(2028, 3, 1) << "Loftiness";
    }

    void defaultFeast()
    {
        QFETCH(QDate, today);
        QFETCH(QString, feast);
        // The index goes straight into the name table, so both must count from the same base.
        QCOMPARE(feastTables().gFeastNames[size_t(defaultFeastIndex(today))], feast);
    }

    void writing_data()
    {
        QTest::addColumn<QString>("community");
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<QString>("expected");
        QTest::newRow("label trimmed") << "Riverside Assembly" << QVariant(QStringLiteral(" IV "))
                                       << "Riverside Assembly  -  The Feast of Glory (April 9)"
                                          "\r\n\r\nIV  A \"light\" body.\r\n\r\nVelmora p.12";
        // This variant has the string type but no value. The label then adds nothing, while the
        // two blanks that follow it stay in front of the body.
        QTest::newRow("Null label and community over two lines")
            << "Riverside\r\nAssembly" << QVariant(QMetaType(QMetaType::QString))
            << "Riverside\r\nAssembly  -  The Feast of Glory (April 9)\r\n\r\n  A \"light\" "
               "body.\r\n\r\nVelmora p.12";
    }

    void writing()
    {
        QFETCH(QString, community);
        QFETCH(QVariant, roman);
        QFETCH(QString, expected);
        QCOMPARE(composeWriting(community, feastItemText(2), roman,
                                QStringLiteral("A \"light\" body."), 12),
                 expected);
    }

    // The text is trimmed and cut to 70 characters, and the three dots follow even when nothing
    // was cut: 30 letters still get them, and of 200 letters the 70 b's stay and the 130 c's go.
    void listLine()
    {
        const QString thirty = QString(30, QLatin1Char('a'));
        QCOMPARE(feastListLine(7, QStringLiteral("  ") + thirty + QStringLiteral(" ")),
                 QStringLiteral("Page: 7    ") + thirty + QStringLiteral("..."));
        const QString long200 = QString(70, QLatin1Char('b')) + QString(130, QLatin1Char('c'));
        QCOMPARE(feastListLine(94, long200), QStringLiteral("Page: 94    ") +
                                                 QString(70, QLatin1Char('b')) +
                                                 QStringLiteral("..."));
    }
};

QTEST_GUILESS_MAIN(tst_FeastCalendar)
#include "tst_FeastCalendar.moc"
